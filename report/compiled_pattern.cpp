#include "compiled_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace pimlai {

namespace {

// A backtracking interpreter (no JIT on this machine) keeps its frames on the heap; a pattern
// that needs more than this is stopped rather than let grow the program.
constexpr std::uint32_t kHeapLimitKiB = 16 * 1024;
constexpr std::uint32_t kDepthLimit = 250'000;
// The JIT's own stack, taken as needed up to the largest.
constexpr std::size_t kJitStackFirst = 32 * 1024;
constexpr std::size_t kJitStackLargest = 1024 * 1024;

// The plain characters a pattern of the form ^literal... begins with, which every line it
// matches starts with; empty when that is not plain to see. Only the simplest form is taken: a
// pattern with an alternative, an option setting or a verb gives nothing, and the characters
// stop at the first one with a meaning of its own; one with a quantifier after it is left out.
std::string anchoredPrefix(std::string_view pattern)
{
    if (!pattern.starts_with('^') || pattern.find('|') != std::string_view::npos
        || pattern.find("(?") != std::string_view::npos
        || pattern.find("(*") != std::string_view::npos)
        return {};
    constexpr std::string_view kMeaningful = "\\^$.|?*+()[]{}";
    std::size_t end = 1;
    while (end < pattern.size() && kMeaningful.find(pattern[end]) == std::string_view::npos) {
        // A character whole, its continuation bytes with it.
        std::size_t next = end + 1;
        while (next < pattern.size() && (static_cast<unsigned char>(pattern[next]) & 0xC0) == 0x80)
            ++next;
        if (next < pattern.size()
            && (pattern[next] == '?' || pattern[next] == '*' || pattern[next] == '+'
                || pattern[next] == '{'))
            break;
        end = next;
    }
    return std::string(pattern.substr(1, end - 1));
}

std::string grouped(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

std::string pcre2Message(int error)
{
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(error, message, sizeof message) < 0)
        return "PCRE2 error " + std::to_string(error);
    return reinterpret_cast<const char*>(message);
}

} // namespace

struct CompiledPattern::Shared {
    std::string text;
    // What every line the pattern matches starts with (see anchoredPrefix): a line without it is
    // turned away before the pattern is run, as most lines are by a heading's pattern.
    std::string prefix;
    pcre2_code* code = nullptr;
    int groups = 0;
    bool jit = false;
    ~Shared() { pcre2_code_free(code); }
};

PatternError::PatternError(std::string why, std::size_t byteOffset, std::size_t character)
    : std::runtime_error(why + " at offset " + std::to_string(byteOffset))
    , why_(std::move(why))
    , character_(character)
{
}

PatternError::PatternError(const std::string& why)
    : std::runtime_error(why)
    , why_(why)
{
}

PatternLimitError::PatternLimitError(const std::string& limit, std::uint64_t value)
    : std::runtime_error(value ? limit + " (" + grouped(value) + ")" : limit)
{
}

CompiledPattern::CompiledPattern(std::string_view pattern, Case letterCase)
{
    auto shared = std::make_shared<Shared>();
    shared->text = pattern;
    int error = 0;
    PCRE2_SIZE offset = 0;
    shared->code
        = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(shared->text.data()), shared->text.size(),
            PCRE2_UTF | PCRE2_UCP | (letterCase == Case::Ignored ? PCRE2_CASELESS : 0u), &error,
            &offset, nullptr);
    if (!shared->code) {
        std::size_t character = 0;
        for (std::size_t i = 0; i < offset && i < pattern.size(); ++i)
            character += (static_cast<unsigned char>(pattern[i]) & 0xC0) != 0x80 ? 1u : 0u;
        throw PatternError(pcre2Message(error), offset, character + 1);
    }
    // Without a JIT the interpreter matches the same, only slower.
    shared->jit = pcre2_jit_compile(shared->code, PCRE2_JIT_COMPLETE) == 0;
    std::uint32_t captures = 0;
    pcre2_pattern_info(shared->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    shared->groups = static_cast<int>(captures);
    // A caseless pattern's prefix would have to be compared without case.
    if (letterCase == Case::Matters)
        shared->prefix = anchoredPrefix(shared->text);
    shared_ = std::move(shared);
    data_ = pcre2_match_data_create_from_pattern(shared_->code, nullptr);
    context_ = pcre2_match_context_create(nullptr);
    if (!data_ || !context_) {
        pcre2_match_data_free(data_);
        pcre2_match_context_free(context_);
        throw std::bad_alloc();
    }
    pcre2_set_match_limit(context_, kMatchLimit);
    pcre2_set_depth_limit(context_, kDepthLimit);
    pcre2_set_heap_limit(context_, kHeapLimitKiB);
    if (shared_->jit) {
        stack_ = pcre2_jit_stack_create(kJitStackFirst, kJitStackLargest, nullptr);
        // Without it the JIT uses 32 KiB of the machine's stack.
        if (stack_)
            pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
}

CompiledPattern::CompiledPattern(const CompiledPattern& other)
    : shared_(other.shared_)
    , data_(pcre2_match_data_create_from_pattern(shared_->code, nullptr))
    , context_(pcre2_match_context_copy(other.context_))
{
    if (!data_ || !context_) {
        pcre2_match_data_free(data_);
        pcre2_match_context_free(context_);
        throw std::bad_alloc();
    }
    if (shared_->jit) {
        stack_ = pcre2_jit_stack_create(kJitStackFirst, kJitStackLargest, nullptr);
        pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
}

CompiledPattern::~CompiledPattern()
{
    pcre2_jit_stack_free(stack_);
    pcre2_match_context_free(context_);
    pcre2_match_data_free(data_);
}

const std::string& CompiledPattern::text() const noexcept
{
    return shared_->text;
}

int CompiledPattern::groupCount() const noexcept
{
    return shared_->groups;
}

int CompiledPattern::match(std::string_view line, std::size_t start, bool usePrefix) const
{
    const Shared& shared = *shared_;
    const std::string& prefix = shared.prefix;
    if (usePrefix && !prefix.empty()
        && (line.empty() || line.front() != prefix.front() || !line.starts_with(prefix)))
        return PCRE2_ERROR_NOMATCH;
    // The compiled code is called straight, without pcre2_match's checks, which lines need not
    // (they are valid UTF-8) and which cost a good part of a short line's match.
    const int result = shared.jit
        ? pcre2_jit_match(shared.code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(),
            start, PCRE2_NO_UTF_CHECK, data_, context_)
        : pcre2_match(shared.code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), start,
            PCRE2_NO_UTF_CHECK, data_, context_);
    if (result >= 0 || result == PCRE2_ERROR_NOMATCH)
        return result;
    switch (result) {
    case PCRE2_ERROR_MATCHLIMIT:
        throw PatternLimitError("PCRE2's match limit", kMatchLimit);
    case PCRE2_ERROR_DEPTHLIMIT:
        throw PatternLimitError("PCRE2's depth limit", kDepthLimit);
    case PCRE2_ERROR_HEAPLIMIT:
        throw PatternLimitError("PCRE2's heap limit in KiB", kHeapLimitKiB);
    case PCRE2_ERROR_JIT_STACKLIMIT:
        throw PatternLimitError("PCRE2's JIT stack limit in bytes", kJitStackLargest);
    default:
        throw PatternLimitError("PCRE2's error \"" + pcre2Message(result) + "\"", 0);
    }
}

bool CompiledPattern::matches(std::string_view line) const
{
    return match(line, 0, true) >= 0;
}

std::optional<std::string_view> CompiledPattern::firstGroup(std::string_view line) const
{
    const int result = match(line, 0, true);
    if (result < 0)
        return std::nullopt;
    if (shared_->groups < 1 || result < 2)
        return std::string_view();
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
    if (ovector[2] == PCRE2_UNSET || ovector[3] < ovector[2])
        return std::string_view();
    return line.substr(ovector[2], ovector[3] - ovector[2]);
}

bool CompiledPattern::find(
    std::string_view line, std::size_t start, std::size_t& begin, std::size_t& end) const
{
    while (start <= line.size()) {
        // The prefix holds only at the line's start.
        if (match(line, start, start == 0) < 0)
            return false;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
        begin = ovector[0];
        end = ovector[1];
        if (end > begin)
            return true;
        // An empty match says nothing: go on from the next character.
        start = begin + 1;
        while (start < line.size() && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80)
            ++start;
    }
    return false;
}

} // namespace pimlai

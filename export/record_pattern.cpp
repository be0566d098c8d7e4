#include "record_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace pimlai {

namespace {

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

} // namespace

RecordPattern::RecordPattern(std::string_view pattern)
    : text_(pattern)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text_.data()), text_.size(),
        PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
    if (!code_) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw PatternError(std::string(reinterpret_cast<const char*>(message)) + " at offset "
            + std::to_string(offset));
    }
    // Without a JIT the interpreter matches the same, only slower.
    jit_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
    std::uint32_t captures = 0;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captures);
    groups_ = static_cast<int>(captures);
    data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    prefix_ = anchoredPrefix(text_);
}

RecordPattern::~RecordPattern()
{
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
}

int RecordPattern::match(std::string_view line) const
{
    // A pattern that backtracks past PCRE2's limits on a line is taken as not matching it. The
    // compiled code is called straight, without pcre2_match's checks, which lines need not
    // (they are valid UTF-8) and which cost a good part of a short line's match.
    if (!prefix_.empty()
        && (line.empty() || line.front() != prefix_.front() || !line.starts_with(prefix_)))
        return PCRE2_ERROR_NOMATCH;
    if (jit_)
        return pcre2_jit_match(code_, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0,
            PCRE2_NO_UTF_CHECK, data_, nullptr);
    return pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0,
        PCRE2_NO_UTF_CHECK, data_, nullptr);
}

bool RecordPattern::matches(std::string_view line) const
{
    return match(line) >= 0;
}

std::optional<std::string_view> RecordPattern::firstGroup(std::string_view line) const
{
    const int result = match(line);
    if (result < 0)
        return std::nullopt;
    if (groups_ < 1 || result < 2)
        return std::string_view();
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
    if (ovector[2] == PCRE2_UNSET || ovector[3] < ovector[2])
        return std::string_view();
    return line.substr(ovector[2], ovector[3] - ovector[2]);
}

} // namespace pimlai

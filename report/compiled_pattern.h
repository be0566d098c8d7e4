#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;
struct pcre2_real_jit_stack_8;

namespace pimlai {

// A pattern that does not compile: what() is PCRE2's reason and the byte offset where it saw the
// mistake ("missing closing parenthesis at offset 1"); why() and character() give the parts, the
// character counted from 1 as a person counts them.
class PatternError : public std::runtime_error {
public:
    PatternError(std::string why, std::size_t byteOffset, std::size_t character);
    // Any other fault of a pattern (a carry pattern without a group).
    explicit PatternError(const std::string& why);
    const std::string& why() const noexcept { return why_; }
    std::size_t character() const noexcept { return character_; }

private:
    std::string why_;
    std::size_t character_ = 0;
};

// A pattern that reached one of PCRE2's limits on a line: it could neither match nor fail to
// match there, and taking that as "no match" would lose the line without a word. what() names
// the limit and its value: "PCRE2's match limit (5,000,000)".
class PatternLimitError : public std::runtime_error {
public:
    // value 0: a limit without a value.
    PatternLimitError(const std::string& limit, std::uint64_t value);
};

// A Perl-compatible regular expression over a repaired line as Unicode text (UTF-8): \d, \w and
// the like know Thai digits and letters, and . is one character, a Thai mark included. Compiled
// once for millions of lines (JIT where the machine allows), under limits that keep a pattern
// that backtracks without end to a few hundredths of a second a line: past them a match throws
// PatternLimitError. The compiled code is shared by copies; each copy has its own match data,
// so one copy serves one thread.
class CompiledPattern {
public:
    enum class Case { Matters, Ignored };
    // Throws PatternError.
    explicit CompiledPattern(std::string_view pattern, Case letterCase = Case::Matters);
    // A copy for another thread: the same code, its own match data.
    CompiledPattern(const CompiledPattern& other);
    CompiledPattern& operator=(const CompiledPattern&) = delete;
    ~CompiledPattern();

    const std::string& text() const noexcept;
    // Capturing groups in the pattern.
    int groupCount() const noexcept;

    // line must be valid UTF-8, as repaired lines are. All three throw PatternLimitError.
    bool matches(std::string_view line) const;
    // The text of the first group where the pattern matches (empty when the group took no part),
    // nothing where it does not.
    std::optional<std::string_view> firstGroup(std::string_view line) const;
    // The first match in line that starts at or after byte start and is not empty: [begin, end)
    // in bytes. False when there is none.
    bool find(std::string_view line, std::size_t start, std::size_t& begin, std::size_t& end) const;

    // The steps of backtracking a match may take before it is stopped.
    static constexpr std::uint32_t kMatchLimit = 5'000'000;

private:
    struct Shared;
    int match(std::string_view line, std::size_t start, bool anchoredPrefix) const;

    std::shared_ptr<const Shared> shared_;
    pcre2_real_match_data_8* data_ = nullptr;
    pcre2_real_match_context_8* context_ = nullptr;
    pcre2_real_jit_stack_8* stack_ = nullptr;
};

} // namespace pimlai

#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

namespace pimlai {

// A pattern that does not compile: what() says why and where, in PCRE2's words.
class PatternError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Perl-compatible regular expression over a repaired line as Unicode text (UTF-8): \d, \w and
// the like know Thai digits and letters, and . is one character, a Thai mark included. Compiled
// once for millions of lines (JIT where the machine allows). Not for two threads at once.
class RecordPattern {
public:
    // Throws PatternError.
    explicit RecordPattern(std::string_view pattern);
    ~RecordPattern();
    RecordPattern(const RecordPattern&) = delete;
    RecordPattern& operator=(const RecordPattern&) = delete;

    const std::string& text() const noexcept { return text_; }
    // Capturing groups in the pattern.
    int groupCount() const noexcept { return groups_; }

    // line must be valid UTF-8, as repaired lines are.
    bool matches(std::string_view line) const;
    // The text of the first group where the pattern matches (empty when the group took no part),
    // nothing where it does not.
    std::optional<std::string_view> firstGroup(std::string_view line) const;

private:
    int match(std::string_view line) const;

    std::string text_;
    // What every line the pattern matches starts with (see anchoredPrefix): a line without it is
    // turned away before the pattern is run, as most lines are by a heading's pattern.
    std::string prefix_;
    pcre2_real_code_8* code_ = nullptr;
    pcre2_real_match_data_8* data_ = nullptr;
    int groups_ = 0;
    bool jit_ = false;
};

} // namespace pimlai

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

namespace pimlai {

// A Perl-compatible regular expression, looked for in the lines of a report as they are shown:
// repaired, decoded and written as UTF-8, so Thai letters and their marks match as characters.
// Without match case, letters match in either case. The compiled code is shared by the searches
// that use it; each match runs with its own RegexMatcher.
class SearchRegex {
public:
    // Throws SearchTextError saying why when the expression does not compile.
    SearchRegex(std::string_view utf8, bool matchCase);
    ~SearchRegex();
    SearchRegex(const SearchRegex&) = delete;
    SearchRegex& operator=(const SearchRegex&) = delete;

    const pcre2_real_code_8* code() const noexcept { return code_; }

private:
    pcre2_real_code_8* code_ = nullptr;
};

// What one search needs to match the expression line after line.
class RegexMatcher {
public:
    explicit RegexMatcher(const SearchRegex& regex);
    ~RegexMatcher();
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;

    // The first match in the UTF-8 line that starts at or after byte `start` and is not empty:
    // [begin, end) in bytes. False when there is none.
    bool find(std::string_view line, std::size_t start, std::size_t& begin, std::size_t& end);

private:
    const SearchRegex& regex_;
    pcre2_real_match_data_8* data_ = nullptr;
};

} // namespace pimlai

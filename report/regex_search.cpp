#include "regex_search.h"

#include "report_search.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace pimlai {

SearchRegex::SearchRegex(std::string_view utf8, bool matchCase)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(),
        PCRE2_UTF | PCRE2_UCP | (matchCase ? 0u : PCRE2_CASELESS), &error, &offset, nullptr);
    if (!code_) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        // The offset is in bytes; the user counts characters.
        std::size_t character = 0;
        for (std::size_t i = 0; i < offset && i < utf8.size(); ++i)
            character += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 ? 1u : 0u;
        throw SearchTextError("The regular expression is not valid: "
            + std::string(reinterpret_cast<const char*>(message)) + " at character "
            + std::to_string(character + 1));
    }
    pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
}

SearchRegex::~SearchRegex()
{
    pcre2_code_free(code_);
}

RegexMatcher::RegexMatcher(const SearchRegex& regex)
    : regex_(regex)
    , data_(pcre2_match_data_create_from_pattern(regex.code(), nullptr))
{
}

RegexMatcher::~RegexMatcher()
{
    pcre2_match_data_free(data_);
}

bool RegexMatcher::find(
    std::string_view line, std::size_t start, std::size_t& begin, std::size_t& end)
{
    while (start <= line.size()) {
        // The lines are valid UTF-8, made so by the decoding; a pattern that backtracks past
        // PCRE2's limits on a line is taken as not matching it.
        const int result = pcre2_match(regex_.code(), reinterpret_cast<PCRE2_SPTR>(line.data()),
            line.size(), start, PCRE2_NO_UTF_CHECK, data_, nullptr);
        if (result < 0)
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

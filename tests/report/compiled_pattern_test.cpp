/*
 * Checks patterns compiled with PCRE2 on report lines: matching, the first group, repeated
 * searching, copying, and the two errors. Compiling throws on a bad pattern, while matching throws
 * when a line costs too much, so that no caller takes it for a line that does not match.
 */
#include "report/compiled_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pimlai::CompiledPattern;
using pimlai::PatternError;
using pimlai::PatternLimitError;

TEST(CompiledPattern, LinesTurnedAwayByTheirStartMatchAsThePatternSays)
{
    // Patterns that begin with plain characters and ones that only seem to: a quantifier, an
    // alternative or an option makes a start optional or different.
    struct Case {
        const char* pattern;
        const char* line;
        bool matches;
    };
    // In ^ab?c only the a is certain, and in ^ab|cd the anchor binds to the first alternative
    // alone. In ^ทอง?คำ the question mark covers the whole letter ง, not just its last byte. \d
    // takes Thai digits too.
    const Case cases[] = {
        { "^สาขา: (.+)$", "สาขา: กรุงเทพ", true },
        { "^สาขา: (.+)$", "00001  สาขา: กรุงเทพ", false },
        { "^สาขา: (.+)$", "สาขา:", false },
        { "^ab?c", "ac", true },
        { "^ab?c", "abc", true },
        { "^ab*", "a", true },
        { "^ab+", "a", false },
        { "^ab{0}c", "ac", true },
        { "^ทอง?คำ", "ทอคำ", true },
        { "^ทอง?คำ", "ทองคำ", true },
        { "^ab|cd", "cd", true },
        { "^(?i)ab", "AB", true },
        { "^a.c", "aXc", true },
        { "^a.c", "Xbc", false },
        { "^\\d{5} ", "๐๐๑๒๓ ทอง", true },
        { "^a\\.b", "a.b", true },
        { "^a\\.b", "axb", false },
        { "^", "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on \"" + c.line + "\"");
        const CompiledPattern pattern(c.pattern);
        EXPECT_EQ(pattern.matches(c.line), c.matches);
        // A match has a value here even if the pattern has no group, as ^ab* has none.
        EXPECT_EQ(pattern.firstGroup(c.line).has_value(), c.matches);
    }
    EXPECT_EQ(CompiledPattern("^สาขา: (.+)$").firstGroup("สาขา: กรุงเทพ"), "กรุงเทพ");
}

// A pattern that backtracks without end on a line is an error there, never a line without a
// match; other lines it matches or fails on as usual.
TEST(CompiledPattern, ALimitReachedIsAnErrorNotANonMatch)
{
    // 40 digits can be split among the repeats in 2^39 ways, and the x at the end makes each of
    // them fail.
    const CompiledPattern pattern("^(\\d+)*$");
    const std::string costly = std::string(40, '1') + "x";
    try {
        (void)pattern.matches(costly);
        ADD_FAILURE() << "no error";
    } catch (const PatternLimitError& error) {
        EXPECT_STREQ(error.what(), "PCRE2's match limit (5,000,000)");
    }
    EXPECT_THROW((void)pattern.firstGroup(costly), PatternLimitError);
    std::size_t begin = 0;
    std::size_t end = 0;
    EXPECT_THROW((void)pattern.find(costly, 0, begin, end), PatternLimitError);
    EXPECT_TRUE(pattern.matches("1234"));
    EXPECT_FALSE(pattern.matches("12x"));
}

TEST(CompiledPattern, CopiesShareTheCodeAndMatchApart)
{
    const CompiledPattern first("(\\d+)", CompiledPattern::Case::Matters);
    const CompiledPattern second(first);
    EXPECT_EQ(second.text(), "(\\d+)");
    EXPECT_EQ(second.groupCount(), 1);
    const auto a = first.firstGroup("ab 12 cd");
    const auto b = second.firstGroup("๓๔");
    EXPECT_EQ(a, "12");
    EXPECT_EQ(b, "๓๔");
}

TEST(CompiledPattern, FindSkipsEmptyMatchesAndIgnoresCaseWhenAsked)
{
    // x* matches nothing at offset 0, so the search has to move on to AB at 2 to 4. From 4 it
    // passes the dashes and finds xx at 6 to 8; from 8 only an empty match is left, which counts
    // as none.
    const CompiledPattern pattern("ab|x*", CompiledPattern::Case::Ignored);
    std::size_t begin = 0;
    std::size_t end = 0;
    ASSERT_TRUE(pattern.find("--AB--xx", 0, begin, end));
    EXPECT_EQ(begin, 2u);
    EXPECT_EQ(end, 4u);
    ASSERT_TRUE(pattern.find("--AB--xx", end, begin, end));
    EXPECT_EQ(begin, 6u);
    EXPECT_EQ(end, 8u);
    EXPECT_FALSE(pattern.find("--AB--xx", end, begin, end));
    // Caseless: the plain start of an anchored pattern is not compared with case.
    EXPECT_TRUE(CompiledPattern("^total", CompiledPattern::Case::Ignored).matches("TOTAL 1"));
}

TEST(CompiledPattern, APatternThatDoesNotCompileSaysWhyAndWhere)
{
    try {
        const CompiledPattern pattern("กข(");
        ADD_FAILURE() << "no error";
    } catch (const PatternError& error) {
        // The message counts bytes, 3 + 3 + 1 = 7; character() counts characters from one, so the
        // place after the three is 4.
        EXPECT_STREQ(error.what(), "missing closing parenthesis at offset 7");
        EXPECT_EQ(error.why(), "missing closing parenthesis");
        EXPECT_EQ(error.character(), 4u);
    }
}

} // namespace

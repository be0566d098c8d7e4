/*
 * Runs a table of patterns against sample lines, checking that matching and group extraction agree
 * on each outcome, then checks one captured text.
 */
#include "export/record_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pimlai::RecordPattern;

TEST(RecordPattern, LinesTurnedAwayByTheirStartMatchAsThePatternSays)
{
    // Patterns that begin with plain characters and ones that only seem to: a quantifier, an
    // alternative or an option makes a start optional or different.
    struct Case {
        const char* pattern;
        const char* line;
        bool matches;
    };
    // In "^ab|cd" the anchor binds only the first alternative, so "cd" matches although it does
    // not begin with "ab". In the Thai pair, "?" must drop a whole character, not the last of its
    // three UTF-8 bytes.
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
        const RecordPattern pattern(c.pattern);
        EXPECT_EQ(pattern.matches(c.line), c.matches);
        // Most patterns here have no parentheses, yet a match must still give a value: "^ab?c" on
        // "ac" expects one, so has_value() reports the match, not a capture.
        EXPECT_EQ(pattern.firstGroup(c.line).has_value(), c.matches);
    }
    EXPECT_EQ(RecordPattern("^สาขา: (.+)$").firstGroup("สาขา: กรุงเทพ"), "กรุงเทพ");
}

} // namespace

/*
 * Checks the repair of report lines in which Thai marks above and below letters take no column:
 * one space is added per mark at the next gap, a run of spaces as long as the width. One table of
 * code page 874 lines goes through the byte repair and, once converted, through the UTF-8 one. A
 * second table holds UTF-8 lines, broken sequences included. The last tests build lines in loops
 * and compare the UTF-8 repair with a character-by-character model and with the code page 874
 * repair.
 */
#include "report/compensation.h"
#include "report/cp874.h"
#include "report/utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using pimlai::compensate;
using pimlai::CompensationWidth;

std::string bytes(std::initializer_list<unsigned char> list)
{
    return std::string(list.begin(), list.end());
}

struct CompensationCase {
    const char* name;
    // How many spaces in a row make a gap; -1 turns the repair off.
    CompensationWidth width;
    std::string line;
    std::string expected;
};

void PrintTo(const CompensationCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompensationTest : public testing::TestWithParam<CompensationCase> { };

TEST_P(CompensationTest, InsertsOneSpacePerMarkAtTheNextGap)
{
    const auto& c = GetParam();
    EXPECT_EQ(compensate(c.line, c.width), c.expected);
}

// The same line in UTF-8 is repaired to the same text: the marks are counted by character.
TEST_P(CompensationTest, SameTextFromUtf8)
{
    const auto& c = GetParam();
    // Holds for lines whose bytes all have a character: 0xDB counts as a mark in code page 874 but
    // turns into U+FFFD here, which is none.
    EXPECT_EQ(pimlai::compensateUtf8(pimlai::cp874ToUtf8(c.line), c.width),
        pimlai::cp874ToUtf8(c.expected));
}

// In SingleSpaceInsideField the lone space is no gap at width 2, so the mark before it stays
// counted: the two marks, 0xD4 and 0xE8, are both paid at the double gap, which grows from two
// spaces to four. Marks with no gap after them add nothing.
INSTANTIATE_TEST_SUITE_P(Lines, CompensationTest,
    testing::Values(CompensationCase { "OneMarkBeforeDoubleGap", 2,
                        bytes({ 0xA1, 0xD4, 0xA2, 0x20, 0x20, 0x41 }),
                        bytes({ 0xA1, 0xD4, 0xA2, 0x20, 0x20, 0x20, 0x41 }) },
        CompensationCase { "SingleSpaceInsideField", 2,
            bytes({ 0xA1, 0xD4, 0x20, 0xA2, 0xE8, 0x20, 0x20, 0x41 }),
            bytes({ 0xA1, 0xD4, 0x20, 0xA2, 0xE8, 0x20, 0x20, 0x20, 0x20, 0x41 }) },
        CompensationCase { "WidthOneEverySpaceIsAGap", 1, bytes({ 0xD4, 0x20, 0xD4, 0x20 }),
            bytes({ 0xD4, 0x20, 0x20, 0xD4, 0x20, 0x20 }) },
        CompensationCase { "NoneLeavesLineAlone", -1, bytes({ 0xA1, 0xD4, 0x20, 0x20, 0x41 }),
            bytes({ 0xA1, 0xD4, 0x20, 0x20, 0x41 }) },
        CompensationCase { "OnlySpaces", 2, "     ", "     " },
        CompensationCase { "Empty", 2, "", "" },
        CompensationCase { "MarksAtEndAddNothing", 2, bytes({ 0x41, 0x20, 0x20, 0xA1, 0xE8 }),
            bytes({ 0x41, 0x20, 0x20, 0xA1, 0xE8 }) },
        CompensationCase { "WidthThree", 3, bytes({ 0xA1, 0xE9, 0x20, 0x20, 0x20, 0x41 }),
            bytes({ 0xA1, 0xE9, 0x20, 0x20, 0x20, 0x20, 0x41 }) }),
    [](const testing::TestParamInfo<CompensationCase>& row) { return row.param.name; });

TEST(IsThaiMark, CoversExactlyTheNonSpacingMarks)
{
    for (int b = 0; b < 256; ++b) {
        const bool expected = b == 0xD1 || (b >= 0xD4 && b <= 0xDB) || (b >= 0xE7 && b <= 0xEE);
        EXPECT_EQ(pimlai::IsThaiMark(static_cast<unsigned char>(b)), expected) << "byte " << b;
    }
    EXPECT_TRUE(pimlai::IsThaiMark(0xDB));
    EXPECT_FALSE(pimlai::IsThaiMark(0xD2));
    EXPECT_FALSE(pimlai::IsThaiMark(0xD3));
}

TEST(IsThaiMarkCharacter, TheCharactersOfTheMarkBytes)
{
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (b == 0xDB) // counted in code page 874, but it has no character
            continue;
        EXPECT_EQ(
            pimlai::IsThaiMarkCharacter(pimlai::cp874ToUnicode(byte)), pimlai::IsThaiMark(byte))
            << "byte " << b;
    }
    // The loop above sees only characters that have a byte; this one goes through all code points,
    // so a mark counted outside the code page shows up. 16 is the 17 mark bytes less 0xDB.
    int marks = 0;
    for (char32_t c = 0; c < 0x110000; ++c)
        marks += pimlai::IsThaiMarkCharacter(c) ? 1 : 0;
    EXPECT_EQ(marks, 16);
}

CompensationCase utf8Case(
    const char* name, CompensationWidth width, std::string line, std::string expected)
{
    return { name, width, std::move(line), std::move(expected) };
}

// A suite of its own, since each TEST_P of CompensationTest would run on its lines too and read
// them as code page 874.
class Utf8CompensationTest : public testing::TestWithParam<CompensationCase> { };

TEST_P(Utf8CompensationTest, CountsMarkCharacters)
{
    const auto& c = GetParam();
    EXPECT_EQ(pimlai::compensateUtf8(c.line, c.width), c.expected);
}

// Every mark above and below: U+0E31, U+0E34 to U+0E3A, U+0E47 to U+0E4E.
const std::string kAllMarks = "\u0E31\u0E34\u0E35\u0E36\u0E37\u0E38\u0E39\u0E3A"
                              "\u0E47\u0E48\u0E49\u0E4A\u0E4B\u0E4C\u0E4D\u0E4E";

// In TwoMarksOnOneLetter, U+0E35 and U+0E48 widen the gap from two spaces to four. In
// MarkAfterABadLead the first 0xE0 is a bad sequence by itself, and the next three bytes still
// form U+0E34 and earn one space. Cut marks and stray tails earn none, and their bytes stay in the
// line.
INSTANTIATE_TEST_SUITE_P(Lines, Utf8CompensationTest,
    testing::Values(utf8Case("EveryMark", 2, "\u0E01" + kAllMarks + "  A",
                        "\u0E01" + kAllMarks + std::string(16, ' ') + "  A"),
        utf8Case("ThaiThatTakesAColumn", 2, "\u0E30\u0E32\u0E33\u0E40\u0E3F\u0E4F\u0E5B\u0E46  A",
            "\u0E30\u0E32\u0E33\u0E40\u0E3F\u0E4F\u0E5B\u0E46  A"),
        utf8Case("TwoMarksOnOneLetter", 2, "\u0E17\u0E35\u0E48  9", "\u0E17\u0E35\u0E48    9"),
        utf8Case("WidthOneAtEverySpace", 1, "\u0E01\u0E34 \u0E01\u0E48 x",
            "\u0E01\u0E34  \u0E01\u0E48  x"),
        utf8Case("MarkBytesOfCodePage874AreNoMarks", 2, "\xD4\xE8\xDB  A", "\xD4\xE8\xDB  A"),
        utf8Case("ReplacementCharacterIsNoMark", 2, "\uFFFD  A", "\uFFFD  A"),
        utf8Case("CutMarkIsNoMark", 2, "\xE0\xB8  A", "\xE0\xB8  A"),
        utf8Case("MarkAfterABadLead", 2, "\xE0\xE0\xB8\xB4  A", "\xE0\xE0\xB8\xB4   A"),
        utf8Case("StrayTailOfAMark", 2, "\xB8\xB4\xB9\x88  A", "\xB8\xB4\xB9\x88  A"),
        utf8Case("MarkCutAtLineEnd", 1, "\u0E01 \xE0\xB8", "\u0E01 \xE0\xB8"),
        utf8Case("NoneLeavesLineAlone", -1, "\u0E01\u0E34  A", "\u0E01\u0E34  A"),
        utf8Case("Empty", 2, "", "")),
    [](const testing::TestParamInfo<CompensationCase>& row) { return row.param.name; });

// compensate's rule applied to the decoded characters, one U+FFFD for each bad sequence: what
// the byte-level repair of a UTF-8 line must show, whatever bad bytes the line holds.
std::u16string compensateCharacters(const std::u16string& text, CompensationWidth width)
{
    std::u16string result;
    int run = 0;
    std::size_t marks = 0;
    for (const char16_t c : text) {
        if (c == u' ') {
            // The added spaces go in before the space that completes the gap. With width 2, one
            // mark and two spaces, the second space adds one and is then copied: three in all.
            // Clearing both counters makes four spaces two gaps, the second with nothing left to
            // pay.
            if (++run == width) {
                result.append(marks, u' ');
                run = 0;
                marks = 0;
            }
        } else {
            // Only the run of spaces is broken here; the marks stay counted until a gap is
            // reached.
            run = 0;
            if (pimlai::IsThaiMarkCharacter(c))
                ++marks;
        }
        result.push_back(c);
    }
    return result;
}

TEST(Utf8Compensation, ShowsWhatTheCharactersAsked)
{
    // Among the fields are a cut letter, a lone lead byte, a stray tail, a cut four-byte
    // character, an encoded surrogate and an overlong form.
    const std::vector<std::string> fields = { "\u0E01\u0E34\u0E48", "\xE0\xB8", "\xE0", "\xB8\xB4",
        "\xF0\x9F\x98", "\xED\xA0\x80", "\u0E33\u0E4C", "ab", "\xFF\u0E38", "\xC0\xAF\u0E31" };
    const std::vector<std::string> gaps = { " ", "  ", "   ", "    " };
    for (const CompensationWidth width : { 1, 2, 3 }) {
        for (const auto& first : fields) {
            for (const auto& second : fields) {
                for (const auto& gap : gaps) {
                    const std::string line = first + gap + second + gap + first + gap + "9";
                    SCOPED_TRACE(testing::PrintToString(line) + " width " + std::to_string(width));
                    // Compared as characters: the repair keeps bad bytes, while the model holds
                    // U+FFFD in their place.
                    EXPECT_EQ(pimlai::decodeUtf8(pimlai::compensateUtf8(line, width)),
                        compensateCharacters(pimlai::decodeUtf8(line), width));
                }
            }
        }
    }
}

// Lines of any length, long ones too, come out as their code page 874 twins do.
TEST(Utf8Compensation, LongLines)
{
    const std::string word = "\xA1\xD4\xE8\xA2  "; // กิ่ข and a gap: 11 bytes in UTF-8
    for (const std::size_t words : { 1u, 370u, 372u, 373u, 375u, 556u, 558u, 559u, 561u, 3000u }) {
        std::string line;
        for (std::size_t i = 0; i < words; ++i)
            line += word;
        SCOPED_TRACE(std::to_string(words) + " words");
        for (const CompensationWidth width : { 1, 2 }) {
            // Both widths turn each word's two spaces into four, for its two marks.
            const std::string repaired = compensate(line, width);
            EXPECT_EQ(pimlai::compensateUtf8(pimlai::cp874ToUtf8(line), width),
                pimlai::cp874ToUtf8(repaired));
            EXPECT_EQ(
                pimlai::decodeUtf8(pimlai::cp874ToUtf8(repaired)), pimlai::decodeCp874(repaired));
        }
    }
}

} // namespace

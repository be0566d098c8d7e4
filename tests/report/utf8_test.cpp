#include "report/compensation.h"
#include "report/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

using pimlai::decodeUtf8;
using pimlai::repairUtf8;

constexpr char16_t R = u'\uFFFD';

std::string utf8Of(std::u16string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
        pimlai::appendUtf8(bytes, c);
    }
    return bytes;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Utf8DecodeTest : public testing::TestWithParam<DecodeCase> { };

TEST_P(Utf8DecodeTest, OneReplacementForEachBadSequence)
{
    const auto& c = GetParam();
    EXPECT_EQ(decodeUtf8(c.bytes), c.text);
    EXPECT_EQ(repairUtf8(c.bytes), utf8Of(c.text));
    EXPECT_EQ(pimlai::isValidUtf8(c.bytes), utf8Of(c.text) == c.bytes);
}

// The columns of what follows a bad sequence move by exactly the U+FFFD characters it shows as,
// wherever it stands: the prefixes put it at every place within the decoder's eight-byte words.
TEST_P(Utf8DecodeTest, TextAroundABadSequenceIsKept)
{
    const auto& c = GetParam();
    const std::string suffix = "  \xE0\xB8\x81\xE0\xB8\xB4\xE0\xB8\x99 12";
    for (std::size_t n = 0; n <= 9; ++n) {
        const std::string prefix = std::string(n, 'a') + "\xE0\xB8\x94\xE0\xB8\xB5";
        SCOPED_TRACE("prefix of " + std::to_string(n) + " letters");
        EXPECT_EQ(decodeUtf8(prefix + c.bytes + suffix),
            decodeUtf8(prefix) + c.text + decodeUtf8(suffix));
        EXPECT_EQ(repairUtf8(prefix + c.bytes + suffix), prefix + utf8Of(c.text) + suffix);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8DecodeTest,
    testing::Values(DecodeCase { "Empty", "", u"" },
        DecodeCase { "Ascii", "Total 25,500.00", u"Total 25,500.00" },
        DecodeCase { "Thai", "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88", u"\u0E01\u0E34\u0E48" },
        DecodeCase { "Boundaries",
            "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
            u"\u0080\u07FF\u0800\uD7FF\uE000\uFFFF" },
        DecodeCase { "FourBytes", "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
            u"\U00010000\U0001F600\U0010FFFF" },
        DecodeCase { "ReplacementCharacterItself", "\xEF\xBF\xBD", { R } },
        DecodeCase { "OverlongTwoBytes", "\xC0\xAF\xC1\xBF", { R, R } },
        DecodeCase { "SurrogatePair", "\xED\xA0\xBD\xED\xB8\x80", { R, R } },
        DecodeCase { "BytesLeadingNoForm", "\xF8\xFB\xFC\xFE\xFF", { R, R, R, R, R } },
        DecodeCase { "FiveByteForm", "\xF8\x88\x80\x80\x80", { R, R, R } },
        DecodeCase { "FourStrayContinuations", "\x80\x80\x80\x80", { R, R } },
        DecodeCase { "LeadAfterLead", "\xE0\xE0\xB8\x81", { R, u'\u0E01' } },
        DecodeCase { "LeadBeforeLetters",
            "\xE0"
            "AB",
            { R, u'A', u'B' } },
        DecodeCase { "ContinuationAfterACharacter", "\xC3\xA9\xA9", { u'\u00E9', R } },
        DecodeCase { "ThaiAndTheTailOfAnother", "\xE0\xB8\x81\xB8\x81", { u'\u0E01', R } },
        // The example of the Unicode standard's section on U+FFFD substitution: its two stray
        // continuation bytes before d are one bad sequence here.
        DecodeCase { "UnicodeExample", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
            { u'a', R, R, R, u'b', R, u'c', R, u'd' } }),
    [](const testing::TestParamInfo<DecodeCase>& row) { return row.param.name; });

struct BadSequence {
    const char* name;
    std::string bytes;
};

void PrintTo(const BadSequence& c, std::ostream* os)
{
    *os << c.name;
}

class Utf8BadSequenceTest : public testing::TestWithParam<BadSequence> { };

// One damaged character is one U+FFFD, so the text after it keeps its columns: it moves by
// exactly one character, whatever comes next (a letter, a space, Thai, another lead) and
// wherever the sequence stands within the decoder's eight-byte words.
TEST_P(Utf8BadSequenceTest, ShowsAsOneCharacter)
{
    const std::string& bad = GetParam().bytes;
    EXPECT_EQ(decodeUtf8(bad), std::u16string(1, R));
    EXPECT_EQ(repairUtf8(bad), "\xEF\xBF\xBD");
    EXPECT_FALSE(pimlai::isValidUtf8(bad));
    const std::string after[] = { "  12", "A", "\xE0\xB8\x81\xE0\xB8\xB4 9", "\xC3\xA9",
        "\xF0\x9F\x98\x80", "\xEF\xBF\xBD" };
    for (std::size_t n = 0; n <= 9; ++n) {
        const std::string prefix = std::string(n, 'a') + "\xE0\xB8\x94\xE0\xB8\xB5";
        for (const auto& suffix : after) {
            SCOPED_TRACE(testing::PrintToString(prefix + bad + suffix));
            const std::u16string text = decodeUtf8(prefix + bad + suffix);
            EXPECT_EQ(text, decodeUtf8(prefix) + R + decodeUtf8(suffix));
            EXPECT_EQ(repairUtf8(prefix + bad + suffix), prefix + "\xEF\xBF\xBD" + suffix);
            // Compensation counts it as the character it shows as.
            EXPECT_EQ(decodeUtf8(pimlai::compensateUtf8(prefix + bad + suffix, 1)),
                decodeUtf8(pimlai::compensateUtf8(prefix + "\xEF\xBF\xBD" + suffix, 1)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8BadSequenceTest,
    testing::Values(BadSequence { "OverlongTwoBytes", "\xC0\xAF" },
        BadSequence { "OverlongTwoBytesC1", "\xC1\xBF" },
        BadSequence { "OverlongThreeBytes", "\xE0\x80\xAF" },
        BadSequence { "OverlongThreeBytesOfThai", "\xE0\x9F\xBF" },
        BadSequence { "OverlongFourBytes", "\xF0\x80\x80\xAF" },
        BadSequence { "HighSurrogate", "\xED\xA0\x80" },
        BadSequence { "LowSurrogate", "\xED\xBF\xBF" },
        BadSequence { "PastLastCharacter", "\xF4\x90\x80\x80" },
        BadSequence { "PastLastCharacterOldLead", "\xF5\x80\x80\x80" },
        BadSequence { "HighestOldFourByteLead", "\xF7\xBF\xBF\xBF" },
        BadSequence { "OldFourByteLeadAlone", "\xF5" }, BadSequence { "ByteLeadingNoForm", "\xFF" },
        BadSequence { "StrayContinuation", "\x80" }, BadSequence { "TailOfThai", "\xB8\x81" },
        BadSequence { "TailOfFourBytes", "\x9F\x98\x80" }, BadSequence { "Cp874ThaiByte", "\xA1" },
        BadSequence { "TwoBytesCut", "\xC3" }, BadSequence { "ThaiCutAfterOneByte", "\xE0" },
        BadSequence { "ThaiCutAfterTwoBytes", "\xE0\xB8" },
        BadSequence { "FourBytesCutAfterOne", "\xF0" },
        BadSequence { "FourBytesCutAfterThree", "\xF0\x9F\x98" },
        BadSequence { "OverlongCut", "\xE0\x80" }, BadSequence { "SurrogateCut", "\xED\xA0" }),
    [](const testing::TestParamInfo<BadSequence>& row) { return row.param.name; });

// A line cut at its end (by a page or line end, or by a line too long for the caller) decodes
// what is there and one U+FFFD for the cut character, at every length; the rest of a line cut at
// its start, the tail of the character cut there shows as one U+FFFD too.
TEST(Utf8Decode, EveryCutOfALineShowsOneReplacementAtMost)
{
    const std::string line = "A\xE0\xB8\x81\xE0\xB8\xB4 \xC2\xA0\xF0\x9F\x98\x80Z";
    const std::u16string whole = decodeUtf8(line);
    for (std::size_t n = 0; n <= line.size(); ++n) {
        SCOPED_TRACE(n);
        const std::u16string head = decodeUtf8(line.substr(0, n));
        const std::u16string tail = decodeUtf8(line.substr(n));
        const bool cut = std::count(head.begin(), head.end(), R) > 0;
        EXPECT_EQ(std::count(tail.begin(), tail.end(), R), cut ? 1 : 0);
        if (!cut) {
            EXPECT_EQ(head + tail, whole);
        } else {
            // The cut character is one U+FFFD on each side; both sides keep their columns.
            ASSERT_EQ(head.back(), R);
            ASSERT_EQ(tail.front(), R);
            ASSERT_LT(head.size() - 1 + tail.size() - 1, whole.size());
            EXPECT_EQ(whole.substr(0, head.size() - 1), head.substr(0, head.size() - 1));
            EXPECT_EQ(whole.substr(whole.size() - (tail.size() - 1)), tail.substr(1));
            const std::u16string cutCharacter = whole.substr(
                head.size() - 1, whole.size() - (head.size() - 1) - (tail.size() - 1));
            // Exactly one character is gone, two units when it lies past the basic plane.
            EXPECT_TRUE(cutCharacter.size() == 1
                || (cutCharacter.size() == 2 && cutCharacter[0] >= 0xD800
                    && cutCharacter[0] <= 0xDBFF))
                << cutCharacter.size();
        }
    }
}

} // namespace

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
        DecodeCase { "OverlongTwoBytes", "\xC0\xAF\xC1\xBF", { R, R, R, R } },
        DecodeCase { "OverlongThreeBytes", "\xE0\x80\xAF", { R, R, R } },
        DecodeCase { "OverlongThreeBytesOfThai", "\xE0\x9F\xBF", { R, R, R } },
        DecodeCase { "OverlongFourBytes", "\xF0\x80\x80\xAF", { R, R, R, R } },
        DecodeCase { "HighSurrogate", "\xED\xA0\x80", { R, R, R } },
        DecodeCase { "LowSurrogate", "\xED\xBF\xBF", { R, R, R } },
        DecodeCase { "PastLastCharacter", "\xF4\x90\x80\x80", { R, R, R, R } },
        DecodeCase { "BytesNeverInUtf8", "\xF5\xF8\xFB\xFC\xFE\xFF", { R, R, R, R, R, R } },
        DecodeCase { "StrayContinuation", "\x80", { R } },
        DecodeCase { "StrayContinuations", "\xB8\x81\xBF", { R, R, R } },
        DecodeCase { "Cp874ThaiByte", "\xA1", { R } },
        DecodeCase { "ThaiCutAfterTwoBytes", "\xE0\xB8", { R } },
        DecodeCase { "ThaiCutAfterOneByte", "\xE0", { R } },
        DecodeCase { "FourBytesCutAfterThree", "\xF0\x9F\x98", { R } },
        DecodeCase { "TwoBytesCut", "\xC3", { R } },
        DecodeCase { "LeadBeforeLetters",
            "\xE0"
            "AB",
            { R, u'A', u'B' } },
        DecodeCase { "CutBeforeThai", "\xE0\xB8\xE0\xB8\x81", { R, u'\u0E01' } },
        DecodeCase { "CutBeforeSpace", "\xE0\xB8 ", { R, u' ' } },
        // The example of the Unicode standard's section on U+FFFD substitution.
        DecodeCase { "UnicodeExample", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
            { u'a', R, R, R, u'b', R, u'c', R, R, u'd' } }),
    [](const testing::TestParamInfo<DecodeCase>& row) { return row.param.name; });

// A line cut at its end (by a page or line end, or by a line too long for the caller) decodes
// what is there and one U+FFFD for the cut character, at every length.
TEST(Utf8Decode, EveryCutOfALineShowsOneReplacementAtMost)
{
    const std::string line = "A\xE0\xB8\x81\xE0\xB8\xB4 \xC2\xA0\xF0\x9F\x98\x80Z";
    const std::u16string whole = decodeUtf8(line);
    for (std::size_t n = 0; n <= line.size(); ++n) {
        SCOPED_TRACE(n);
        const std::u16string cut = decodeUtf8(line.substr(0, n));
        const auto replacements = std::count(cut.begin(), cut.end(), R);
        EXPECT_LE(replacements, 1);
        if (replacements == 0)
            EXPECT_EQ(whole.substr(0, cut.size()), cut);
        else
            EXPECT_EQ(whole.substr(0, cut.size() - 1), cut.substr(0, cut.size() - 1));
    }
}

} // namespace

#include "report/cp874.h"
#include "report/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pimlai::cp874ToUnicode;
using pimlai::kReplacementCharacter;

TEST(Cp874, TableSpotChecks)
{
    const struct {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {
        { 0x00, u'\u0000' },
        { 0x41, u'A' },
        { 0x7F, u'\u007F' },
        { 0x80, u'\u20AC' },
        { 0x85, u'\u2026' },
        { 0x91, u'\u2018' },
        { 0x92, u'\u2019' },
        { 0x93, u'\u201C' },
        { 0x94, u'\u201D' },
        { 0x95, u'\u2022' },
        { 0x96, u'\u2013' },
        { 0x97, u'\u2014' },
        { 0xA0, u'\u00A0' },
        { 0xA1, u'\u0E01' },
        { 0xD1, u'\u0E31' },
        { 0xDA, u'\u0E3A' },
        { 0xDF, u'\u0E3F' },
        { 0xE8, u'\u0E48' },
        { 0xFB, u'\u0E5B' },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp874ToUnicode(c.byte), c.unicode) << "byte " << int { c.byte };
}

TEST(Cp874, BytesWithoutCharacterBecomeReplacement)
{
    for (int b = 0x80; b < 0x100; ++b) {
        const bool defined = b == 0x80 || b == 0x85 || (b >= 0x91 && b <= 0x97)
            || (b >= 0xA0 && b <= 0xDA) || (b >= 0xDF && b <= 0xFB);
        EXPECT_EQ(cp874ToUnicode(static_cast<unsigned char>(b)) == kReplacementCharacter, !defined)
            << "byte " << b;
    }
}

TEST(Cp874, DecodesOneCharacterPerByte)
{
    std::string all;
    for (int b = 0; b < 0x100; ++b)
        all.push_back(static_cast<char>(b));
    const std::u16string text = pimlai::decodeCp874(all);
    ASSERT_EQ(text.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(text[i], cp874ToUnicode(static_cast<unsigned char>(all[i])));
}

TEST(Cp874, Utf8Form)
{
    // One, two and three byte forms, and a byte without a character.
    EXPECT_EQ(pimlai::cp874ToUtf8("A\xA0\xA1\x80\xDB\xFB"),
        "A\xC2\xA0\xE0\xB8\x81\xE2\x82\xAC\xEF\xBF\xBD\xE0\xB9\x9B");
    EXPECT_EQ(pimlai::cp874ToUtf8(""), "");
}

TEST(Cp874, Utf8FormOfEveryByteBetweenRunsOfAscii)
{
    // Runs of ASCII are copied eight bytes at a time: every byte, after runs of every length up
    // to and past eight, comes out as its character does one by one.
    std::string bytes;
    std::string expected;
    for (int b = 0; b < 0x100; ++b) {
        const std::string run(static_cast<std::size_t>(b % 19), static_cast<char>('a' + b % 26));
        bytes += run;
        expected += run;
        bytes += static_cast<char>(b);
        pimlai::appendUtf8(expected, cp874ToUnicode(static_cast<unsigned char>(b)));
    }
    EXPECT_EQ(pimlai::cp874ToUtf8(bytes), expected);
    std::string out = "kept";
    pimlai::appendCp874AsUtf8(out, bytes);
    EXPECT_EQ(out, "kept" + expected);

    // Bytes above ASCII are taken in runs: every byte in order makes one of 128, up to the end.
    std::string all;
    std::string allExpected;
    for (int b = 0; b < 0x100; ++b) {
        all += static_cast<char>(b);
        pimlai::appendUtf8(allExpected, cp874ToUnicode(static_cast<unsigned char>(b)));
    }
    EXPECT_EQ(pimlai::cp874ToUtf8(all), allExpected);
}

TEST(Cp874, EncodesEveryCharacterItDecodes)
{
    for (int b = 0; b < 0x100; ++b) {
        const char16_t u = cp874ToUnicode(static_cast<unsigned char>(b));
        if (u == kReplacementCharacter)
            continue;
        EXPECT_EQ(pimlai::unicodeToCp874(u), static_cast<unsigned char>(b)) << "byte " << b;
    }
    // The holes of the table and characters beside the Thai block have no byte.
    for (const char32_t c : { 0x0E00u, 0x0E3Bu, 0x0E3Eu, 0x0E5Cu, 0x0E7Fu, 0x0E80u, 0x0DFFu,
             0x0081u, 0x00FFu, 0xFFFDu, 0x1F600u })
        EXPECT_EQ(pimlai::unicodeToCp874(c), std::nullopt)
            << "U+" << std::hex << static_cast<unsigned>(c);
}

} // namespace

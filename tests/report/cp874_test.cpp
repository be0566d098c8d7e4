#include "report/cp874.h"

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

TEST(Cp874, EncodesEveryCharacterBackToItsByte)
{
    for (int b = 0; b < 0x100; ++b) {
        const char16_t c = cp874ToUnicode(static_cast<unsigned char>(b));
        if (c == kReplacementCharacter)
            continue;
        EXPECT_EQ(pimlai::unicodeToCp874(c), static_cast<unsigned char>(b)) << "byte " << b;
    }
    for (const char16_t missing : { u'\uFFFD', u'\u00E9', u'\u0E5C', u'\u0E00', u'\u0100' })
        EXPECT_FALSE(pimlai::unicodeToCp874(missing)) << int { missing };
}

} // namespace

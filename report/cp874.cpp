#include "cp874.h"

#include <array>

namespace pimlai {

namespace {

constexpr std::array<char16_t, 256> makeTable()
{
    std::array<char16_t, 256> table {};
    for (unsigned b = 0; b < 0x80; ++b)
        table[b] = static_cast<char16_t>(b);
    for (unsigned b = 0x80; b < 0x100; ++b)
        table[b] = kReplacementCharacter;
    table[0x80] = u'\u20AC'; // euro sign
    table[0x85] = u'\u2026'; // horizontal ellipsis
    table[0x91] = u'\u2018';
    table[0x92] = u'\u2019';
    table[0x93] = u'\u201C';
    table[0x94] = u'\u201D';
    table[0x95] = u'\u2022'; // bullet
    table[0x96] = u'\u2013'; // en dash
    table[0x97] = u'\u2014'; // em dash
    table[0xA0] = u'\u00A0'; // no-break space
    // The Thai block is TIS-620 shifted by 0xE00 - 0xA0, with holes at 0xDB-0xDE and 0xFC-0xFF.
    for (unsigned b = 0xA1; b <= 0xDA; ++b)
        table[b] = static_cast<char16_t>(b + 0x0D60);
    for (unsigned b = 0xDF; b <= 0xFB; ++b)
        table[b] = static_cast<char16_t>(b + 0x0D60);
    return table;
}

constexpr std::array<char16_t, 256> kTable = makeTable();

} // namespace

char16_t cp874ToUnicode(unsigned char byte) noexcept
{
    return kTable[byte];
}

std::u16string decodeCp874(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text.push_back(kTable[static_cast<unsigned char>(c)]);
    return text;
}

void appendCp874AsUtf8(std::string& out, std::string_view bytes)
{
    for (const char c : bytes) {
        const char16_t u = kTable[static_cast<unsigned char>(c)];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
}

std::string cp874ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    appendCp874AsUtf8(text, bytes);
    return text;
}

} // namespace pimlai

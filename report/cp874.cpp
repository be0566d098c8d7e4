#include "cp874.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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

// The UTF-8 form of each byte's character, worked out once.
struct Utf8Form {
    char bytes[3];
    unsigned char size;
};

constexpr std::array<Utf8Form, 256> makeUtf8Forms()
{
    std::array<Utf8Form, 256> forms {};
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned u = kTable[b];
        Utf8Form& form = forms[b];
        if (u < 0x80) {
            form = { { static_cast<char>(u), 0, 0 }, 1 };
        } else if (u < 0x800) {
            form
                = { { static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)), 0 },
                      2 };
        } else {
            form = { { static_cast<char>(0xE0 | (u >> 12)),
                         static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (u & 0x3F)) },
                3 };
        }
    }
    return forms;
}

constexpr std::array<Utf8Form, 256> kUtf8Forms = makeUtf8Forms();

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
    const std::size_t start = out.size();
    out.resize(start + bytes.size() * 3 + 1);
    const char* const end = putCp874AsUtf8(out.data() + start, bytes);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* putCp874AsUtf8(char* to, std::string_view bytes) noexcept
{
    static_assert(sizeof(Utf8Form) == 4);
    const char* from = bytes.data();
    const char* const end = from + bytes.size();
    while (from != end) {
        // ASCII, most of a report, eight bytes at a time: all eight are copied (there is room
        // for them), and as many kept as come before the first byte that is not ASCII.
        if (end - from >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, from, 8);
            std::memcpy(to, from, 8);
            const std::uint64_t high = word & 0x8080808080808080u;
            std::size_t ascii = 8;
            if constexpr (std::endian::native == std::endian::little)
                ascii = static_cast<std::size_t>(std::countr_zero(high)) / 8;
            else if (high != 0)
                ascii = 0;
            from += ascii;
            to += ascii;
            if (ascii == 8)
                continue;
        }
        // Then a run of bytes above ASCII (a Thai word) at one table entry a byte. The whole
        // entry is copied, four bytes, which always fit (room was made for three a byte and one
        // more); the next character overwrites what this one does not use.
        do {
            const Utf8Form& form = kUtf8Forms[static_cast<unsigned char>(*from++)];
            std::memcpy(to, &form, 4);
            to += form.size;
        } while (from != end && static_cast<unsigned char>(*from) >= 0x80);
    }
    return to;
}

std::string cp874ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    appendCp874AsUtf8(text, bytes);
    return text;
}

std::optional<unsigned char> unicodeToCp874(char32_t character) noexcept
{
    if (character < 0x80)
        return static_cast<unsigned char>(character);
    if (character == kReplacementCharacter)
        return std::nullopt;
    if (character >= 0x0E01 && character <= 0x0E5B) {
        const auto byte = static_cast<unsigned char>(character - 0x0D60);
        if (kTable[byte] == character)
            return byte;
        return std::nullopt;
    }
    for (unsigned byte = 0x80; byte < 0xA1; ++byte)
        if (kTable[byte] == character)
            return static_cast<unsigned char>(byte);
    return std::nullopt;
}

} // namespace pimlai

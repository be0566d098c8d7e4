#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pimlai {

// What nextUtf8 gives for a bad sequence; shown as U+FFFD.
inline constexpr char32_t kBadSequence = 0xFFFFFFFF;

struct Utf8Step {
    char32_t character; // kBadSequence for a bad sequence
    std::size_t size; // bytes taken, at least 1
    bool cut; // a bad sequence only because the bytes end before it is complete
};

// Decodes the character at the front of bytes, which must not be empty.
//
// A report's writer pads its fields by characters, so one damaged character must show as exactly
// one U+FFFD, or every column after it on the line moves. A bad sequence is therefore:
//   - a lead byte (C0 to F7) and the continuation bytes (80 to BF) right after it, up to the
//     length its lead declares (C0 to DF two bytes, E0 to EF three, F0 to F7 four), when they are
//     no character: an overlong form, a surrogate, a value past U+10FFFF, or a character cut
//     short by another byte or by the end of the bytes. F5 to F7 lead four bytes as F0 to F4 do,
//     so a value past U+10FFFF is one bad sequence whatever its lead;
//   - up to three continuation bytes with no lead before them: the tail of a character whose
//     start was cut off by the end of the line before;
//   - F8 to FF, one byte each: they lead no form any writer uses.
// A bad sequence never takes a byte below 80 or a lead, so it never swallows the character
// after it. (Unicode's recommended "maximal subpart" rule shows E0 80 80, a surrogate or a
// cut-off tail as one U+FFFD per byte instead, and QString::fromUtf8 of Qt 6.4 even a cut
// character.)
inline Utf8Step nextUtf8(std::string_view bytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const unsigned b0 = p[0];
    if (b0 < 0x80)
        return { b0, 1, false };
    if (b0 > 0xF7)
        return { kBadSequence, 1, false };
    const std::size_t length = b0 < 0xC0 ? 3 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    std::size_t size = 1;
    while (size < length && size < n && (p[size] & 0xC0u) == 0x80)
        ++size;
    if (b0 < 0xC0)
        return { kBadSequence, size, false };
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (b0 < 0xC2 || b0 > 0xF4)
        high = 0; // never a character
    else if (b0 == 0xE0)
        low = 0xA0;
    else if (b0 == 0xED)
        high = 0x9F;
    else if (b0 == 0xF0)
        low = 0x90;
    else if (b0 == 0xF4)
        high = 0x8F;
    const bool startsCharacter = size < 2 ? high != 0 : p[1] >= low && p[1] <= high;
    if (size < length)
        return { kBadSequence, size, startsCharacter && size == n };
    if (!startsCharacter)
        return { kBadSequence, size, false };
    if (length == 2)
        return { ((b0 & 0x1Fu) << 6) | (p[1] & 0x3Fu), 2, false };
    if (length == 3)
        return { ((b0 & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu), 3, false };
    return { ((b0 & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu),
        4, false };
}

bool isValidUtf8(std::string_view bytes) noexcept;

// The text of UTF-8 bytes, one U+FFFD for each bad sequence (see nextUtf8).
std::u16string decodeUtf8(std::string_view bytes);

// The bytes themselves when they are valid UTF-8, else with each bad sequence replaced by the
// UTF-8 form of U+FFFD.
std::string repairUtf8(std::string_view bytes);

// Appends the UTF-8 form of a Unicode scalar value.
void appendUtf8(std::string& text, char32_t character);

} // namespace pimlai

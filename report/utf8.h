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

// Decodes the character at the front of bytes, which must not be empty. A bad sequence is the
// longest start of one that could still grow into a character (Unicode's "maximal subpart"), or a
// single byte when none could: so it stands for one U+FFFD and never swallows the characters
// after it, and a character cut short, by the end of a line or otherwise, still takes one column.
// (QString::fromUtf8 of Qt 6.4 shows a cut character as one U+FFFD per byte instead.)
inline Utf8Step nextUtf8(std::string_view bytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const unsigned b0 = p[0];
    if (b0 < 0x80)
        return { b0, 1, false };
    if (b0 < 0xC2 || b0 > 0xF4)
        return { kBadSequence, 1, false };
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (b0 == 0xE0)
        low = 0xA0;
    else if (b0 == 0xED)
        high = 0x9F;
    else if (b0 == 0xF0)
        low = 0x90;
    else if (b0 == 0xF4)
        high = 0x8F;
    if (n < 2)
        return { kBadSequence, 1, true };
    const unsigned b1 = p[1];
    if (b1 < low || b1 > high)
        return { kBadSequence, 1, false };
    if (b0 < 0xE0)
        return { ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu), 2, false };
    if (n < 3)
        return { kBadSequence, 2, true };
    const unsigned b2 = p[2];
    if ((b2 & 0xC0u) != 0x80)
        return { kBadSequence, 2, false };
    if (b0 < 0xF0)
        return { ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu), 3, false };
    if (n < 4)
        return { kBadSequence, 3, true };
    const unsigned b3 = p[3];
    if ((b3 & 0xC0u) != 0x80)
        return { kBadSequence, 3, false };
    return { ((b0 & 0x07u) << 18) | ((b1 & 0x3Fu) << 12) | ((b2 & 0x3Fu) << 6) | (b3 & 0x3Fu), 4,
        false };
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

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

namespace utf8_detail {

// For each first byte: the length of the form it leads and the range of the second byte that
// makes it a character, which leaves out overlong forms, surrogates and values past U+10FFFF
// (an empty range for C0, C1 and F5 to F7, whose forms are never a character). A continuation
// byte takes up to three of them, the tail of a character cut before them; F8 to FF take one.
// One look-up in place of a chain of tests keeps the bad bytes of a damaged line cheap.
struct LeadForm {
    unsigned char length;
    unsigned char low;
    unsigned char high;
};

constexpr LeadForm leadForm(unsigned b) noexcept
{
    if (b < 0x80)
        return { 1, 1, 0 };
    if (b < 0xC0)
        return { 3, 1, 0 };
    if (b < 0xC2)
        return { 2, 1, 0 };
    if (b < 0xE0)
        return { 2, 0x80, 0xBF };
    if (b < 0xF0)
        return { 3, static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
            static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF) };
    if (b < 0xF5)
        return { 4, static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
            static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF) };
    if (b < 0xF8)
        return { 4, 1, 0 };
    return { 1, 1, 0 };
}

inline constexpr auto kLeadForms = [] {
    struct Table {
        LeadForm form[256];
    } table {};
    for (unsigned b = 0; b < 256; ++b)
        table.form[b] = leadForm(b);
    return table;
}();

} // namespace utf8_detail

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
    const utf8_detail::LeadForm form = utf8_detail::kLeadForms.form[b0];
    std::size_t size = 1;
    while (size < form.length && size < n && (p[size] & 0xC0u) == 0x80)
        ++size;
    const bool second = size >= 2 && p[1] >= form.low && p[1] <= form.high;
    if (size == form.length && second) {
        if (size == 2)
            return { ((b0 & 0x1Fu) << 6) | (p[1] & 0x3Fu), 2, false };
        if (size == 3)
            return { ((b0 & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu), 3, false };
        return { ((b0 & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6)
                | (p[3] & 0x3Fu),
            4, false };
    }
    const bool cut
        = size == n && size < form.length && (size == 1 ? form.low <= form.high : second);
    return { kBadSequence, size, cut };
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

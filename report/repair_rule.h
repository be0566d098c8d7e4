#pragma once

// The Thai repair rule, in one place: which characters are marks, and how a line's marks are paid
// back as spaces at its gaps. Everything that repairs a line, counts its repaired columns or
// reads a window of it steps through this rule, in either encoding.

#include "utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pimlai {

// How many spaces in a row mark a gap between two columns. kCompensationNone is never reached,
// so nothing is inserted.
using CompensationWidth = int;
inline constexpr CompensationWidth kCompensationNone = -1;
inline constexpr CompensationWidth kCompensationDefault = 2;

// The TIS-620 bytes that take no column in a fixed-pitch Thai font: vowel signs above and below
// and tone marks (0xD1, 0xD4 to 0xDB, 0xE7 to 0xEE). This is the one list of marks; the
// characters and UTF-8 forms below are derived from it.
constexpr bool IsThaiMark(unsigned char byte) noexcept
{
    return byte == 0xD1 || (byte >= 0xD4 && byte <= 0xDB) || (byte >= 0xE7 && byte <= 0xEE);
}

// The characters of the marks of IsThaiMark: U+0E31, U+0E34 to U+0E3A and U+0E47 to U+0E4E.
// TIS-620 0xA1 to 0xFB are U+0E01 to U+0E5B in order; 0xDB, counted in code page 874 lines, has
// no character and so no place here.
constexpr bool IsThaiMarkCharacter(char32_t character) noexcept
{
    return character >= 0x0E01 && character <= 0x0E5B && character != 0x0E3B
        && IsThaiMark(static_cast<unsigned char>(character - 0x0E00 + 0xA0));
}

// A mark is drawn on the character before it. 0xDB has no character, so it is shown as a
// replacement that takes a column of its own, though the repair counts it.
constexpr bool takesNoColumn(unsigned char byte) noexcept
{
    return IsThaiMark(byte) && byte != 0xDB;
}

namespace repair_detail {

// The marks by the last six bits of their UTF-8 form E0 B8 xx (U+0E00 to U+0E3F) or E0 B9 xx
// (U+0E40 to U+0E7F).
constexpr std::array<std::uint64_t, 2> utf8MarkTails() noexcept
{
    std::array<std::uint64_t, 2> tails {};
    for (char32_t c = 0x0E00; c < 0x0E80; ++c)
        if (IsThaiMarkCharacter(c))
            tails[(c >> 6) & 1u] |= std::uint64_t { 1 } << (c & 0x3Fu);
    return tails;
}
inline constexpr std::array<std::uint64_t, 2> kUtf8MarkTails = utf8MarkTails();

} // namespace repair_detail

// True when E0 `second` `third`, a character of U+0E00 to U+0E7F (second B8 or B9, third a
// continuation byte), is a mark of IsThaiMarkCharacter. Only the low bit of second is looked at.
constexpr bool isThaiMarkUtf8(unsigned char second, unsigned char third) noexcept
{
    return ((repair_detail::kUtf8MarkTails[second & 1u] >> (third & 0x3Fu)) & 1u) != 0;
}

// Where the repair of a line stands between two of its characters: spaces in a row, and marks
// not yet paid for by a gap.
struct MarkDebt {
    int run = 0;
    std::size_t marks = 0;

    // A space: the spaces to insert before it, the marks paid out when it completes a gap of
    // `width` spaces.
    constexpr std::size_t space(CompensationWidth width) noexcept
    {
        if (++run != width)
            return 0;
        const std::size_t paid = marks;
        run = 0;
        marks = 0;
        return paid;
    }
    // Any character but a space.
    constexpr void other(bool mark) noexcept
    {
        run = 0;
        marks += mark ? 1u : 0u;
    }
};

// One character of a line as the repair and the screen see it.
struct RepairStep {
    std::size_t size = 1; // bytes
    bool space = false;
    bool mark = false;
    // Drawn on the character before it (see takesNoColumn), so it takes no screen cell.
    bool noColumn = false;
    // Columns of the decoded text: UTF-16 units, two for a character past U+FFFF.
    int units = 1;
};

// The code page 874 rule: one byte, one character.
struct Cp874Steps {
    static RepairStep step(std::string_view bytes) noexcept
    {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        return { 1, byte == ' ', IsThaiMark(byte), takesNoColumn(byte), 1 };
    }
};

// The UTF-8 rule: a character, or a bad sequence that shows as one U+FFFD (see nextUtf8).
struct Utf8Steps {
    static RepairStep step(std::string_view bytes) noexcept
    {
        const Utf8Step next = nextUtf8(bytes);
        const bool character = next.character != kBadSequence;
        const bool mark = character && IsThaiMarkCharacter(next.character);
        return { next.size, next.character == U' ', mark, mark,
            character && next.character >= 0x10000 ? 2 : 1 };
    }
};

// Walks the text bytes of a line (no control bytes) by the rule of Steps, from the state in
// `debt`, which it leaves where the text ends. For each character, `visit(inserted, bytes, step)`
// is told the spaces the repair puts before it and the character itself; it returns false to
// stop the walk there (the debt then stands before that character's spaces). Returns the bytes
// walked.
template <class Steps, class Visit>
std::size_t walkRepair(
    std::string_view text, CompensationWidth width, MarkDebt& debt, Visit&& visit)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const RepairStep step = Steps::step(text.substr(at));
        MarkDebt after = debt;
        std::size_t inserted = 0;
        if (step.space)
            inserted = after.space(width);
        else
            after.other(step.mark);
        if (!visit(inserted, text.substr(at, step.size), step))
            break;
        debt = after;
        at += step.size;
    }
    return at;
}

} // namespace pimlai

#pragma once

// How the search compares Thai text: the query and the report are both brought to one form, so
// that text stored in more than one way is found whichever way it was typed. Nothing shown
// changes; only the comparison does.
//
// - Sara am (U+0E33) is nikhahit (U+0E4D) and sara aa (U+0E32), so a tone mark typed before or
//   between them stands in the marks of the letter either way: น้ำ, นํ้า and น้ํา are one text.
//   In the query, a mark typed after a sara am (นำ้, a common slip) is taken as typed before it.
// - The marks on one letter (the marks of IsThaiMark) compare in any order.
// - Thai digits are ASCII digits.
// - Without match case, Latin A to Z are a to z; no other letter has case.

#include "repair_rule.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pimlai {

// A character as the search compares it: a code page 874 byte for ASCII and Thai (in either
// encoding), any other character above them.
using MatchUnit = std::uint32_t;
inline constexpr MatchUnit kBadUnit = 0xFFFFFFFF; // a bad UTF-8 sequence: matches nothing
inline constexpr MatchUnit kSaraAa = 0xD2;
inline constexpr MatchUnit kSaraAm = 0xD3;
inline constexpr MatchUnit kNikhahit = 0xED;

constexpr MatchUnit unitOfCp874(unsigned char byte, bool matchCase) noexcept
{
    if (byte >= 0xF0 && byte <= 0xF9)
        return static_cast<MatchUnit>('0' + (byte - 0xF0));
    if (!matchCase && byte >= 'A' && byte <= 'Z')
        return static_cast<MatchUnit>(byte + ('a' - 'A'));
    return byte;
}

constexpr MatchUnit unitOfCharacter(char32_t c, bool matchCase) noexcept
{
    if (c < 0x80)
        return unitOfCp874(static_cast<unsigned char>(c), matchCase);
    // U+0E3B has no code page 874 byte: 0xDB there is a mark with no character.
    if (c >= 0x0E01 && c <= 0x0E5B && c != 0x0E3B)
        return unitOfCp874(static_cast<unsigned char>(c - 0x0E00 + 0xA0), matchCase);
    return c == kBadSequence ? kBadUnit : 0x100 + static_cast<MatchUnit>(c);
}

constexpr bool isMarkUnit(MatchUnit unit) noexcept
{
    return unit < 0x100 && IsThaiMark(static_cast<unsigned char>(unit));
}

// A letter or any other character, or the marks on one letter in one order (by byte). A sara am
// gives a nikhahit to the marks before it and is then a sara aa.
struct MatchToken {
    static constexpr std::size_t kMaxMarks = 15;
    bool marks = false;
    MatchUnit unit = 0; // when not marks
    std::uint8_t count = 0;
    std::array<unsigned char, kMaxMarks> mark {};

    // Adds a mark; false when a letter bears more marks than any text has.
    bool add(MatchUnit m) noexcept
    {
        if (count == kMaxMarks)
            return false;
        unsigned char* end = mark.data() + count;
        unsigned char* at = end;
        while (at > mark.data() && at[-1] > m) {
            *at = at[-1];
            --at;
        }
        *at = static_cast<unsigned char>(m);
        ++count;
        return true;
    }
    bool sameAs(const MatchToken& other) const noexcept;
    // Marks: every mark of `part` is among these, as often.
    bool holds(const MatchToken& part) const noexcept;
    int nikhahits() const noexcept;
};

// The query in that form. The first and last tokens, when they are marks, match marks that hold
// them (the query "น้" finds the start of น้ำ); marks between letters match exactly.
class MatchForm {
public:
    MatchForm() = default;
    // The query's characters, already as units, as they were typed.
    explicit MatchForm(const std::vector<MatchUnit>& typed);

    const std::vector<MatchToken>& tokens() const noexcept { return tokens_; }
    bool empty() const noexcept { return tokens_.empty(); }
    // The tokens in one row of units, marks sorted, each sara am as nikhahit and sara aa.
    const std::vector<MatchUnit>& units() const noexcept { return units_; }
    // For the unit at index i: the fewest and most characters of a report a match holds before
    // that unit's character.
    std::size_t fewestBefore(std::size_t i) const noexcept;
    // The token the unit at index i belongs to.
    std::size_t tokenOf(std::size_t i) const noexcept { return tokenOfUnit_[i]; }
    std::size_t mostBefore(std::size_t i) const noexcept;
    // The other character a unit can be in a report: a sara aa or a nikhahit can be part of a
    // sara am, an ASCII digit a Thai one, a Latin letter the other case. The unit itself when
    // there is none.
    static MatchUnit otherForm(MatchUnit unit, bool matchCase) noexcept;

private:
    std::vector<MatchToken> tokens_;
    std::vector<MatchUnit> units_;
    // For each unit, the sara aa before it that may be half of a sara am in the report.
    std::vector<std::size_t> contractibleBefore_;
    std::vector<std::size_t> tokenOfUnit_;
};

} // namespace pimlai

#pragma once

#include <string>
#include <string_view>

namespace pimlai {

// How many spaces in a row mark a gap between two columns. kCompensationNone is never reached,
// so nothing is inserted.
using CompensationWidth = int;
inline constexpr CompensationWidth kCompensationNone = -1;
inline constexpr CompensationWidth kCompensationDefault = 2;

// The TIS-620 bytes that take no column in a fixed-pitch Thai font: vowel signs above and below
// and tone marks (0xD1, 0xD4 to 0xDB, 0xE7 to 0xEE).
bool IsThaiMark(unsigned char byte) noexcept;

// Restores the columns of a report line: the marks of each field are counted and, at the next
// gap of `width` spaces, that many spaces are added before the gap's last space. Only spaces
// are ever inserted.
std::string compensate(std::string_view line, CompensationWidth width);
// The same into out, whose room is used again from line to line.
void compensate(std::string_view line, CompensationWidth width, std::string& out);

} // namespace pimlai

#pragma once

#include <cstddef>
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

// compensate() for a line that arrives in pieces: feeding the pieces in order appends exactly
// what compensate() gives for the whole line. The view uses it to repair only the part of a long
// line that is in sight, carrying the state from a point met earlier.
class Compensator {
public:
    explicit Compensator(CompensationWidth width, int run = 0, std::size_t marks = 0) noexcept
        : width_(width)
        , run_(run)
        , marks_(marks)
    {
    }
    void feed(std::string_view piece, std::string& out);

    // Spaces in a row at the end of what was fed, and marks counted since the last insertion.
    int run() const noexcept { return run_; }
    std::size_t marks() const noexcept { return marks_; }

private:
    CompensationWidth width_;
    int run_;
    std::size_t marks_;
};

} // namespace pimlai

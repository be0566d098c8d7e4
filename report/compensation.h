#pragma once

#include "encoding.h"
#include "repair_rule.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pimlai {

// Restores the columns of a report line: the marks of each field are counted and, at the next
// gap of `width` spaces, that many spaces are added before the gap's last space. Only spaces
// are ever inserted.
std::string compensate(std::string_view line, CompensationWidth width);
// The same into out, whose room is used again from line to line.
void compensate(std::string_view line, CompensationWidth width, std::string& out);

// compensate for a line of UTF-8 text: it counts the characters of IsThaiMarkCharacter as marks.
// Spaces are only ever inserted before a space, never inside a character, and bad sequences are
// neither marks nor spaces, so they come out as they went in.
std::string compensateUtf8(std::string_view line, CompensationWidth width);
// The same into out, whose room is used again from line to line.
void compensateUtf8(std::string_view line, CompensationWidth width, std::string& out);

// Where byte `column` of a line stands once the line is compensated: its own index plus the
// spaces inserted before it. A column at or past the end of the line maps to the end of the
// compensated line. A span of bytes [first, last] covers the compensated columns
// compensatedColumn(first) up to compensatedColumn(last), the inserted spaces within included.
std::size_t compensatedColumn(std::string_view line, std::size_t column, CompensationWidth width);
// compensate() for a line that arrives in pieces: feeding the pieces in order appends exactly
// what compensate() gives for the whole line. The view uses it to repair only the part of a long
// line that is in sight, carrying the state from a point met earlier.
class Compensator {
public:
    explicit Compensator(CompensationWidth width, MarkDebt debt = {}) noexcept
        : width_(width)
        , debt_(debt)
    {
    }
    void feed(std::string_view piece, std::string& out);

    // Where the repair stands at the end of what was fed.
    MarkDebt debt() const noexcept { return debt_; }

private:
    CompensationWidth width_;
    MarkDebt debt_;
};

// compensate() or compensateUtf8() for a line that arrives in parts, each cut where
// linePartEnd() allows: the parts' results, in order, are the whole line's.
class LineCompensator {
public:
    LineCompensator(CompensationWidth width, ReportEncoding encoding) noexcept
        : width_(width)
        , encoding_(encoding)
    {
    }
    // The repaired part into out, which it replaces.
    void feed(std::string_view part, std::string& out);

private:
    CompensationWidth width_;
    ReportEncoding encoding_;
    MarkDebt debt_;
};

// Where the first part of bytes, the start of a line in the given encoding, may end so that the
// part is read, repaired and decoded as that stretch of the whole line is: never inside a
// character or inside a bad sequence that more bytes could make longer. The rest belongs with
// what follows.
std::size_t linePartEnd(std::string_view bytes, ReportEncoding encoding) noexcept;

} // namespace pimlai

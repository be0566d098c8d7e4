#pragma once

#include "compensation.h"
#include "cp874.h"
#include "encoding.h"
#include "utf8.h"

#include <string>
#include <string_view>

namespace pimlai {

// A report line (bytes of 0x20 and up, as ReadPageLine gives them) handled in the report's
// encoding: one call for each use, so that the view, printing and the tools need no branch of
// their own. Code page 874 lines take the same code, at the same speed, as before UTF-8 reports.

// The line with its columns repaired (compensate or compensateUtf8).
inline std::string compensateLine(
    std::string_view line, CompensationWidth width, ReportEncoding encoding)
{
    return encoding == ReportEncoding::Utf8 ? compensateUtf8(line, width) : compensate(line, width);
}

// The same into out, whose room is used again from line to line.
inline void compensateLine(
    std::string_view line, CompensationWidth width, ReportEncoding encoding, std::string& out)
{
    if (encoding == ReportEncoding::Utf8)
        compensateUtf8(line, width, out);
    else
        compensate(line, width, out);
}

// The line's text as UTF-16, one character per column; a bad UTF-8 sequence shows as U+FFFD.
inline std::u16string decodeLine(std::string_view line, ReportEncoding encoding)
{
    return encoding == ReportEncoding::Utf8 ? decodeUtf8(line) : decodeCp874(line);
}

// The line's text as UTF-8, the same characters as decodeLine.
inline std::string lineToUtf8(std::string_view line, ReportEncoding encoding)
{
    return encoding == ReportEncoding::Utf8 ? repairUtf8(line) : cp874ToUtf8(line);
}

} // namespace pimlai

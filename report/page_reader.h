#pragma once

#include "report_file.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pimlai {

inline constexpr unsigned char kLineFeed = 0x0A;
inline constexpr unsigned char kFormFeed = 0x0C;

// Reads the next line of the current page: bytes up to a line feed, a form feed or the end of
// the file. Bytes below 0x20 never enter the line (so CR LF and LF both end lines and tabs
// vanish); bytes 0x20 to 0xFF are kept as they are.
//
// lastByte is the caller's state across the lines of a page (and the pages of a print job): it
// receives every byte actually read, so after the call it is a line feed (more lines may follow),
// a form feed (the page ends) or, with file.eof(), the report ends. At the end of the file
// nothing is read and lastByte keeps its value.
std::string ReadPageLine(ReportFile& file, unsigned char& lastByte);
// The same into line, whose room is used again from line to line.
void readPageLineFrom(ReportFile& file, unsigned char& lastByte, std::string& line);
// Appends the line's next text bytes to line, stopping once line holds `most` bytes. Returns true
// when the line has ended (lastByte as for ReadPageLine), false when more of it follows: the
// next call goes on from there. A line of hundreds of megabytes is read this way, a part at a
// time, instead of whole.
bool appendPageLine(ReportFile& file, unsigned char& lastByte, std::string& line, std::size_t most);
// ReadPageLine for a line that may be too long to hold: false when only its first `most` bytes
// are in line, the rest to be read with appendPageLine.
inline bool readPageLinePart(
    ReportFile& file, unsigned char& lastByte, std::string& line, std::size_t most)
{
    const std::string_view ahead = file.buffered();
    line.clear();
    if (!ahead.empty() && (ahead[0] == kLineFeed || ahead[0] == kFormFeed)) {
        lastByte = static_cast<unsigned char>(ahead[0]);
        file.consume(1);
        return true;
    }
    return appendPageLine(file, lastByte, line, most);
}
inline void ReadPageLine(ReportFile& file, unsigned char& lastByte, std::string& line)
{
    // An empty line, or a page that is a bare form feed, the short way: long reports hold
    // millions of them.
    const std::string_view ahead = file.buffered();
    if (!ahead.empty() && (ahead[0] == kLineFeed || ahead[0] == kFormFeed)) {
        line.clear();
        lastByte = static_cast<unsigned char>(ahead[0]);
        file.consume(1);
        return;
    }
    readPageLineFrom(file, lastByte, line);
}

// True when the line just read by ReadPageLine was the last of its page.
inline bool pageEnded(ReportFile& file, unsigned char lastByte)
{
    return lastByte == kFormFeed || file.eof();
}

} // namespace pimlai

#pragma once

#include "report_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pimlai {

// Appends the text bytes of raw line bytes: everything from 0x20 up; control bytes (the line's
// ending, carriage returns, tabs) never show.
void appendTextBytes(std::string_view raw, std::string& out);

// The text bytes of the line whose bytes lie in [begin, end), reading at most maxRawBytes of
// them. Only that span is read: a file that has shrunk under the caller gives what is still
// there, never bytes of another line.
std::string readLineText(
    ReportFile& file, ByteOffset begin, ByteOffset end, std::size_t maxRawBytes = SIZE_MAX);

// Reads the bytes of [begin, end) as they are; fewer when the file ends first.
std::string readSpan(ReportFile& file, ByteOffset begin, ByteOffset end);

} // namespace pimlai

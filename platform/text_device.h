#pragma once

#include <string_view>

namespace pimlai {

// A text-only view of a printer: lines of code page 874 bytes, each followed by a line end. A
// form feed byte in the text starts a new sheet. The print job writes to this, so a recording
// device can stand in for a printer.
class TextDevice {
public:
    virtual ~TextDevice() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void writeLineEnd() = 0;
    // A line and its line end, as write and writeLineEnd do; one call for the many short lines
    // of a long job.
    virtual void writeLine(std::string_view bytes)
    {
        write(bytes);
        writeLineEnd();
    }
};

} // namespace pimlai

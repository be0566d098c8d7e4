#pragma once

#include "report/encoding.h"

#include <string_view>

namespace pimlai {

// A text-only view of a printer: lines of text bytes in the report's encoding, each followed by
// a line end. A form feed byte in the text starts a new sheet. The print job writes to this, so
// a recording device can stand in for a printer.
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

    // How the bytes written are read: the print job sets it before the first line.
    void setEncoding(ReportEncoding encoding) noexcept { encoding_ = encoding; }
    ReportEncoding encoding() const noexcept { return encoding_; }

private:
    ReportEncoding encoding_ = ReportEncoding::Cp874;
};

} // namespace pimlai

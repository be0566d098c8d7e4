#pragma once

#include "platform/text_device.h"

#include <memory>
#include <string>
#include <string_view>

namespace pimlai {

// The printer's text stream made readable: code page 874 decoded to UTF-8 with the screen's table
// and "\n" line ends, written to a file descriptor (standard output for pipes). Output is
// buffered; every write failure throws IoError naming the output.
class TextOutput final : public TextDevice {
public:
    TextOutput(int fd, std::string name);
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    void write(std::string_view bytes) override;
    void writeLineEnd() override;
    void writeLine(std::string_view bytes) override;
    // Writes out what is buffered. Call it at the end: the destructor does not, so a failure
    // cannot pass unnoticed.
    void flush();

private:
    void append(std::string_view bytes);
    void flushIfFull();

    int fd_;
    std::string name_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

} // namespace pimlai

#pragma once

#include "platform/text_device.h"

#include <QIODevice>

#include <memory>
#include <string>
#include <string_view>

namespace pimlai {

// The printer's text stream made readable: code page 874 decoded to UTF-8 with the screen's table,
// UTF-8 passed on with each bad sequence as U+FFFD, and "\n" line ends, written to a file
// descriptor (standard output for pipes) or to a device (a file saved whole). Output is buffered;
// every write failure throws IoError naming the output.
class TextOutput final : public TextDevice {
public:
    TextOutput(int fd, std::string name);
    TextOutput(QIODevice& device, std::string name);
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    void write(std::string_view bytes) override;
    void writeLineEnd() override;
    void writeLine(std::string_view bytes) override
    {
        // Most lines are short and fit in what is left of the buffer; empty ones are common.
        if (encoding() == ReportEncoding::Utf8) {
            writeUtf8Line(bytes);
        } else if (bytes.empty()) {
            buffer_[used_++] = '\n';
        } else if (bytes.size() <= (kBufferSize - used_ - 1) / 3) {
            char* out = buffer_.get() + used_;
            for (const char c : bytes)
                out = putUtf8(out, static_cast<unsigned char>(c));
            *out++ = '\n';
            used_ = static_cast<std::size_t>(out - buffer_.get());
        } else {
            writeLongLine(bytes);
        }
        if (used_ >= kFlushSize)
            flush();
    }
    // Writes out what is buffered. Call it at the end: the destructor does not, so a failure
    // cannot pass unnoticed.
    void flush();

private:
    static constexpr std::size_t kBufferSize = 128 * 1024;
    // Written out once this much is buffered, so every call starts with room to spare.
    static constexpr std::size_t kFlushSize = kBufferSize / 2;

    static char* putUtf8(char* out, unsigned char byte) noexcept
    {
        if (byte < 0x80) {
            *out++ = static_cast<char>(byte);
            return out;
        }
        return putThaiUtf8(out, byte);
    }
    static char* putThaiUtf8(char* out, unsigned char byte) noexcept;
    void append(std::string_view bytes);
    void writeLongLine(std::string_view bytes);
    void writeUtf8Line(std::string_view bytes);
    // Copies bytes that need no decoding.
    void appendAsIs(std::string_view bytes);
    // UTF-8 with each bad sequence replaced by U+FFFD.
    void appendRepaired(std::string_view bytes);
    void flushIfFull();

    int fd_ = -1;
    QIODevice* device_ = nullptr;
    std::string name_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

} // namespace pimlai

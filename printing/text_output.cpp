/*
 * Gathers report text in one buffer, turning code page 874 into UTF-8 or repairing damaged UTF-8,
 * and sends it in blocks to a file descriptor or a QIODevice. The append methods flush when room
 * runs short and leave a byte free after the text they add, so that a line end can follow it
 * without a check of its own.
 */
#include "text_output.h"

#include "report/cp874.h"
#include "report/io_error.h"
#include "report/utf8.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace pimlai {

namespace {

// A byte of code page 874 takes at most three bytes of UTF-8.
constexpr std::size_t kMaxUtf8PerByte = 3;
// Room kept for the line end after the text.
constexpr std::size_t kLineEndRoom = 1;

} // namespace

// For bytes outside ASCII, whose characters take two or three bytes of UTF-8: 0xA1 is U+0E01 and
// becomes E0 B8 81. out needs room for three bytes; the place after the last one written is
// returned.
char* TextOutput::putThaiUtf8(char* out, unsigned char byte) noexcept
{
    const char16_t u = cp874ToUnicode(byte);
    if (u < 0x800) {
        *out++ = static_cast<char>(0xC0 | (u >> 6));
    } else {
        *out++ = static_cast<char>(0xE0 | (u >> 12));
        *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (u & 0x3F));
    return out;
}

TextOutput::TextOutput(int fd, std::string name)
    : fd_(fd)
    , name_(std::move(name))
    , buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize))
{
}

// The device is kept by pointer, so it must outlive this object.
TextOutput::TextOutput(QIODevice& device, std::string name)
    : device_(&device)
    , name_(std::move(name))
    , buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize))
{
}

inline void TextOutput::flushIfFull()
{
    if (used_ >= kFlushSize)
        flush();
}

void TextOutput::append(std::string_view bytes)
{
    while (!bytes.empty()) {
        // At least four free bytes make room below one or more, so each turn moves on. With 10
        // free, room is (10 - 1) / 3 = 3 bytes, which become at most 9, and one is left.
        if (kBufferSize - used_ < kMaxUtf8PerByte + kLineEndRoom)
            flush();
        // As much as surely fits; a line longer than the buffer goes out in parts.
        const std::size_t room = (kBufferSize - used_ - kLineEndRoom) / kMaxUtf8PerByte;
        const std::size_t n = std::min(room, bytes.size());
        char* out = buffer_.get() + used_;
        for (std::size_t i = 0; i < n; ++i)
            out = putUtf8(out, static_cast<unsigned char>(bytes[i]));
        used_ = static_cast<std::size_t>(out - buffer_.get());
        bytes.remove_prefix(n);
    }
}

void TextOutput::appendAsIs(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (kBufferSize - used_ <= kLineEndRoom)
            flush();
        const std::size_t n = std::min(kBufferSize - used_ - kLineEndRoom, bytes.size());
        std::memcpy(buffer_.get() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

// Each call is judged alone, so bytes must not end inside a character: the cut character would be
// taken for damage.
void TextOutput::appendRepaired(std::string_view bytes)
{
    // Nearly every line is valid; only a damaged one is copied to be repaired.
    if (isValidUtf8(bytes))
        appendAsIs(bytes);
    else
        appendAsIs(repairUtf8(bytes));
}

void TextOutput::writeUtf8Line(std::string_view bytes)
{
    appendRepaired(bytes);
    buffer_[used_++] = '\n';
}

void TextOutput::write(std::string_view bytes)
{
    if (encoding() == ReportEncoding::Utf8)
        appendRepaired(bytes);
    else
        append(bytes);
    flushIfFull();
}

void TextOutput::writeLineEnd()
{
    buffer_[used_++] = '\n';
    flushIfFull();
}

void TextOutput::writeLongLine(std::string_view bytes)
{
    append(bytes);
    buffer_[used_++] = '\n';
}

void TextOutput::flush()
{
    if (device_) {
        const auto size = static_cast<qint64>(used_);
        // Emptied before the write, so a block that failed is not sent again by a later flush.
        used_ = 0;
        if (size > 0 && device_->write(buffer_.get(), size) != size)
            throw IoError(name_, device_->errorString().toStdString());
        return;
    }
    std::size_t done = 0;
    while (done < used_) {
        // write() may take only part of the block; the loop goes on from where it stopped.
        const ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            used_ = 0;
            throw IoError::fromErrno(name_, error);
        }
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
}

} // namespace pimlai

/*
 * Decodes code page 874 text to UTF-8 into a buffer and writes it to a descriptor once 64 KiB have
 * gathered; the rest waits for flush().
 */
#include "text_output.h"

#include "report/cp874.h"
#include "report/io_error.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace pimlai {

namespace {
constexpr std::size_t kFlushSize = 64 * 1024;
}

TextOutput::TextOutput(int fd, std::string name)
    : fd_(fd)
    , name_(std::move(name))
{
}

void TextOutput::write(std::string_view bytes)
{
    buffer_ += cp874ToUtf8(bytes);
    flushIfFull();
}

void TextOutput::writeLineEnd()
{
    buffer_.push_back('\n');
    flushIfFull();
}

void TextOutput::flushIfFull()
{
    if (buffer_.size() >= kFlushSize)
        flush();
}

void TextOutput::flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        // May take only part of the bytes, so done advances by what was taken.
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved before clear() could change errno. Dropping the buffer keeps a later flush()
            // from repeating it.
            const int error = errno;
            buffer_.clear();
            throw IoError::fromErrno(name_, error);
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

} // namespace pimlai

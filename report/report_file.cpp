#include "report_file.h"

#include "io_error.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace pimlai {

namespace {
constexpr std::size_t kReadBufferSize = 64 * 1024;
}

ReportFile::ReportFile(std::string path)
    : path_(std::move(path))
{
    do {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throw IoError::fromErrno(path_, errno);
}

ReportFile::~ReportFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ReportFile::seek(ByteOffset offset)
{
    if (offset < 0)
        throw IoError(path_, "invalid file position");
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        throw IoError::fromErrno(path_, errno);
    begin_ = end_ = 0;
}

bool ReportFile::eof()
{
    return buffered().empty();
}

std::string_view ReportFile::buffered()
{
    if (begin_ == end_) {
        // Allocated on the first read only, and left uninitialised: read() fills what is used.
        if (!buffer_)
            buffer_ = std::make_unique_for_overwrite<char[]>(kReadBufferSize);
        begin_ = 0;
        end_ = readRaw(buffer_.get(), kReadBufferSize);
    }
    return { buffer_.get() + begin_, end_ - begin_ };
}

std::size_t ReportFile::readRaw(char* data, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd_, data, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw IoError::fromErrno(path_, errno);
    }
}

} // namespace pimlai

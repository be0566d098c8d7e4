#include "report_file.h"

#include "io_error.h"
#include "utf16_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pimlai {

namespace {
constexpr std::size_t kReadBufferSize = 64 * 1024;

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<ByteOffset>(st.st_size);
    id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000
        + static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return id;
}

} // namespace

FileIdentity fileIdentity(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        throw IoError::fromErrno(path, errno);
    return identityOf(st);
}

FileIdentity fileIdentity(const std::string& path, int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        throw IoError::fromErrno(path, errno);
    return identityOf(st);
}

ReportFile::ReportFile(std::string path)
    : path_(std::move(path))
{
    // Opened without blocking so that a FIFO with no writer cannot hang the open; the file type
    // is checked on the open descriptor, so nothing can swap the file in between.
    do {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throw IoError::fromErrno(path_, errno);
    struct stat st { };
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        ::close(fd_);
        throw IoError::fromErrno(path_, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw S_ISDIR(st.st_mode) ? IoError::fromErrno(path_, EISDIR)
                                  : IoError(path_, "not a regular file");
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    try {
        copy_ = utf16CopyFor(path_, fd_);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    readFd_ = copy_ ? copy_->fd() : fd_;
}

FileIdentity ReportFile::identity() const
{
    return fileIdentity(path_, fd_);
}

std::optional<Utf16Order> ReportFile::utf16Order() const noexcept
{
    if (copy_)
        return copy_->order();
    return std::nullopt;
}

ReportFile::~ReportFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ReportFile::expectIdentity(const FileIdentity& identity)
{
    expected_ = identity;
    checkIdentity();
}

void ReportFile::checkIdentity() const
{
    if (!expected_)
        return;
    if (identity() != *expected_)
        throw ReportChanged(path_);
    // A report replaced by rename leaves the open file as it was: the name has to lead to it
    // still, or what is printed is no longer the report of that name.
    struct stat st { };
    if (::stat(path_.c_str(), &st) != 0
        || static_cast<std::uint64_t>(st.st_dev) != expected_->device
        || static_cast<std::uint64_t>(st.st_ino) != expected_->inode)
        throw ReportChanged(path_);
}

void ReportFile::seek(ByteOffset offset)
{
    if (offset < 0)
        throw IoError(path_, "invalid file position");
    if (offset >= bufferStart_ && offset - bufferStart_ <= static_cast<ByteOffset>(end_)) {
        begin_ = static_cast<std::size_t>(offset - bufferStart_);
        return;
    }
    readPosition_ = offset;
    bufferStart_ = offset;
    begin_ = end_ = 0;
}

ByteOffset ReportFile::size() const
{
    struct stat st { };
    if (::fstat(readFd_, &st) != 0)
        throw IoError::fromErrno(path_, errno);
    return static_cast<ByteOffset>(st.st_size);
}

void ReportFile::refill()
{
    // Allocated on the first read only, and left uninitialised: read() fills what is used.
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<char[]>(kReadBufferSize);
    bufferStart_ += static_cast<ByteOffset>(end_);
    begin_ = end_ = 0;
    end_ = readFile(buffer_.get(), kReadBufferSize);
}

std::size_t ReportFile::readRaw(char* data, std::size_t size)
{
    // From the current position: a seek inside the buffer leaves the read position at the
    // buffer's end, so what is buffered from here on is handed out first.
    std::size_t n = std::min(size, end_ - begin_);
    if (n > 0) {
        std::memcpy(data, buffer_.get() + begin_, n);
        begin_ += n;
        if (n == size)
            return n;
    }
    const std::size_t more = readFile(data + n, size - n);
    bufferStart_ += static_cast<ByteOffset>(end_ + more);
    begin_ = end_ = 0;
    return n + more;
}

std::size_t ReportFile::readFile(char* data, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::pread(readFd_, data, size, static_cast<off_t>(readPosition_));
        if (n >= 0) {
            readPosition_ += static_cast<ByteOffset>(n);
            // Checked after the read: if the file was still the one expected then, so were the
            // bytes just read.
            checkIdentity();
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR)
            throw IoError::fromErrno(path_, errno);
    }
}

ReportChanged::ReportChanged(std::string fileName)
    : IoError(std::move(fileName), "report changed while printing")
{
}

} // namespace pimlai

#include "print_spool.h"

#include "platform/printer_error.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pimlai {

namespace {

// Big enough that the writer's many small pieces cost few system calls.
constexpr std::size_t kBufferSize = 256 * 1024;
// As many links as the kernel itself follows in one name.
constexpr int kMaxLinks = 40;
constexpr int kMaxAttempts = 100;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The name the path finally stands for once every symbolic link in its last part is followed.
// The file need not exist: a dangling link names where the file is to be made.
std::string followLinks(std::string path, int& error)
{
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat st { };
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof link) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        const std::string next(link, static_cast<std::size_t>(n));
        path = next.front() == '/' ? next : folderOf(path) + '/' + next;
    }
    error = ELOOP;
    return {};
}

// A short name of our own beside the target: a target name near the file system's limit leaves
// no room for anything added to it.
std::string temporaryName(const std::string& folder, int attempt)
{
    return folder + "/.pimlai-" + std::to_string(::getpid()) + '-' + std::to_string(attempt);
}

} // namespace

PrintSpool::PrintSpool(Kind kind, QString label)
    : kind_(kind)
    , label_(std::move(label))
{
    QIODevice::open(QIODevice::WriteOnly);
}

PrintSpool::~PrintSpool()
{
    discard();
}

std::unique_ptr<PrintSpool> PrintSpool::toFile(
    const std::string& target, const QString& label, const std::function<bool()>& stop)
{
    std::unique_ptr<PrintSpool> spool(new PrintSpool(Kind::File, label));
    spool->stop_ = stop;
    struct stat st { };
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            spool->fail(EISDIR);
        if (!S_ISREG(st.st_mode)) {
            // A device or a FIFO cannot be replaced by a file; it takes the document as it comes.
            spool->kind_ = Kind::Stream;
            for (;;) {
                spool->fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
                if (spool->fd_ >= 0)
                    return spool;
                // A FIFO blocks the open until a reader comes; an interrupt must still stop it.
                if (errno != EINTR)
                    spool->fail(errno);
                if (stop && stop())
                    throw PrintStopped();
            }
        }
    } else if (errno != ENOENT) {
        spool->fail(errno);
    }
    int error = 0;
    spool->target_ = followLinks(target, error);
    if (error != 0)
        spool->fail(error);
    spool->openTemporary(folderOf(spool->target_));
    return spool;
}

std::unique_ptr<PrintSpool> PrintSpool::toStream(int fd, const QString& label)
{
    std::unique_ptr<PrintSpool> spool(new PrintSpool(Kind::Stream, label));
    spool->fd_ = fd;
    spool->ownsFd_ = false;
    return spool;
}

std::unique_ptr<PrintSpool> PrintSpool::forQueue(const QString& label)
{
    std::unique_ptr<PrintSpool> spool(new PrintSpool(Kind::Queue, label));
    spool->openTemporary(QFile::encodeName(QDir::tempPath()).toStdString());
    return spool;
}

void PrintSpool::openTemporary(const std::string& folder)
{
    // Nameless until it is complete, so nothing is left behind by a run that is killed.
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0)
        return;
    // File systems without nameless files answer one of these.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        fail(errno);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::string name = temporaryName(folder, attempt);
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = name;
            return;
        }
        if (errno != EEXIST)
            fail(errno);
    }
    fail(EEXIST);
}

void PrintSpool::fail(int error) const
{
    throw PrinterError(QCoreApplication::translate("PrintSpool", "Cannot write to %1: %2")
                           .arg(label_, QString::fromLocal8Bit(std::strerror(error)))
                           .toStdString());
}

qint64 PrintSpool::readData(char*, qint64)
{
    return -1;
}

qint64 PrintSpool::writeData(const char* data, qint64 size)
{
    if (discarded_ || stopped_ || error_ != 0)
        return -1;
    if (stop_ && stop_()) {
        stopped_ = true;
        buffer_.clear();
        return -1;
    }
    buffer_.append(data, static_cast<std::size_t>(size));
    if (buffer_.size() >= kBufferSize && !flushBuffer())
        return -1;
    return size;
}

bool PrintSpool::flushBuffer()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            // A reader that does not read (a FIFO) must not keep an interrupt waiting.
            if (stop_ && stop_()) {
                stopped_ = true;
                buffer_.clear();
                return false;
            }
            continue;
        }
        error_ = n < 0 ? errno : ENOSPC;
        buffer_.clear();
        return false;
    }
    buffer_.clear();
    return true;
}

void PrintSpool::checkWritten() const
{
    if (stopped_)
        throw PrintStopped();
    if (error_ != 0)
        fail(error_);
}

void PrintSpool::commit()
{
    if (discarded_ || stopped_)
        throw PrintStopped();
    checkWritten();
    if (!flushBuffer()) {
        if (stopped_)
            throw PrintStopped();
        fail(error_);
    }
    if (kind_ == Kind::Stream) {
        if (ownsFd_) {
            const int fd = std::exchange(fd_, -1);
            if (::close(fd) != 0 && errno != EINTR)
                fail(errno);
        }
        return;
    }
    if (::fsync(fd_) != 0)
        fail(errno);
    if (kind_ == Kind::Queue)
        return;

    const std::string folder = folderOf(target_);
    if (temporary_.empty()) {
        // The complete file gets a name, then takes the target's in one step.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; temporary_.empty(); ++attempt) {
            const std::string name = temporaryName(folder, attempt);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                temporary_ = name;
            else if (errno != EEXIST || attempt + 1 >= kMaxAttempts)
                fail(errno);
        }
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        fail(errno);
    temporary_.clear();
    // The rename itself reaches the disk with the folder; a folder that cannot be synced still
    // holds the complete file.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string PrintSpool::documentPath() const
{
    if (!temporary_.empty())
        return temporary_;
    return "/proc/self/fd/" + std::to_string(fd_);
}

void PrintSpool::closeFd() noexcept
{
    if (fd_ >= 0 && ownsFd_)
        ::close(fd_);
    fd_ = -1;
}

void PrintSpool::discard() noexcept
{
    discarded_ = true;
    buffer_.clear();
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    closeFd();
}

} // namespace pimlai

#include "print_spool.h"

#include "platform/printer_error.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace pimlai {

namespace {

// Big enough that the writer's many small pieces cost few system calls.
constexpr std::size_t kBufferSize = 256 * 1024;
// A file is handed to the disk in steps of this size while it is written, so that the sync at
// the end finds little left to do instead of the whole document.
constexpr off_t kWritebackStep = 8 * 1024 * 1024;
// As many links as the kernel itself follows in one name.
constexpr int kMaxLinks = 40;
// How often a FIFO is tried again for a reader: a stop is heard within this time.
constexpr long kReaderWaitNs = 20'000'000;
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

// The descriptor a name stands for: /dev/stdout and the like, /dev/fd/N and /proc/self/fd/N.
// Such a name leads to whatever the descriptor was opened on, a file included, and writing to it
// means writing to that descriptor, at its offset and in its mode (appending or not).
std::optional<int> descriptorNamed(const std::string& path)
{
    if (path == "/dev/stdin")
        return 0;
    if (path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& folder : { std::string("/dev/fd/"), std::string("/proc/self/fd/"),
             std::string("/proc/thread-self/fd/"), own }) {
        if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
            continue;
        const std::string number = path.substr(folder.size());
        if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(number);
    }
    return std::nullopt;
}

// The name the path finally stands for once every symbolic link in its last part is followed.
// The file need not exist: a dangling link names where the file is to be made. Following stops
// at a name that stands for a descriptor, which is given in fd.
std::string followLinks(std::string path, int& error, std::optional<int>& fd)
{
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        fd = descriptorNamed(path);
        if (fd)
            return path;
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

// Gives the new file what the one it replaces had: owner and group (where this process may),
// mode, and extended attributes (POSIX ACLs among them) where the file system keeps them. The
// owner comes first, since changing it clears the set-user-ID bits.
void keepAttributes(int fd, const std::string& old, const struct stat& st)
{
    const bool groupKept = ::fchown(fd, st.st_uid, st.st_gid) == 0
        || ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0;
    // What the old file let its group do must not pass to another group: the new file is then
    // for its owner (and the users an ACL names) only.
    (void)::fchmod(fd, st.st_mode & (groupKept ? 07777 : 07707));
    const ssize_t size = ::listxattr(old.c_str(), nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t listed = ::listxattr(old.c_str(), names.data(), names.size());
    if (listed <= 0)
        return;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        // An access ACL holds the group's permissions too.
        if (!groupKept && std::strcmp(name, "system.posix_acl_access") == 0)
            continue;
        const ssize_t length = ::getxattr(old.c_str(), name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(static_cast<std::size_t>(length));
        const ssize_t got = ::getxattr(old.c_str(), name, value.data(), value.size());
        // One the file system or this process may not set (security.*, trusted.*) is left out.
        if (got >= 0)
            (void)::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0);
    }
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
    return openFile(target, label, stop, false);
}

std::unique_ptr<PrintSpool> PrintSpool::toRegularFile(
    const std::string& target, const QString& label)
{
    return openFile(target, label, {}, true);
}

std::unique_ptr<PrintSpool> PrintSpool::openFile(const std::string& target, const QString& label,
    const std::function<bool()>& stop, bool regularOnly)
{
    std::unique_ptr<PrintSpool> spool(new PrintSpool(Kind::File, label));
    spool->stop_ = stop;
    int error = 0;
    std::optional<int> fd;
    spool->target_ = followLinks(target, error, fd);
    if (error != 0)
        spool->fail(error);
    if (fd && regularOnly)
        spool->fail(EINVAL);
    if (fd) {
        // Not the file the descriptor is open on, which would lose what is before and after the
        // document there, but the descriptor itself, as for "-".
        const int flags = ::fcntl(*fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
            spool->fail(EBADF);
        spool->kind_ = Kind::Stream;
        spool->fd_ = *fd;
        spool->ownsFd_ = false;
        return spool;
    }
    struct stat st { };
    if (::stat(spool->target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            spool->fail(EISDIR);
        if (!S_ISREG(st.st_mode) && regularOnly)
            spool->fail(EINVAL);
        if (!S_ISREG(st.st_mode)) {
            // A device or a FIFO cannot be replaced by a file; it takes the document as it comes.
            spool->kind_ = Kind::Stream;
            // A FIFO without a reader would block the open until one comes, deaf to a stop
            // asked from another thread: it is tried without blocking until a reader is there.
            const bool fifo = S_ISFIFO(st.st_mode);
            for (;;) {
                spool->fd_ = ::open(
                    spool->target_.c_str(), O_WRONLY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
                if (spool->fd_ >= 0) {
                    if (fifo)
                        ::fcntl(spool->fd_, F_SETFL, ::fcntl(spool->fd_, F_GETFL) & ~O_NONBLOCK);
                    return spool;
                }
                if (errno != EINTR && !(fifo && errno == ENXIO))
                    spool->fail(errno);
                if (stop && stop())
                    throw PrintStopped();
                if (fifo) {
                    const timespec wait { 0, kReaderWaitNs };
                    ::nanosleep(&wait, nullptr);
                }
            }
        }
        // Until it has the old file's mode, the new one is for nobody else to read.
        spool->openTemporary(folderOf(spool->target_), 0600);
        keepAttributes(spool->fd_, spool->target_, st);
        return spool;
    }
    if (errno != ENOENT)
        spool->fail(errno);
    spool->openTemporary(folderOf(spool->target_), 0666);
    return spool;
}

std::unique_ptr<PrintSpool> PrintSpool::toStream(int fd, const QString& label)
{
    std::unique_ptr<PrintSpool> spool(new PrintSpool(Kind::Stream, label));
    spool->fd_ = fd;
    spool->ownsFd_ = false;
    return spool;
}

std::unique_ptr<PrintSpool> PrintSpool::forQueue(const QString& label, const std::string& folder)
{
    std::unique_ptr<PrintSpool> spool(new PrintSpool(Kind::Queue, label));
    // Beside a file target, where others may list the folder, a named temporary file (on file
    // systems without nameless ones) is for nobody else to read.
    if (folder.empty())
        spool->openTemporary(QFile::encodeName(QDir::tempPath()).toStdString(), 0666);
    else
        spool->openTemporary(folder, 0600);
    return spool;
}

std::string PrintSpool::workFolder() const
{
    if (kind_ == Kind::File)
        return folderOf(target_);
    return QFile::encodeName(QDir::tempPath()).toStdString();
}

std::string PrintSpool::namedDocumentPath()
{
    if (kind_ != Kind::Stream)
        return documentPath();
    if (staged_ < 0) {
        const std::string folder = workFolder();
        staged_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        for (int attempt = 0; staged_ < 0 && attempt < kMaxAttempts; ++attempt) {
            // Without nameless files: a named one, its name gone at once.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != EEXIST)
                fail(errno);
            const std::string name = temporaryName(folder, attempt);
            staged_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (staged_ >= 0)
                ::unlink(name.c_str());
        }
        if (staged_ < 0)
            fail(errno);
    }
    return "/proc/self/fd/" + std::to_string(staged_);
}

void PrintSpool::sendStaged()
{
    std::string piece(kBufferSize, '\0');
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(staged_, piece.data(), piece.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno);
        if (n == 0)
            break;
        if (!writeOut(piece.data(), static_cast<std::size_t>(n))) {
            if (stopped_)
                throw PrintStopped();
            fail(error_);
        }
        at += n;
    }
    ::close(std::exchange(staged_, -1));
}

void PrintSpool::openTemporary(const std::string& folder, mode_t mode)
{
    // Nameless until it is complete, so nothing is left behind by a run that is killed.
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0)
        return;
    // File systems without nameless files answer one of these.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        fail(errno);
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::string name = temporaryName(folder, attempt);
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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
    const auto bytes = static_cast<std::size_t>(size);
    if (buffer_.empty() && bytes >= kBufferSize) // a large piece goes out without a copy
        return writeOut(data, bytes) ? size : -1;
    buffer_.append(data, bytes);
    if (buffer_.size() >= kBufferSize && !flushBuffer())
        return -1;
    return size;
}

bool PrintSpool::flushBuffer()
{
    const bool written = writeOut(buffer_.data(), buffer_.size());
    buffer_.clear();
    return written;
}

bool PrintSpool::writeOut(const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            // A reader that does not read (a FIFO) must not keep an interrupt waiting.
            if (stop_ && stop_()) {
                stopped_ = true;
                return false;
            }
            continue;
        }
        error_ = n < 0 ? errno : ENOSPC;
        return false;
    }
    written_ += static_cast<off_t>(done);
#ifdef SYNC_FILE_RANGE_WRITE
    if (kind_ != Kind::Stream && written_ - writtenBack_ >= kWritebackStep) {
        // Only starts the writing; a failure shows in the sync at the end.
        ::sync_file_range(fd_, writtenBack_, written_ - writtenBack_, SYNC_FILE_RANGE_WRITE);
        writtenBack_ = written_;
    }
#endif
    return true;
}

void PrintSpool::checkWritten()
{
    if (stopped_)
        throw PrintStopped();
    if (error_ == 0 && kind_ == Kind::Stream && !discarded_ && fd_ >= 0)
        probeStream();
    if (error_ != 0)
        fail(error_);
}

void PrintSpool::probeStream()
{
    // A pipe or FIFO whose reader has gone says so without a byte written.
    pollfd reader { fd_, POLLOUT, 0 };
    if (::poll(&reader, 1, 0) > 0 && (reader.revents & POLLERR) != 0) {
        error_ = EPIPE;
        // As a write would: the signal ends the run unless it is ignored, as for a short pipe
        // reader (`| head`) in a shell.
        struct sigaction action { };
        if (::sigaction(SIGPIPE, nullptr, &action) == 0 && action.sa_handler == SIG_DFL)
            ::raise(SIGPIPE);
        return;
    }
    // A write of nothing reaches a device's driver, which answers as it would a real write (a
    // full device: no space left), and delivers nothing; a pipe takes it as nothing at all.
    struct stat st { };
    if (::fstat(fd_, &st) != 0 || !S_ISCHR(st.st_mode))
        return;
    const char none = 0;
    if (::write(fd_, &none, 0) < 0 && errno != EINTR && errno != EAGAIN)
        error_ = errno;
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
        if (staged_ >= 0)
            sendStaged();
        if (ownsFd_) {
            const int fd = std::exchange(fd_, -1);
            if (::close(fd) != 0 && errno != EINTR)
                fail(errno);
        }
        return;
    }
    if (!readBackOnly_ && ::fsync(fd_) != 0)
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
    if (staged_ >= 0)
        ::close(std::exchange(staged_, -1));
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    closeFd();
}

} // namespace pimlai

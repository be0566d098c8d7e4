#include "utf16_copy.h"

#include "io_error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pimlai {

namespace {

constexpr std::size_t kCopyBlockSize = 256 * 1024;
constexpr std::size_t kOrderSampleSize = 64 * 1024;
// A report still being written is copied again a few times before giving up.
constexpr int kCopyAttempts = 3;

struct Registry {
    std::mutex mutex;
    std::map<std::string, Utf16Reading> readings;
    // The copy made last for each name, so that the many readers of one report share it.
    std::map<std::string, std::shared_ptr<const Utf16Copy>> copies;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

std::size_t readAt(const std::string& path, int fd, char* data, std::size_t size, off_t offset)
{
    for (;;) {
        const ssize_t n = ::pread(fd, data, size, offset);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw IoError::fromErrno(path, errno);
    }
}

void writeAll(const std::string& path, int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw IoError::fromErrno(path, n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// A file with no name in the temporary folder, or one in memory where that folder cannot hold
// one.
int nameless(const std::string& path)
{
    const char* folder = std::getenv("TMPDIR");
    int fd = ::open(folder && *folder ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        fd = ::memfd_create("pimlai-report", MFD_CLOEXEC);
    if (fd < 0)
        throw IoError::fromErrno(path, errno);
    return fd;
}

std::shared_ptr<const Utf16Copy> makeCopy(const std::string& path, int source,
    const FileIdentity& identity, std::optional<Utf16Order> order)
{
    std::string block(kCopyBlockSize, '\0');
    if (!order) {
        block.resize(readAt(path, source, block.data(), kOrderSampleSize, 0));
        order = guessUtf16Order(block);
        block.resize(kCopyBlockSize);
    }
    auto copy = std::make_shared<const Utf16Copy>(nameless(path), *order, identity);
    Utf16Decoder decoder(*order);
    std::string text;
    off_t offset = 0;
    for (;;) {
        const std::size_t n = readAt(path, source, block.data(), block.size(), offset);
        text.clear();
        if (n == 0) {
            decoder.finish(text);
            writeAll(path, copy->fd(), text);
            return copy;
        }
        decoder.decode(std::string_view(block.data(), n), text);
        writeAll(path, copy->fd(), text);
        offset += static_cast<off_t>(n);
    }
}

} // namespace

void setUtf16Reading(const std::string& path, Utf16Reading reading)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    if (reading == Utf16Reading::ByMark)
        r.readings.erase(path);
    else
        r.readings[path] = reading;
}

Utf16Copy::~Utf16Copy()
{
    ::close(fd_);
}

std::shared_ptr<const Utf16Copy> utf16CopyFor(const std::string& path, int fd)
{
    Registry& r = registry();
    // Held while a copy is made, so a report opened by several readers at once is copied once.
    const std::lock_guard lock(r.mutex);
    const auto reading = r.readings.find(path);
    const Utf16Reading how = reading == r.readings.end() ? Utf16Reading::ByMark : reading->second;
    if (how == Utf16Reading::Never) {
        r.copies.erase(path);
        return nullptr;
    }
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        const FileIdentity identity = fileIdentity(path, fd);
        char start[2] = {};
        const std::size_t n = readAt(path, fd, start, sizeof start, 0);
        const std::optional<Utf16Order> mark = utf16ByteOrderMark(std::string_view(start, n));
        if (!mark && how == Utf16Reading::ByMark) {
            r.copies.erase(path);
            return nullptr;
        }
        const auto last = r.copies.find(path);
        if (last != r.copies.end() && last->second->source() == identity
            && (!mark || last->second->order() == *mark))
            return last->second;
        auto copy = makeCopy(path, fd, identity, mark);
        // The copy is of one version only: a report written to meanwhile is copied again.
        if (fileIdentity(path, fd) == identity) {
            r.copies[path] = copy;
            return copy;
        }
    }
    throw ReportChanged(path);
}

} // namespace pimlai

/*
 * Turns a path into the file's bytes, or into a state that says why there are none: the path is
 * checked, the file opened, the descriptor checked, then a bounded read follows. One result object
 * is carried through these steps, and each failure goes through a helper that empties its bytes,
 * so a partial read is not handed back. Once the descriptor is open no branch returns early, which
 * lets the single close at the end serve them all.
 */
#include "small_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pimlai {

SmallFile readSmallFile(const std::string& path, std::size_t largest)
{
    SmallFile file;
    const auto failed = [&file](SmallFile::State state, int error = 0) {
        file.state = state;
        file.error = error;
        file.bytes.clear();
        return file;
    };
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return failed(
            errno == ENOENT ? SmallFile::State::Missing : SmallFile::State::Unreadable, errno);
    if (!S_ISREG(st.st_mode))
        return failed(SmallFile::State::NotRegular);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(
            errno == ENOENT ? SmallFile::State::Missing : SmallFile::State::Unreadable, errno);
    // Assumed until a step below says otherwise; after the loop it tells a file read to its end
    // from a read that failed.
    file.state = SmallFile::State::Read;
    if (::fstat(fd, &st) != 0) {
        failed(SmallFile::State::Unreadable, errno);
    } else if (!S_ISREG(st.st_mode)) {
        failed(SmallFile::State::NotRegular);
    } else if (static_cast<std::size_t>(st.st_size) > largest) {
        failed(SmallFile::State::TooLarge);
    } else {
        // One byte more than allowed tells a file that grew since fstat.
        file.bytes.resize(largest + 1);
        std::size_t size = 0;
        while (size < file.bytes.size()) {
            const ssize_t n = ::read(fd, file.bytes.data() + size, file.bytes.size() - size);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                failed(SmallFile::State::Unreadable, errno);
                break;
            }
            size += static_cast<std::size_t>(n);
        }
        // With a limit of 10 the buffer holds 11 bytes: size 10 is kept, size 11 is too large.
        if (file.state == SmallFile::State::Read) {
            file.bytes.resize(size);
            if (size > largest)
                failed(SmallFile::State::TooLarge);
        }
    }
    ::close(fd);
    return file;
}

} // namespace pimlai

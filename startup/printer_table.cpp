#include "printer_table.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pimlai {

bool patchPrinterTable(const QString& path)
{
    // The table is the operating system's own file: a link there may point anywhere, so it is
    // refused like a missing table rather than followed, and so is anything but a regular file.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file with other names may be anyone's file, linked there; and a driver file that ends
    // before the last byte to be patched is not the one this table belongs to. Either is left as
    // it is, not patched in part.
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1
        && st.st_size > kPrinterTableFirstOffset + kPrinterTableStride * (kPrinterTablePatches - 1);
    for (int k = 0; ok && k < kPrinterTablePatches; ++k) {
        const off_t offset = kPrinterTableFirstOffset + kPrinterTableStride * k;
        const char byte = static_cast<char>(kPrinterTableFirstByte + k);
        ssize_t n;
        do {
            n = ::pwrite(fd, &byte, 1, offset);
        } while (n < 0 && errno == EINTR);
        ok = n == 1;
    }
    if (::close(fd) != 0 && errno != EINTR)
        ok = false;
    return ok;
}

} // namespace pimlai

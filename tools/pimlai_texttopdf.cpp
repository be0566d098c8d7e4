// The CUPS filter: a print server turns the reports its clients send into PDF pages with it, the
// same pages pimlai-print -o - makes. Called by the scheduler as
//   pimlai-texttopdf job user title copies options [file]
// with the report in file or on standard input and the PDF wanted on standard output.
#include "platform/native_name.h"
#include "platform/thai_fonts.h"
#include "platform/translations.h"
#include "tools/cups_filter_job.h"
#include "tools/print_command.h"
#include "tools/print_options.h"
#include "tools/print_pages.h"

#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace pimlai;

namespace {

constexpr std::size_t kSpoolBlock = 1 << 16;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

constexpr std::size_t kHeadSize = 4096;

// Reads up to size bytes from fd: fewer only at its end. Returns false with errno on a failure.
bool readUpTo(int fd, std::string& bytes, std::size_t size)
{
    const std::size_t start = bytes.size();
    bytes.resize(start + size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + start + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.resize(start + got);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(start + got);
    return true;
}

// A report on standard input is copied to a file first: the pages are found by seeking in it. The
// file is removed at once, so it goes with the process however that ends, and a report of any
// size passes through a block at a time. head, the first bytes already read, goes first. Returns
// the open file, or -1 after an ERROR: line.
int spoolStandardInput(const std::string& head, const QString& folder)
{
    QByteArray name = QFile::encodeName(folder) + "/pimlai-texttopdf-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        reportError(
            QStringLiteral("Cannot make a temporary file in the folder \"%1\" (TMPDIR): %2.")
                .arg(escapedName(folder), systemReason(errno)));
        return -1;
    }
    ::unlink(name.constData());
    const auto keepFailed = [&] {
        reportError(QStringLiteral("Cannot keep the report in the folder \"%1\" (TMPDIR): %2.")
                        .arg(escapedName(folder), systemReason(errno)));
        ::close(fd);
        return -1;
    };
    if (!writeAll(fd, head.data(), head.size()))
        return keepFailed();
    std::string block;
    for (;;) {
        block.clear();
        if (!readUpTo(STDIN_FILENO, block, kSpoolBlock)) {
            reportError(QStringLiteral("Cannot read the report: %1.").arg(systemReason(errno)));
            ::close(fd);
            return -1;
        }
        if (block.empty())
            return fd;
        if (!writeAll(fd, block.data(), block.size()))
            return keepFailed();
    }
}

// The folder for the report read from standard input and the PDF made aside: TMPDIR, as the
// scheduler sets it for the job, or /tmp. Named in an ERROR: line when it cannot be written to,
// rather than left for a write to fail on later, naming nothing.
std::optional<QString> temporaryFolder()
{
    const char* tmpdir = std::getenv("TMPDIR");
    const QByteArray folder = tmpdir && *tmpdir ? QByteArray(tmpdir) : QByteArray("/tmp");
    struct stat st { };
    int error = 0;
    if (::stat(folder.constData(), &st) != 0)
        error = errno;
    else if (!S_ISDIR(st.st_mode))
        error = ENOTDIR;
    else if (::access(folder.constData(), W_OK | X_OK) != 0)
        error = errno;
    if (error != 0) {
        reportError(
            QStringLiteral("Cannot write to the temporary folder \"%1\" (TMPDIR): %2.")
                .arg(escapedName(nameFromNative(folder.toStdString())), systemReason(error)));
        return std::nullopt;
    }
    return nameFromNative(folder.toStdString());
}

// The first bytes of the report file, to tell a report from other documents and an empty one.
// Only a regular file is a report: a FIFO would hold the job until someone writes to it, a
// device (/dev/zero) never ends. Opened without blocking, and its type checked on the descriptor.
std::optional<std::string> readHead(const std::string& path, const QString& title)
{
    const auto refused = [&title](const QString& why) {
        reportError(QStringLiteral("Cannot read \"%1\": %2.").arg(title, why));
        return std::nullopt;
    };
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return refused(systemReason(errno));
    if (!S_ISREG(st.st_mode))
        return refused(QStringLiteral("not a regular file"));
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refused(systemReason(errno));
    std::string head;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool read = regular && readUpTo(fd, head, kHeadSize);
    const int error = errno;
    ::close(fd);
    if (!regular)
        return refused(QStringLiteral("not a regular file"));
    if (!read)
        return refused(systemReason(error));
    return head;
}

} // namespace

int main(int argc, char* argv[])
{
    setMessageForm(MessageForm::CupsFilter);
    prepareApplication();
    if (argc != 6 && argc != 7) {
        std::fputs("Usage: pimlai-texttopdf job user title copies options [file]\n", stderr);
        return kExitFailure;
    }

    PrintOptions options;
    options.destination = Destination::Pdf;
    options.pdfFile = QStringLiteral("-");
    options.fontFamily = kThaiFontFamily;
    options.documentName = QString::fromUtf8(argv[3]);
    const PageRangesBy rangesBy = pageRangesBy(
        std::getenv("CONTENT_TYPE"), std::getenv("FINAL_CONTENT_TYPE"), std::getenv("PPD"));
    if (const std::optional<QString> error = applyJobOptions(argv[5], rangesBy, options)) {
        reportError(*error);
        return kExitFailure;
    }

    // Messages name the report by the job's title: the file is a spool file of the server's. A
    // line end in a client's title would start a line CUPS reads as a message of its own.
    const QString title = options.documentName.isEmpty() ? QStringLiteral("the report")
                                                         : escapedName(options.documentName);
    // What the report is, from its first bytes: on standard input before anything is copied, so
    // that endless binary input is refused at once.
    std::optional<std::string> head;
    if (argc == 7) {
        options.report = nameFromNative(argv[6]);
        head = readHead(argv[6], title);
    } else {
        head.emplace();
        if (!readUpTo(STDIN_FILENO, *head, kHeadSize)) {
            reportError(QStringLiteral("Cannot read the report: %1.").arg(systemReason(errno)));
            return kExitFailure;
        }
    }
    if (!head)
        return kExitFailure;
    if (head->empty()) {
        reportNotice(QStringLiteral("\"%1\" is empty; nothing to print.").arg(title));
        return kExitSuccess;
    }
    if (const std::optional<QString> kind = nonTextKind(*head)) {
        reportError(
            QStringLiteral("Cannot print \"%1\": it is %2, not a text report.").arg(title, *kind));
        return kExitFailure;
    }
    const std::optional<QString> folder = temporaryFolder();
    if (!folder)
        return kExitFailure;
    if (argc == 6) {
        const int spooled = spoolStandardInput(*head, *folder);
        if (spooled < 0)
            return kExitFailure;
        // The removed file is opened again, by the name the system keeps for the open one.
        options.report = QStringLiteral("/proc/self/fd/%1").arg(spooled);
    }

    // A print server has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    char programName[] = "pimlai-texttopdf";
    char* qtArgv[] = { programName, nullptr };
    int qtArgc = 1;
    QGuiApplication app(qtArgc, qtArgv);
    setApplicationNames();
    installTranslations();
    installThaiFontSubstitutes();
    return printCommand(options);
}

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

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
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

// A report on standard input is copied to a file first: the pages are found by seeking in it. The
// file is removed at once, so it goes with the process however that ends, and a report of any
// size passes through a block at a time. Returns the open file, or -1 after an ERROR: line.
int spoolStandardInput()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    QByteArray name = folder + "/pimlai-texttopdf-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        reportError(QStringLiteral("Cannot make a temporary file in \"%1\": %2.")
                        .arg(QDir::tempPath(), systemReason(errno)));
        return -1;
    }
    ::unlink(name.constData());
    std::string block(kSpoolBlock, '\0');
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reportError(QStringLiteral("Cannot read the report: %1.").arg(systemReason(errno)));
            ::close(fd);
            return -1;
        }
        if (got == 0)
            return fd;
        if (!writeAll(fd, block.data(), static_cast<std::size_t>(got))) {
            reportError(QStringLiteral("Cannot keep the report in \"%1\": %2.")
                            .arg(QDir::tempPath(), systemReason(errno)));
            ::close(fd);
            return -1;
        }
    }
}

// The first bytes of the report, to tell a report from other documents and an empty one.
std::optional<std::string> readHead(const std::string& path, const QString& title)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string head(4096, '\0');
    ssize_t got = -1;
    if (fd >= 0) {
        do
            got = ::pread(fd, head.data(), head.size(), 0);
        while (got < 0 && errno == EINTR);
    }
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (got < 0) {
        reportError(QStringLiteral("Cannot read \"%1\": %2.").arg(title, systemReason(error)));
        return std::nullopt;
    }
    head.resize(static_cast<std::size_t>(got));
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
    if (argc == 7) {
        options.report = nameFromNative(argv[6]);
    } else {
        const int spooled = spoolStandardInput();
        if (spooled < 0)
            return kExitFailure;
        // The removed file is opened again, by the name the system keeps for the open one.
        options.report = QStringLiteral("/proc/self/fd/%1").arg(spooled);
    }

    const std::optional<std::string> head = readHead(nativeName(options.report), title);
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

#include "print_command.h"

#include "platform/native_name.h"
#include "platform/output_target.h"
#include "printing/text_output.h"
#include "report/io_error.h"
#include "report/report_file.h"
#include "tools/export_command.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

namespace pimlai {

namespace {

MessageForm currentForm = MessageForm::Program;

void writeMessage(const char* prefix, const QString& message)
{
    // File names in the message keep the bytes they were given as. Control characters of
    // whatever the message quotes (an option's text, a line of a profile) are shown escaped, not
    // left for the terminal to act on.
    // Written to the descriptor itself, not through stdio's stderr, which a library's own
    // messages are kept out of (see QuietLibraryMessages).
    std::string line = prefix + nativeName(escapedControls(message)) + '\n';
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

QString fromNative(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

int writeText(const PrintOptions& options)
{
    const std::optional<ChosenPages> pages = chooseReportPages(options);
    if (!pages)
        return kExitFailure;
    if (isSameFile(STDOUT_FILENO, pages->path)) {
        reportError(
            reportItselfMessage(QCoreApplication::translate("PrintCommand", "standard output")));
        return kExitFailure;
    }
    TextOutput output(STDOUT_FILENO, "standard output");
    try {
        ReportFile file(pages->path);
        writePagesTo(file, pages->index, pages->range, options.width, pages->inUse, output);
        output.flush();
    } catch (const ReportChanged&) {
        reportChanged(options.report);
        return kExitFailure;
    } catch (const IoError& error) {
        if (error.fileName() == pages->path)
            reportUnreadable(options.report, error);
        else
            reportError(
                QCoreApplication::translate("PrintCommand", "Cannot write to standard output: %1.")
                    .arg(fromNative(error.reason())));
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace

void prepareApplication()
{
    // QT_LOGGING_RULES still brings Qt's notes back (no XDG_RUNTIME_DIR and the like).
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
}

void setApplicationNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("pimlai-print"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PIMLAI_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("PIMLAI"));
}

bool needsPrinting(const CommandLine& commandLine)
{
    return commandLine.action == CommandLine::Action::Run
        && commandLine.options.destination != Destination::Text
        && commandLine.options.destination != Destination::Export;
}

int answerCommandLine(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailure;
    case CommandLine::Action::ShowVersion:
        std::printf("pimlai-print %s\n", PIMLAI_VERSION);
        return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailure;
    case CommandLine::Action::UsageError:
        reportError(commandLine.error);
        std::fputs(qPrintable(QCoreApplication::translate(
                       "PrintCommand", "Try 'pimlai-print --help' for more information.\n")),
            stderr);
        return kExitUsage;
    case CommandLine::Action::Run:
        break;
    }
    if (commandLine.options.destination == Destination::Export)
        return exportCommand(commandLine.options);
    return writeText(commandLine.options);
}

void setMessageForm(MessageForm form)
{
    currentForm = form;
}

MessageForm messageForm()
{
    return currentForm;
}

void reportError(const QString& message)
{
    writeMessage(currentForm == MessageForm::CupsFilter ? "ERROR: " : "pimlai-print: ", message);
}

void reportNotice(const QString& message)
{
    writeMessage(currentForm == MessageForm::CupsFilter ? "INFO: " : "pimlai-print: ", message);
}

void reportUnreadable(const QString& report, const IoError& error)
{
    reportError(QCoreApplication::translate("PrintCommand", "Cannot read \"%1\": %2.")
                    .arg(escapedName(report), fromNative(error.reason())));
}

void reportChanged(const QString& report)
{
    reportError(QCoreApplication::translate(
        "PrintCommand", "Cannot print \"%1\": report changed while printing.")
                    .arg(escapedName(report)));
}

std::optional<ChosenPages> chooseReportPages(const PrintOptions& options)
{
    ChosenPages pages;
    pages.path = nativeName(options.report);
    try {
        // First, as it says which bytes are read: a UTF-16 report's pages are found in its copy.
        pages.inUse = reportEncoding(pages.path, options.encoding);
        // Only as far as the first page asked for: the pages are read on from there, and the
        // job ends at the last page asked for or at the report's end, whichever comes first.
        pages.index = scanPageBreaks(pages.path, kScanBlockSize, options.pages.first);
    } catch (const IoError& error) {
        reportUnreadable(options.report, error);
        return std::nullopt;
    }
    if (!pages.index.complete) {
        pages.range = { options.pages.first, options.pages.last };
        return pages;
    }

    const std::optional<PageRange> range
        = resolvePageSelection(options.pages, pages.index.PageCount());
    if (!range) {
        const QString report = escapedName(options.report);
        reportError(pages.index.PageCount() == 1
                ? QCoreApplication::translate("PrintCommand",
                    "Nothing to print: \"%1\" has 1 page and the range starts at page %2.")
                      .arg(report)
                      .arg(options.pages.first)
                : QCoreApplication::translate("PrintCommand",
                    "Nothing to print: \"%1\" has %2 pages and the range starts at page %3.")
                      .arg(report)
                      .arg(pages.index.PageCount())
                      .arg(options.pages.first));
        return std::nullopt;
    }
    pages.range = *range;
    return pages;
}

} // namespace pimlai

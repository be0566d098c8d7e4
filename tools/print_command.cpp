#include "print_command.h"

#include "printing/print_job.h"
#include "report/io_error.h"
#include "report/page_index.h"
#include "report/report_file.h"
#include "tools/print_pages.h"
#include "tools/text_output.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>

namespace pimlai {

namespace {

QString fromNative(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

int writeText(
    const PrintOptions& options, const std::string& report, const PageIndex& index, PageRange range)
{
    TextOutput output(STDOUT_FILENO, "standard output");
    try {
        ReportFile file(report);
        writePages(file, index, range, options.width, output);
        output.flush();
    } catch (const IoError& error) {
        if (error.fileName() == report)
            reportUnreadable(options.report, error);
        else
            reportError(QStringLiteral("Cannot write to standard output: %1.")
                            .arg(fromNative(error.reason())));
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace

void reportError(const QString& message)
{
    std::fprintf(stderr, "pimlai-print: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

void reportUnreadable(const QString& report, const IoError& error)
{
    reportError(QStringLiteral("Cannot read \"%1\": %2.").arg(report, fromNative(error.reason())));
}

int runPrintCommand(const PrintOptions& options)
{
    const std::string report = QFile::encodeName(options.report).toStdString();
    PageIndex index;
    try {
        index = scanPageBreaks(report);
    } catch (const IoError& error) {
        reportUnreadable(options.report, error);
        return kExitFailure;
    }

    const std::optional<PageRange> range = resolvePageSelection(options.pages, index.PageCount());
    if (!range) {
        reportError(QStringLiteral("Nothing to print: \"%1\" has %2 page(s) and the range starts "
                                   "at page %3.")
                        .arg(options.report)
                        .arg(index.PageCount())
                        .arg(options.pages.first));
        return kExitFailure;
    }

    if (options.destination == Destination::Text)
        return writeText(options, report, index, *range);
    return printPages(options, report, index, *range);
}

} // namespace pimlai

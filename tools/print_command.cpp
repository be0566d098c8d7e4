#include "print_command.h"

#include "printing/print_job.h"
#include "report/io_error.h"
#include "report/page_index.h"
#include "report/report_file.h"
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
    const std::string& report, const PageIndex& index, PageRange range, CompensationWidth width)
{
    TextOutput output(STDOUT_FILENO, "standard output");
    try {
        ReportFile file(report);
        writePages(file, index, range, width, output);
        output.flush();
    } catch (const IoError& error) {
        if (error.fileName() == report)
            reportError(QStringLiteral("cannot read \"%1\": %2")
                            .arg(fromNative(report), fromNative(error.reason())));
        else
            reportError(QStringLiteral("cannot write to standard output: %1")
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

int runPrintCommand(const PrintOptions& options)
{
    const std::string report = QFile::encodeName(options.report).toStdString();
    PageIndex index;
    try {
        index = scanPageBreaks(report);
    } catch (const IoError& error) {
        reportError(QStringLiteral("cannot read \"%1\": %2")
                        .arg(options.report, fromNative(error.reason())));
        return kExitFailure;
    }

    const std::optional<PageRange> range = resolvePageSelection(options.pages, index.PageCount());
    if (!range) {
        reportError(QStringLiteral("no page to print: \"%1\" has %2 page(s), the range starts at "
                                   "page %3")
                        .arg(options.report)
                        .arg(index.PageCount())
                        .arg(options.pages.first));
        return kExitFailure;
    }

    switch (options.destination) {
    case Destination::Text:
        return writeText(report, index, *range, options.width);
    case Destination::Pdf:
    case Destination::Printer:
        break;
    }
    reportError(QStringLiteral("printing is not part of this build yet"));
    return kExitFailure;
}

} // namespace pimlai

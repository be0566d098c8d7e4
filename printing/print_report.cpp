#include "print_report.h"

#include "platform/dialogs.h"
#include "platform/printer_text_device.h"
#include "report/report_file.h"

#include <QFileInfo>
#include <QPrinter>

namespace pimlai {

namespace {
// Jobs up to this many pages are over before a progress window would be read.
constexpr int kFewPages = 3;
} // namespace

bool printReport(QWidget* parent, QPrinter& printer, const QFont& printFont,
    const std::string& reportFileName, const PageIndex& index, PageRange range,
    CompensationWidth width)
{
    ReportFile report(reportFileName);
    // An empty range has nothing to print; the printer would still feed a blank sheet.
    if (range.last < range.first)
        return true;
    printer.setDocName(QFileInfo(QString::fromStdString(reportFileName)).fileName());
    PrinterTextDevice device(printer);
    device.open(printFont);

    const int pages = range.last - range.first + 1;
    std::unique_ptr<Progress> progress;
    if (pages > kFewPages)
        progress = dialogs().progress(parent, QStringLiteral("Printing"), pages);
    const auto onPage = [&](int page) {
        if (!progress)
            return true;
        const int done = page - range.first;
        const QString text = range.first == 1
            ? QStringLiteral("Printing page %1 of %2").arg(page).arg(pages)
            : QStringLiteral("Printing page %1 (%2 of %3)").arg(page).arg(done + 1).arg(pages);
        return progress->advance(done, text);
    };
    if (!writePages(report, index, range, width, device, onPage)) {
        device.abort();
        return false;
    }
    if (progress
        && !progress->advance(pages, QStringLiteral("Sending the document to the printer"))) {
        device.abort();
        return false;
    }
    device.close();
    return true;
}

} // namespace pimlai

/*
 * Prints a range of report pages, or only measures it, by sending the same lines through
 * writePages or writePagesTo into a TextDevice: the printer's for the one, a measuring device that
 * keeps the largest line width and page length for the other. printReport makes up to two passes
 * over the range, first a measuring one when the pages are to fit their sheets, then the printing
 * one, for which the device is opened with the measured extent. Cancelling either pass makes
 * printReport return false.
 */
#include "print_report.h"

#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "platform/printer_text_device.h"
#include "report/line_text.h"
#include "report/report_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrinter>

#include <algorithm>
#include <limits>

namespace pimlai {

namespace {
// Jobs up to this many pages are over before a progress window would be read.
constexpr int kFewPages = 3;

// Takes the measure of what the print job writes, a line that comes in parts as well as a whole
// one, holding none of it.
class MeasuringDevice final : public TextDevice {
public:
    void write(std::string_view bytes) override
    {
        if (bytes == "\f") {
            pageLines_ = -1; // the form feed's own line end follows
            return;
        }
        // Spaces at the end of the line take no room, so those seen last count only once
        // something follows them.
        const std::size_t end = bytes.find_last_not_of(' ');
        // An empty part also ends up here and adds nothing.
        if (end == std::string_view::npos) {
            spaces_ += bytes.size();
            return;
        }
        const std::u16string text = decodeLine(bytes.substr(0, end + 1), encoding());
        // The columns of a line pile up over the calls until writeLineEnd(). With the parts "ab  "
        // and "c", the first gives 2 columns and leaves 2 spaces pending, and the second adds 2 +
        // 1, so the line is 5 wide. Had the line ended after the first part, it would be 2 wide.
        columns_
            += spaces_ + std::size_t(columnCount(QStringView(text.data(), qsizetype(text.size()))));
        spaces_ = bytes.size() - end - 1;
    }
    void writeLineEnd() override
    {
        ++pageLines_;
        extent_.lines = std::max(extent_.lines, pageLines_);
        // Widths are summed in std::size_t and cut to the int range only here, so an enormous line
        // gives the largest int and not a wrapped, perhaps negative, width.
        extent_.columns = int(std::max<std::size_t>(std::size_t(extent_.columns),
            std::min<std::size_t>(columns_, std::numeric_limits<int>::max())));
        columns_ = 0;
        spaces_ = 0;
    }
    TextExtent extent() const { return extent_; }

private:
    std::size_t columns_ = 0;
    std::size_t spaces_ = 0;
    int pageLines_ = 0;
    TextExtent extent_;
};
} // namespace

TextExtent measurePages(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, const EncodingInUse& inUse)
{
    MeasuringDevice device;
    writePages(report, index, range, width, inUse, device);
    return device.extent();
}

std::optional<TextExtent> measurePages(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, const EncodingInUse& inUse,
    const std::function<bool(int page, TextExtent before)>& onPage, const StopRequest& stop)
{
    MeasuringDevice device;
    const bool whole = writePagesTo(
        report, index, range, width, inUse, device,
        [&](int page) { return !onPage || onPage(page, device.extent()); }, stop);
    // A pass that stopped early has seen only part of the range, and a font fitted to its extent
    // could be too large for the pages left out, so no extent is given.
    if (!whole)
        return std::nullopt;
    return device.extent();
}

std::optional<TextExtent> measureForFit(QWidget* parent, ReportFile& report, const PageIndex& index,
    PageRange range, CompensationWidth width, const EncodingInUse& inUse)
{
    const int pages = range.last - range.first + 1;
    std::unique_ptr<Progress> progress;
    if (pages > kFewPages)
        progress = dialogs().progress(
            parent, QCoreApplication::translate("PrintReport", "Fit Page to Sheet"), pages);
    // advance() gets the number of pages finished before this one: for pages 5 to 9, page 7 gives
    // 2 done and the text "Measuring page 3 of 5". A range too short for a window cannot be
    // cancelled.
    return measurePages(report, index, range, width, inUse, [&](int page, TextExtent) {
        return !progress
            || progress->advance(page - range.first,
                QCoreApplication::translate("PrintReport", "Measuring page %1 of %2")
                    .arg(page - range.first + 1)
                    .arg(pages));
    });
}

bool printReport(QWidget* parent, QPrinter& printer, const QFont& printFont, const OpenReport& open,
    PageRange range, CompensationWidth width, bool fitToSheet, PrintOutcome* outcome)
{
    const PageIndex& index = open.index;
    const EncodingInUse& inUse = open.inUse;
    ReportFile report(open.path);
    // An empty range has nothing to print; the printer would still feed a blank sheet.
    if (range.last < range.first)
        return true;
    printer.setDocName(displayName(QFileInfo(nameFromNative(open.path)).fileName()));
    std::optional<TextExtent> fitTo;
    // Measured before the device is opened, so a cancel here has no print document to abort.
    if (fitToSheet) {
        fitTo = measureForFit(parent, report, index, range, width, inUse);
        if (!fitTo)
            return false;
    }
    PrinterTextDevice device(printer);
    device.open(printFont, fitTo);

    const int pages = range.last - range.first + 1;
    std::unique_ptr<Progress> progress;
    if (pages > kFewPages)
        progress = dialogs().progress(
            parent, QCoreApplication::translate("PrintReport", "Printing"), pages);
    const auto onPage = [&](int page) {
        if (!progress)
            return true;
        const int done = page - range.first;
        // In a range from page 1 the page number is also the position, so one number will do. For
        // pages 5 to 9, page 7 reads "Printing page 7 (3 of 5)".
        const QString text = range.first == 1
            ? QCoreApplication::translate("PrintReport", "Printing page %1 of %2")
                  .arg(page)
                  .arg(pages)
            : QCoreApplication::translate("PrintReport", "Printing page %1 (%2 of %3)")
                  .arg(page)
                  .arg(done + 1)
                  .arg(pages);
        return progress->advance(done, text);
    };
    if (!writePages(report, index, range, width, inUse, device, onPage)) {
        device.abort();
        return false;
    }
    // The last point at which Cancel counts: the document is not closed yet, so abort() can still
    // discard it.
    if (progress
        && !progress->advance(pages,
            QCoreApplication::translate("PrintReport", "Sending the document to the printer"))) {
        device.abort();
        return false;
    }
    const int sheets = device.sheetCount();
    const QString standIn = device.layout() ? device.layout()->thaiStandIn() : QString();
    device.close();
    // Filled in only after a completed job; an empty range or a cancel leaves the caller's values
    // as they were.
    if (outcome)
        *outcome = { device.widerLineCount(), sheets, device.queueJob(), standIn };
    return true;
}

} // namespace pimlai

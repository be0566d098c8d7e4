#include "main_window.h"

#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "platform/printer_error.h"
#include "platform/str_to_int.h"
#include "platform/thai_fonts.h"
#include "print_preview.h"
#include "printing/print_range.h"
#include "printing/print_report.h"
#include "printing/print_settings.h"
#include "report/io_error.h"
#include "toolbar_images.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>

using namespace pimlai;

namespace {

QString sheetCount(int sheets)
{
    return sheets == 1 ? TfmMain::tr("1 sheet") : TfmMain::tr("%1 sheets").arg(sheets);
}

} // namespace

void TfmMain::Print1Click()
{
    // The range offered must be that of the report as it is now.
    refreshIfChanged();
    QPrinter& printer = settings_.printer();
    const int pageCount = report_.index.PageCount();
    // The print dialog proposes a PDF file named after the document.
    printer.setDocName(displayName(QFileInfo(reportFileName()).fileName()));
    const std::optional<PrintDialogResult> answer
        = dialogs().print(this, printer, { 1, pageCount, 1, pageCount });
    if (!answer)
        return;
    // Only the selection choice needs the page on display; before any page was shown the box is
    // empty and the conversion fails like any other bad number.
    const int currentPage = answer->choice == PrintRangeChoice::Selection ? pageShownNumber() : 0;
    const PageRange range = resolvePrintRange(*answer, pageCount, currentPage);
    setStatusText(tr("Start printing from page %1 to %2").arg(range.first).arg(range.last));
    PrintOutcome outcome;
    try {
        if (!printReport(this, printer, settings_.printFont(), report_, range, compensationWidth(),
                settings_.fitToSheet(), &outcome)) {
            setStatusText(tr("Printing cancelled; nothing was printed"));
            return;
        }
    } catch (const IoError& e) {
        // The error itself is reported as every command's is; the status line keeps it in sight.
        setStatusText(tr("Printing failed: %1").arg(ioErrorText(e)));
        throw;
    } catch (const PrinterError& e) {
        setStatusText(tr("Printing failed: %1").arg(QString::fromUtf8(e.what())));
        throw;
    }
    if (outcome.widerLines > 0) {
        const QString continued = outcome.widerLines == 1
            ? tr("Printed pages %1 to %2; 1 line was wider than the sheet and continued on the "
                 "next line: print in landscape or choose Options, Fit Page to Sheet.")
            : tr("Printed pages %1 to %2; %3 lines were wider than the sheet and continued on "
                 "the next line: print in landscape or choose Options, Fit Page to Sheet.");
        setStatusText(continued.arg(range.first).arg(range.last).arg(outcome.widerLines));
    } else if (outcome.queueJob > 0) {
        setStatusText(tr("Printed pages %1 to %2: %3 sent to the printer \"%4\" as job %5")
                          .arg(range.first)
                          .arg(range.last)
                          .arg(sheetCount(outcome.sheets))
                          .arg(escapedName(printer.printerName()))
                          .arg(outcome.queueJob));
    } else if (range.last >= range.first) {
        setStatusText(tr("Printed pages %1 to %2: %3 written to \"%4\"")
                          .arg(range.first)
                          .arg(range.last)
                          .arg(sheetCount(outcome.sheets))
                          .arg(escapedName(QDir::toNativeSeparators(printer.outputFileName()))));
    }
    if (!outcome.thaiStandIn.isEmpty())
        setStatusText(statusText() + QLatin1Char(' ')
            + tr("The print font \"%1\" has no Thai letters; \"%2\" printed them.")
                  .arg(settings_.printFont().family(), outcome.thaiStandIn));
}

void TfmMain::PrintPreview1Click()
{
    PrintPreview preview(settings_, report_, { 1, report_.pageCount() }, compensationWidth(), this);
    preview.showPage(pageOnDisplay());
    const int answer = dialogs().exec(preview);
    // Orientation and fit may have changed in the preview.
    setOrientationImage(settings_.isLandscape() ? ToolbarImage::Landscape : ToolbarImage::Portrait);
    fitPageToSheet1_->setChecked(settings_.fitToSheet());
    if (answer == QDialog::Accepted)
        Print1Click();
}

void TfmMain::FitPageToSheet1Click()
{
    settings_.setFitToSheet(fitPageToSheet1_->isChecked());
}

void TfmMain::PrintSetupClick()
{
    if (!dialogs().printerSetup(this, settings_.printer()))
        return;
    setOrientationImage(settings_.isLandscape() ? ToolbarImage::Landscape : ToolbarImage::Portrait);
}

void TfmMain::OrientationClick()
{
    // The glyph, not the printer, says which way the next click switches.
    const bool toLandscape = orientationImage_ == ToolbarImage::Portrait;
    setOrientationImage(toLandscape ? ToolbarImage::Landscape : ToolbarImage::Portrait);
    settings_.setLandscape(toLandscape);
}

void TfmMain::PrintFontSetting1Click()
{
    // As the display font dialog: it opens on the font that prints, and OK alone changes nothing.
    const QFont shown = fontInUse(settings_.printFont());
    const std::optional<QFont> chosen = dialogs().getFont(this, shown);
    if (chosen && *chosen != shown)
        settings_.setPrintFont(*chosen);
}

void TfmMain::setOrientationImage(ToolbarImage image)
{
    orientationImage_ = image;
    orientation_->setIcon(toolbarImage(image));
}

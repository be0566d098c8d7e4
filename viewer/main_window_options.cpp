/*
 * Saves the window's options, applies them again at the start of a run and sets them back to the
 * defaults. Options live in the menus, the view, the print settings and the printer; SavedOptions
 * carries them between these and the settings file. When applying, order matters: printer, then
 * paper, then orientation, then margins, as each limits the next. Values that cannot be used are
 * collected by key and named in the status line, while the rest still take effect.
 */
#include "main_window.h"

#include "options_store.h"
#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "platform/page_layout.h"
#include "platform/settings_file.h"
#include "printing/print_settings.h"
#include "report_view.h"
#include "window_placement.h"

#include <QAction>
#include <QDir>
#include <QFontInfo>
#include <QPageLayout>
#include <QPrinter>

using namespace pimlai;

namespace {

constexpr char kResetQuestion[]
    = QT_TRANSLATE_NOOP("TfmMain", "Forget the saved options and go back to the defaults?");

// The printer a run starts with: the system's default one, or a PDF file when there is none.
void resetPrinter(QPrinter& printer)
{
    const QPrinter fresh(QPrinter::HighResolution);
    printer.setOutputFormat(fresh.outputFormat());
    // A printer name belongs to native output only; with a PDF file as the output there is none to
    // copy.
    if (fresh.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(fresh.printerName());
    printer.setPageSize(fresh.pageLayout().pageSize());
}

} // namespace

void TfmMain::SaveOptions1Click()
{
    SavedOptions options;
    options.compensationWidth = compensationWidth();
    options.encodingChoice = encodingChoice();
    const QFont display = view_->selectionFont();
    // Built from the family and size alone, so other attributes of the display font, such as bold,
    // are not saved.
    QFont kept(display.family());
    // A font sized in pixels reports a point size of -1; QFontInfo then supplies the size in
    // points.
    kept.setPointSizeF(
        display.pointSizeF() > 0 ? display.pointSizeF() : QFontInfo(display).pointSizeF());
    options.displayFont = kept;
    options.printFont = settings_.printFont();
    options.landscape = orientationImage_ == ToolbarImage::Landscape;
    QPrinter& printer = settings_.printer();
    // An empty name stands for output to a PDF file, and applySavedOptions() reads it that way.
    options.printerName
        = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    options.paper = printer.pageLayout().pageSize();
    options.margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    options.fitToSheet = settings_.fitToSheet();
    options.windowGeometry = saveGeometry();

    const QString file = displayName(QDir::toNativeSeparators(programSettingsPath()));
    if (updateProgramSettings([&](QSettings& settings) { return writeOptions(settings, options); }))
        setStatusText(tr("Options saved to ") + file);
    else
        dialogs().information(this, tr("Options could not be saved to ") + file);
}

void TfmMain::ResetOptions1Click()
{
    if (!dialogs().question(this, tr(kResetQuestion)))
        return;
    // The saved options go first: if they cannot be removed, the window keeps its present settings
    // and the defaults are not applied.
    if (!updateProgramSettings(removeOptions)) {
        dialogs().information(this,
            tr("Saved options could not be removed from ")
                + displayName(QDir::toNativeSeparators(programSettingsPath())));
        return;
    }
    setCompensationWidth(kCompensationDefault);
    // The page on display is read again when that changes the encoding it is read in.
    setEncodingChoice(kEncodingChoiceDefault);
    CurrText().setFont(defaultDisplayFont());
    settings_.setPrintFont(PrintSettings::defaultPrintFont());
    resetPrinter(settings_.printer());
    settings_.setLandscape(false);
    setOrientationImage(ToolbarImage::Portrait);
    // Comes after the paper and orientation are reset, since the margins are set for the sheet
    // they describe.
    setSheetMargins(settings_.printer(), kDefaultMarginMillimetres);
    settings_.setFitToSheet(false);
    fitPageToSheet1_->setChecked(false);
    setGeometry(firstWindowGeometry());
    // Brings the toolbar's font name and size in line with the font set above.
    SelectionChange();
    setStatusText(tr("Options set back to the defaults"));
}

void TfmMain::applySavedOptions()
{
    ProgramSettings settings;
    if (!settings.readable()) {
        // Nothing of the file is used; the run starts from the defaults.
        setStatusText(settings.problem());
        return;
    }
    QStringList rejected;
    const SavedOptions options = readOptions(*settings, rejected);
    // An option absent from the file has no value here, and what the run started with stays.
    if (options.compensationWidth)
        setCompensationWidth(*options.compensationWidth);
    // Only moves the menu mark; setEncodingChoice() would also read an open report again.
    if (options.encodingChoice)
        checkEncodingChoice(*options.encodingChoice);
    if (options.displayFont)
        CurrText().setFont(*options.displayFont);
    if (options.printFont)
        settings_.setPrintFont(*options.printFont);
    QPrinter& printer = settings_.printer();
    if (options.printerName) {
        if (options.printerName->isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
        } else {
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(*options.printerName);
        }
    }
    // The printer decides which papers it takes, so this comes after it is chosen.
    if (options.paper && !printer.setPageSize(*options.paper))
        rejected << option_keys::kPaper;
    if (options.landscape) {
        settings_.setLandscape(*options.landscape);
        setOrientationImage(*options.landscape ? ToolbarImage::Landscape : ToolbarImage::Portrait);
    }
    // Margins last: what a sheet allows depends on its paper and orientation.
    if (options.margins) {
        // The printer takes margins that leave nothing of the sheet; such a sheet prints nothing.
        const QSizeF sheet = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        const QMarginsF& m = *options.margins;
        // Opposite margins must leave some of the sheet: on upright A4, 210 mm wide, 110 and 100
        // mm add up to 210 and are rejected. The check comes before setPageMargins(), so rejected
        // margins never reach the printer.
        if (m.left() + m.right() >= sheet.width() || m.top() + m.bottom() >= sheet.height()
            || !printer.setPageMargins(m, QPageLayout::Millimeter))
            rejected << option_keys::kMargins;
    }
    if (options.fitToSheet) {
        // The setting and the menu's check mark are separate, so both are set.
        settings_.setFitToSheet(*options.fitToSheet);
        fitPageToSheet1_->setChecked(*options.fitToSheet);
    }
    if (options.windowGeometry) {
        if (restoreGeometry(*options.windowGeometry))
            keepOnScreens(*this);
        else
            rejected << option_keys::kWindowGeometry;
    }
    if (!rejected.isEmpty())
        setStatusText(
            tr("Saved options left at their defaults: ") + rejected.join(QStringLiteral(", ")));
}

// Only checks the matching menu entry and asks for no redraw, unlike None1Click() and its
// siblings. A width without an entry of its own, such as 7, falls back to two spaces, as 2 itself
// does.
void TfmMain::setCompensationWidth(CompensationWidth width)
{
    switch (width) {
    case kCompensationNone:
        none1_->setChecked(true);
        break;
    case 1:
        oneSpace1_->setChecked(true);
        break;
    case 3:
        threeSpaces1_->setChecked(true);
        break;
    default:
        twoSpaces1_->setChecked(true);
        break;
    }
}

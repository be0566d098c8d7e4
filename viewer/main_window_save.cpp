#include "main_window.h"

#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "platform/output_target.h"
#include "platform/printer_error.h"
#include "platform/str_to_int.h"
#include "printing/print_range.h"
#include "printing/print_report.h"
#include "printing/print_settings.h"
#include "printing/report_export.h"
#include "report/io_error.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>

using namespace pimlai;

void TfmMain::Save1Click()
{
    if (!report_.isOpen() || report_.index.PageCount() < 1) {
        dialogs().information(this, tr("There is no report to save."));
        return;
    }
    const QFileInfo report(reportFileName());
    const int pageCount = report_.index.PageCount();
    // The report's whole name and the type's extension: whatever the report is called, the name
    // proposed is never its own.
    const std::optional<SaveDialogResult> answer = dialogs().saveReport(
        this, { report.dir().filePath(report.fileName() + QStringLiteral(".txt")), pageCount });
    if (!answer || answer->fileName.isEmpty())
        return;
    // As in Print, only "the page on display" needs the page box.
    const int currentPage
        = answer->pages.choice == PrintRangeChoice::Selection ? pageShownNumber() : 0;
    const PageRange range = resolvePrintRange(answer->pages, pageCount, currentPage);
    const QString label = displayName(QDir::toNativeSeparators(answer->fileName));
    const std::string target = nativeName(answer->fileName);
    if (isSameFile(target, report_.path)) {
        dialogs().information(this, reportItselfMessage(label));
        return;
    }
    const FileOwner owner = ownerOf(target);
    try {
        if (answer->format == SaveFormat::Text) {
            exportReportText(target, label, report_, range, compensationWidth());
        } else {
            // The PDF is the printout: the print font, and the paper, orientation, margins and fit
            // of the printer.
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setPageLayout(settings_.printer().pageLayout());
            pdf.setDocName(displayName(report.fileName()));
            pdf.setCreator(QStringLiteral("PIMLAI"));
            pdf.setOutputFileName(answer->fileName);
            if (!printReport(this, pdf, settings_.printFont(), report_, range, compensationWidth(),
                    settings_.fitToSheet()))
                return;
        }
    } catch (const IoError& error) {
        // The report could not be read, or changed since it was opened.
        setStatusText(tr("Read error"));
        dialogs().information(this,
            tr("Cannot read \"%1\": %2")
                .arg(
                    displayName(reportFileName()), QString::fromLocal8Bit(error.reason().c_str())));
        return;
    } catch (const PrinterError& error) {
        dialogs().information(this, QString::fromStdString(error.what()));
        return;
    }
    const QString saved
        = tr("Saved pages %1 to %2 in %3").arg(range.first).arg(range.last).arg(label);
    const QString notice = ownerChangeNotice(owner, target, label);
    setStatusText(notice.isEmpty() ? saved : saved + QStringLiteral(". ") + notice);
}

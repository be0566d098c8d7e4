/*
 * Prints chosen report pages on a print queue or into a PDF, in one pass from checks to exit code.
 * The pages are chosen first, then a QPrinter is set up for the destination, and a text device on
 * it receives the pages that writePages() reads from the report. Everything that can be refused
 * without drawing is refused before the device exists. From then on, failures arrive as
 * exceptions, and each handler aborts the device, reports the reason and returns a failure code.
 */
#include "print_pages.h"

#include "platform/native_name.h"
#include "platform/output_target.h"
#include "platform/print_server.h"
#include "platform/printer_text_device.h"
#include "printing/print_report.h"
#include "report/io_error.h"
#include "report/page_index.h"
#include "report/report_file.h"
#include "tools/interruption.h"
#include "tools/print_command.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace pimlai {

namespace {

// The queue named on the command line or the system's default one; a null queue when there is
// no such queue.
QPrinterInfo findQueue(const PrintOptions& options)
{
    return options.printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                         : QPrinterInfo::printerInfo(options.printerName);
}

} // namespace

// Draws the pages through the same printer text device as the viewer's Print, so a page comes
// out alike from both. The device makes a PDF beside its target and renames it into place only
// when it is complete, and sends a print job only whole.
int printCommand(const PrintOptions& options)
{
    // Carries the report's path, its page index, the page range and the columns in use, which the
    // steps below share. The path from here, not options.report, is the one compared and opened.
    const std::optional<ChosenPages> pages = chooseReportPages(options);
    if (!pages)
        return kExitFailure;

    const bool toStandardOutput
        = options.destination == Destination::Pdf && options.pdfFile == QLatin1String("-");
    // Refuses to write the PDF over the report it is made from. Standard output is compared by its
    // descriptor, a named PDF by its path.
    if (options.destination == Destination::Pdf
        && (toStandardOutput ? isSameFile(STDOUT_FILENO, pages->path)
                             : isSameFile(nativeName(options.pdfFile), pages->path))) {
        reportError(reportItselfMessage(toStandardOutput
                ? QCoreApplication::translate("PrintPages", "standard output")
                : escapedName(options.pdfFile)));
        return kExitFailure;
    }
    // Read before printing, because the finished PDF is renamed over the old file and its former
    // owner could not be found out afterwards. ownerChangeNotice() needs this value at the end.
    const FileOwner owner = options.destination == Destination::Pdf && !toStandardOutput
        ? ownerOf(nativeName(options.pdfFile))
        : FileOwner {};
    std::unique_ptr<QPrinter> target;
    // Every destination but Pdf takes the queue branch, so a caller must not come here with Text
    // or Export.
    if (options.destination == Destination::Pdf) {
        target = std::make_unique<QPrinter>(QPrinter::HighResolution);
        target->setOutputFormat(QPrinter::PdfFormat);
        // For standard output this is only a label; setOutputStream() below directs the bytes to
        // the descriptor.
        target->setOutputFileName(toStandardOutput
                ? QCoreApplication::translate("PrintPages", "standard output")
                : options.pdfFile);
    } else {
        const QPrinterInfo queue = findQueue(options);
        // Tested before the messages about a missing printer: with the server down no queue can be
        // found, and blaming the printer's name would mislead. The server is asked only when the
        // lookup failed.
        if (queue.isNull() && !printServerReachable()) {
            reportError(QCoreApplication::translate("PrintPages",
                "The print server \"%1\" cannot be reached; no printer "
                "can be used.")
                            .arg(printServerName()));
            return kExitFailure;
        }
        if (queue.isNull()) {
            reportError(options.printerName.isEmpty() ? QCoreApplication::translate("PrintPages",
                            "No default printer is set up; name a printer with --printer "
                            "or write a PDF file with --output.")
                                                      : QCoreApplication::translate("PrintPages",
                                                          "The printer \"%1\" does not exist.")
                                                            .arg(escapedName(options.printerName)));
            return kExitFailure;
        }
        // Built for the queue, so the paper and resolution are the queue's own defaults.
        target = std::make_unique<QPrinter>(queue, QPrinter::HighResolution);
    }
    QPrinter& printer = *target;
    if (options.paper)
        printer.setPageSize(*options.paper);
    // Paper and orientation are settled before the margins, which are then set on the sheet as it
    // will be printed.
    printer.setPageOrientation(options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    setSheetMargins(printer, options.margins);
    // Without a given name, the part after the last slash is used: "out/june/sales.txt" becomes
    // "sales.txt".
    printer.setDocName(
        displayName(options.documentName.isEmpty() ? options.report.section(QLatin1Char('/'), -1)
                                                   : options.documentName));

    QFont font(options.fontFamily);
    font.setPointSizeF(options.fontSize);

    // Past a file size limit a write then fails with a reason to report, rather than killing
    // the run with the temporary file half written.
    std::signal(SIGXFSZ, SIG_IGN);
    // Lives until the function returns, so an interruption is still known in the handlers below.
    // The device, declared later, is destroyed before it.
    const InterruptionGuard guard;
    // Given to both the device and writePages(), so that either can stop between its own steps.
    const auto stopRequested = [] { return InterruptionGuard::interruption() != 0; };
    // Declared outside the try block so that each handler can abort it. It draws on the printer,
    // so target has to outlive it.
    PrinterTextDevice device(printer);
    device.setStopRequest(stopRequested);
    if (toStandardOutput)
        device.setOutputStream(
            STDOUT_FILENO, QCoreApplication::translate("PrintPages", "standard output"));
    try {
        ReportFile file(pages->path);
        // Stays unset unless fitting is asked for. Fitting measures the whole range first, as the
        // device needs the extent when it opens, before the first page is drawn.
        std::optional<TextExtent> fitTo;
        if (options.fit)
            fitTo = measurePages(file, pages->index, pages->range, options.width, pages->inUse);
        device.open(font, fitTo);
        const bool whole = writePages(file, pages->index, pages->range, options.width, pages->inUse,
            device, {}, stopRequested);
        // A stop seen by writePages() comes back as false; throwing here sends it to the same
        // handler as a stop raised as PrintStopped elsewhere.
        if (!whole)
            throw PrintStopped();
        const QString standIn = device.layout() ? device.layout()->thaiStandIn() : QString();
        device.close();
        if (!standIn.isEmpty())
            reportNotice(QCoreApplication::translate(
                "PrintPages", "The font \"%1\" has no Thai letters; \"%2\" printed them.")
                             .arg(escapedName(font.family()), escapedName(standIn)));
        // A print server's user gives job options, not this program's flags.
        if (device.widerLineCount() > 0 && messageForm() == MessageForm::CupsFilter)
            reportNotice(QCoreApplication::translate("PrintPages",
                "%1 line(s) were wider than the sheet and continued on the next line; "
                "the job option landscape or fit-to-page prints them whole.")
                             .arg(device.widerLineCount()));
        else if (device.widerLineCount() == 1)
            reportNotice(QCoreApplication::translate("PrintPages",
                "1 line was wider than the sheet and continued on the next line; "
                "--landscape or --fit prints it whole."));
        else if (device.widerLineCount() > 1)
            reportNotice(QCoreApplication::translate("PrintPages",
                "%1 lines were wider than the sheet and continued on the next line; "
                "--landscape or --fit prints them whole.")
                             .arg(device.widerLineCount()));
        // The PDF is already in place at this point, so a change of owner is told but the exit
        // code stays a success.
        const QString notice
            = ownerChangeNotice(owner, nativeName(options.pdfFile), escapedName(options.pdfFile));
        if (!notice.isEmpty())
            reportError(notice);
    } catch (const PrintStopped&) {
        device.abort();
        reportError(options.destination != Destination::Pdf
                ? QCoreApplication::translate("PrintPages", "Interrupted; nothing was printed.")
                : toStandardOutput
                ? QCoreApplication::translate(
                    "PrintPages", "Interrupted; the PDF was not finished.")
                : QCoreApplication::translate("PrintPages", "Interrupted; \"%1\" was not written.")
                      .arg(escapedName(options.pdfFile)));
        // Called last, after the device is aborted and the message is out, since the process may
        // end here. Should the call return, the run still counts as failed.
        InterruptionGuard::dieOfInterruption();
        return kExitFailure;
    } catch (const ReportChanged&) {
        device.abort();
        reportChanged(options.report);
        return kExitFailure;
    } catch (const IoError& error) {
        // An IoError reaching this point is put down to reading the report; trouble with the
        // output is expected as a PrinterError, whose own text is shown.
        device.abort();
        reportUnreadable(options.report, error);
        return kExitFailure;
    } catch (const PrinterError& error) {
        device.abort();
        reportError(QString::fromStdString(error.what()));
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace pimlai

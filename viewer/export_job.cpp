/*
 * Runs one export on a background task and reports its pages and its end as signals. start hands
 * the request to the task, where runExport mines the rows into a writer over a spool; the outcome
 * is shared between the thread that fills it and the object that tells it. A run ends either
 * through the report posted by the task or through cancel, which joins the thread first. runExport
 * turns the errors it expects into an outcome, and puts the file in place just for a complete
 * export with at least one row.
 */
#include "export_job.h"

#include "export/sheet_writer.h"
#include "platform/print_spool.h"
#include "platform/printer_error.h"
#include "report/compiled_pattern.h"
#include "report/io_error.h"
#include "report/report_file.h"

#include <QCoreApplication>

namespace pimlai {

ExportJob::ExportJob(QObject* parent)
    : QObject(parent)
{
}

void ExportJob::start(ExportRequest request)
{
    running_ = true;
    // Held by the task and by outcome_ alike, so cancel can still read the result after the task's
    // own closures are gone.
    auto outcome = std::make_shared<ExportOutcome>();
    outcome_ = outcome;
    task_.start(
        [this, outcome, request = std::move(request)](const BackgroundTask::Control& control) {
            const auto stop = [&control] { return control.stopRequested(); };
            const auto page = [this, &control](int number) {
                control.post([this, number] { emit pageReached(number); });
            };
            *outcome = runExport(request, stop, page);
            control.finish([this, outcome] {
                // Cleared before the signal, so a slot that asks running() or starts the next
                // export finds this one over.
                running_ = false;
                emit finished(*outcome);
            });
        });
}

void ExportJob::cancel()
{
    if (!running_)
        return;
    // Stopped and joined, its last report is dropped, so the outcome is told here: the work may
    // have ended by itself, the file written, before it heard the stop.
    task_.stop();
    running_ = false;
    ExportOutcome outcome;
    // Read only after stop has joined the thread, so nothing is still writing to it. A copy is
    // sent, as a slot may start another export and replace outcome_.
    if (task_.finished() && outcome_)
        outcome = *outcome_;
    else
        outcome.cancelled = true;
    emit finished(outcome);
}

ExportOutcome runExport(const ExportRequest& request, const std::function<bool()>& stop,
    const std::function<void(int page)>& pageStarted)
{
    ExportOutcome outcome;
    const auto fromNative = [](const std::string& text) {
        return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    };
    // The spool is declared before the writer and so outlives it: both writers work on the spool's
    // document, one by its path and the other by a reference to this variable.
    std::unique_ptr<PrintSpool> spool;
    std::unique_ptr<SheetWriter> writer;
    try {
        // The patterns are compiled and the report opened before the spool is made, so a bad
        // pattern or an unreadable report ends the export with no file to discard.
        const MiningPlan plan = miningPlan(request.setup);
        ReportFile report(request.report->path);
        spool = PrintSpool::toFile(request.target, request.label, stop);
        if (request.format == SaveFormat::Xlsx) {
            writer = makeXlsxWriter(
                spool->namedDocumentPath(), request.label.toStdString(), request.sheetName);
        } else {
            writer = makeCsvWriter(
                [&spool](std::string_view bytes) {
                    spool->write(bytes.data(), static_cast<qint64>(bytes.size()));
                    spool->checkWritten();
                },
                true);
        }
        outcome.result = mineReport(
            report, request.report->index, request.source, plan, *writer, stop, pageStarted);
        // stop is asked once more, so a request that came after the last line was mined still
        // counts as a cancel.
        if (outcome.result.stopped || stop()) {
            outcome.cancelled = true;
        } else if (outcome.result.rows == 0) {
            outcome.failure = QCoreApplication::translate("pimlai::ExportDialog",
                "No line of the pages chosen is a row (see \"Record lines\"); nothing was "
                "written.");
        } else {
            // The order matters: finish lets the writer complete the document, reset lets go of
            // it, and commit then puts the file in place. The return skips the discard below.
            writer->finish();
            writer.reset();
            spool->commit();
            return outcome;
        }
    } catch (const PrintStopped&) {
        outcome.cancelled = true;
    } catch (const PrinterError& error) {
        outcome.failure = QString::fromStdString(error.what());
    } catch (const ReportChanged&) {
        outcome.failure = QCoreApplication::translate(
            "pimlai::ExportDialog", "The report changed while it was exported.");
    } catch (const IoError& error) {
        outcome.failure
            = QCoreApplication::translate("pimlai::ExportDialog", "Cannot write to %1: %2.")
                  .arg(fromNative(error.fileName()), fromNative(error.reason()));
        // One error type serves reading and writing; the file name tells them apart, and a match
        // with the report's path replaces the message about writing.
        if (error.fileName() == request.report->path)
            outcome.failure
                = QCoreApplication::translate("pimlai::ExportDialog", "Cannot read \"%1\": %2")
                      .arg(fromNative(error.fileName()), fromNative(error.reason()));
    } catch (const PatternError& error) {
        outcome.failure = QString::fromStdString(error.what());
    } catch (const MiningPatternLimit& limit) {
        outcome.failure = QString::fromStdString(limit.what());
        outcome.patternLimit = limit;
    }
    // Reached by each end but success. The writer goes first, since it uses the document that
    // discard drops, and spool is null when the failure came before it was made.
    writer.reset();
    if (spool)
        spool->discard();
    return outcome;
}

} // namespace pimlai

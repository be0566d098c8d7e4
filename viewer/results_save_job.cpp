/*
 * Saves the rows of a search to a file as a background task. start() runs saveResults() in the
 * task, passes its row counts on as signals and ends with one outcome: written, cancelled or
 * failed. That outcome is shared between the work and the job, so that cancel() can still read it
 * when the closing report is dropped. saveResults() writes through a spool that is committed only
 * after the last row and discarded on a stop or a reported error.
 */
#include "results_save_job.h"

#include "export/sheet_writer.h"
#include "find_results.h"
#include "main_window.h"
#include "platform/print_spool.h"
#include "platform/printer_error.h"
#include "report/io_error.h"

#include <QCoreApplication>

namespace pimlai {

namespace {

// Often enough for the progress to move, seldom enough to cost nothing.
constexpr std::size_t kRowsBetweenReports = 20'000;

} // namespace

ResultsSaveJob::ResultsSaveJob(QObject* parent)
    : QObject(parent)
{
}

void ResultsSaveJob::start(ResultsSaveRequest request)
{
    running_ = true;
    auto outcome = std::make_shared<ResultsSaveOutcome>();
    outcome_ = outcome;
    task_.start(
        [this, outcome, request = std::move(request)](const BackgroundTask::Control& control) {
            const std::size_t total = request.rows->size();
            *outcome = saveResults(
                request, [&control] { return control.stopRequested(); },
                [this, &control, total](std::size_t rows) {
                    control.post([this, rows, total] { emit rowsWritten(rows, total); });
                });
            control.finish([this, outcome] {
                running_ = false;
                emit finished(*outcome);
            });
        });
}

void ResultsSaveJob::cancel()
{
    // With running_ false no job has begun or its outcome is already being told, so a late cancel
    // does not emit finished twice.
    if (!running_)
        return;
    // Stopped and joined, its last report is dropped, so the outcome is told here: the work may
    // have ended by itself, the file written, before it heard the stop.
    task_.stop();
    running_ = false;
    ResultsSaveOutcome outcome;
    // The work writes this outcome itself, so it is read only after stop() has joined it.
    if (task_.finished() && outcome_)
        outcome = *outcome_;
    else
        outcome.cancelled = true;
    emit finished(outcome);
}

ResultsSaveOutcome saveResults(const ResultsSaveRequest& request, const std::function<bool()>& stop,
    const std::function<void(std::size_t rows)>& rowsWritten)
{
    ResultsSaveOutcome outcome;
    std::unique_ptr<PrintSpool> spool;
    // Declared after the spool and so destroyed before it, since the CSV writer's callback refers
    // to the spool. For plain text it stays null, which is what selects the branch in the loop.
    std::unique_ptr<SheetWriter> writer;
    try {
        spool = PrintSpool::toFile(request.target, request.label, stop);
        if (request.format != SaveFormat::Text) {
            writer = request.format == SaveFormat::Xlsx
                ? makeXlsxWriter(spool->namedDocumentPath(), request.label.toStdString(),
                    sheetNameOf("Find All"))
                : makeCsvWriter(
                    [&spool](std::string_view bytes) {
                        spool->write(bytes.data(), static_cast<qint64>(bytes.size()));
                        spool->checkWritten();
                    },
                    true);
            // The order must match the cells built for each row below. Plain text gets no heading.
            const SheetColumn columns[]
                = { { TfmMain::tr("Page").toStdString(), ColumnType::Number },
                      { TfmMain::tr("Line").toStdString(), ColumnType::Number },
                      { TfmMain::tr("Text").toStdString(), ColumnType::Text } };
            writer->begin(columns);
        }
        std::size_t done = 0;
        for (const FoundRow& row : *request.rows) {
            // Called without a test for an empty function, so a stop function is required;
            // rowsWritten may be empty.
            if (stop())
                throw PrintStopped();
            if (writer) {
                const std::string page = std::to_string(row.page);
                // Lines are stored from 0 and shown from 1, so a stored 0 is written as 1; the
                // page goes out as stored.
                const std::string line = std::to_string(row.line + 1);
                const std::string text = row.text.toStdString();
                const SheetCell cells[]
                    = { { SheetCell::Kind::Number, page, static_cast<double>(row.page) },
                          { SheetCell::Kind::Number, line, static_cast<double>(row.line + 1) },
                          { SheetCell::Kind::Text, text, 0 } };
                writer->writeRow(cells);
            } else {
                spool->write((
                    FindResultsModel::place(row) + QLatin1Char('\t') + row.text + QLatin1Char('\n'))
                                 .toUtf8());
                spool->checkWritten();
            }
            ++done;
            // 45,000 rows are reported at 20,000 and 40,000; the remainder is covered by the
            // outcome alone.
            if (rowsWritten && done % kRowsBetweenReports == 0)
                rowsWritten(done);
        }
        if (writer) {
            // The writer must put out its last bytes and be gone before the spool is committed.
            writer->finish();
            writer.reset();
        }
        // Catches a stop that came during the last row or the finishing, and one with no rows at
        // all; after this the file is committed.
        if (stop())
            throw PrintStopped();
        spool->commit();
        return outcome;
    } catch (const PrintStopped&) {
        outcome.cancelled = true;
    } catch (const PrinterError& error) {
        outcome.failure = QString::fromStdString(error.what());
    } catch (const IoError& error) {
        outcome.failure
            = QCoreApplication::translate("pimlai::ResultsSaveJob", "Cannot write to %1: %2.")
                  .arg(request.label, QString::fromLocal8Bit(error.reason().c_str()));
    }
    // Reached only after a caught error. The writer goes first because it works on the spool's
    // document; the spool is null when creating it threw.
    writer.reset();
    if (spool)
        spool->discard();
    return outcome;
}

} // namespace pimlai

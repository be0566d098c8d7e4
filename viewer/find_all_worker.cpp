/*
 * Searches a whole report on a background task and hands the matches over in batches. run collects
 * rows on the worker thread and posts them, the page reached and at last the outcome, each to a
 * handler the owner has set. Batches keep a search with many hits from posting once per match, and
 * the progress callback sends waiting rows when hits are rare. Each way the search can end sends
 * the last batch before finish, so the rows are posted ahead of the outcome.
 */
#include "find_all_worker.h"

#include "report/io_error.h"
#include "report/line_text.h"
#include "report/report_file.h"
#include "thai_words.h"

#include <chrono>
#include <exception>

namespace pimlai {

namespace {

// A batch goes to the window this often, or sooner when it is this big.
constexpr auto kBatchInterval = std::chrono::milliseconds(100);
constexpr std::size_t kBatchRows = 5000;

} // namespace

FindAllWorker::FindAllWorker(QObject* parent)
    : QObject(parent)
{
}

FindAllWorker::~FindAllWorker()
{
    // The running task uses this object, so it is stopped before the members it reads are
    // destroyed.
    stop();
}

void FindAllWorker::setProgressHandler(std::function<void(int, int)> handler)
{
    progressHandler_ = std::move(handler);
}

void FindAllWorker::setFoundHandler(std::function<void(std::vector<FoundRow>&&)> handler)
{
    foundHandler_ = std::move(handler);
}

void FindAllWorker::setFinishedHandler(std::function<void(const Outcome&)> handler)
{
    finishedHandler_ = std::move(handler);
}

// The hook is called directly on the worker thread, unlike the posted handlers, so it has to be
// set before start. It gets the stop flag so that a hook that waits can give up.
void FindAllWorker::setBeforeBlock(std::function<void(const std::atomic<bool>&)> hook)
{
    beforeBlock_ = std::move(hook);
}

void FindAllWorker::start(Request request)
{
    task_.start([this, request = std::move(request)](
                    const BackgroundTask::Control& control) { run(request, control); });
}

void FindAllWorker::stop()
{
    task_.stop();
}

FoundRow FindAllWorker::rowOf(
    const FoundMatch& match, CompensationWidth width, ReportEncoding encoding)
{
    FoundRow row;
    row.page = match.match.start.page;
    row.line = match.match.start.line;
    row.offset = match.match.offset;
    const std::u16string text = decodeLine(compensateLine(match.line, width, encoding), encoding);
    row.text = QString::fromStdU16String(text);
    // The match is placed by bytes within its line, so one at 10 of length 5 is passed as 10 to
    // 15, and comes back as columns of the text as shown.
    const ShownSpan span = shownColumns(
        match.line, match.matchBegin, match.matchBegin + match.match.length, width, encoding);
    // Held within the text, so a span of 38 to 45 on a text of 40 ends at 40 and the row can be
    // marked without running past its end.
    row.first = static_cast<int>(std::min<std::int64_t>(span.first, row.text.size()));
    row.end = static_cast<int>(std::min<std::int64_t>(span.end, row.text.size()));
    return row;
}

void FindAllWorker::run(const Request& request, const BackgroundTask::Control& task)
{
    Outcome outcome;
    std::vector<FoundRow> batch;
    auto sent = std::chrono::steady_clock::now();
    const auto send = [&] {
        // Restarted even when there is nothing to send, so the interval counts from the last look
        // and not from the last row.
        sent = std::chrono::steady_clock::now();
        if (batch.empty())
            return;
        task.post([this, rows = std::move(batch)]() mutable {
            if (foundHandler_)
                foundHandler_(std::move(rows));
        });
        // A moved-from vector has no promised contents, so it is set to empty before more rows are
        // added.
        batch = {};
    };
    int lastPage = 0;
    SearchControl control;
    control.stop = &task.stopFlag();
    control.progress = [&](int page, int pageCount) {
        if (beforeBlock_)
            beforeBlock_(task.stopFlag());
        if (std::chrono::steady_clock::now() - sent >= kBatchInterval)
            send();
        // Progress may be called several times for one page; the page is posted once, while the
        // hook and the batch check above run on each call.
        if (page == lastPage)
            return;
        lastPage = page;
        task.post([this, page, pageCount] {
            if (progressHandler_)
                progressHandler_(page, pageCount);
        });
    };
    const ReportEncoding encoding = request.report.inUse.encoding;
    FindAllOptions options;
    // A whole word is told by its line.
    options.lines = request.lines || request.wholeWords;
    options.width = request.width;
    try {
        outcome.outcome = findAllInReport(
            request.report, request.pattern,
            [&](FoundMatch&& match) {
                if (request.wholeWords) {
                    FoundRow row = rowOf(match, request.width, encoding);
                    // Judged on the decoded text and its shown columns, not on bytes, as the row
                    // already holds both.
                    if (!isWholeWord(row.text, row.first, row.end))
                        return;
                    // The line was needed just for the word test. Without lines asked for, its
                    // text is dropped to keep the rows small.
                    if (!request.lines)
                        row.text.clear();
                    batch.push_back(std::move(row));
                } else if (request.lines) {
                    batch.push_back(rowOf(match, request.width, encoding));
                } else {
                    // With neither lines nor whole words asked for, the place alone is kept and no
                    // line is decoded.
                    batch.push_back({ match.match.start.page, match.match.start.line,
                        match.match.offset, {}, 0, 0 });
                }
                if (batch.size() >= kBatchRows
                    || std::chrono::steady_clock::now() - sent >= kBatchInterval)
                    send();
            },
            control, options);
        send();
        // Looked at after the search, so a file replaced while it ran is noticed too. An index
        // without an identity cannot be compared and counts as unchanged.
        outcome.changed = request.report.index.identity
            && fileIdentity(request.report.path) != *request.report.index.identity;
    } catch (const SearchLimitError& error) {
        // The rows found before the pattern hit its limit are still sent, and the reason goes to
        // patternError, apart from errors of reading.
        send();
        outcome.patternError = QString::fromStdString(error.what());
    } catch (const IoError& error) {
        send();
        outcome.error = QString::fromLocal8Bit(error.what());
        // A report that can no longer be read is treated as changed.
        outcome.changed = true;
    } catch (const std::exception& error) {
        send();
        outcome.error = QString::fromLocal8Bit(error.what());
    }
    task.finish([this, outcome] {
        if (finishedHandler_)
            finishedHandler_(outcome);
    });
}

} // namespace pimlai

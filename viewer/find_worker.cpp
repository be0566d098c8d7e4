#include "find_worker.h"

#include "report/io_error.h"
#include "report/line_bytes.h"

#include <exception>

namespace pimlai {

namespace {

// The match's columns once its line is compensated and decoded. Only the line up to the match's
// end is read: compensation of a character depends on nothing after it.
void compensatedColumns(const FindWorker::Request& request, FindWorker::Outcome& outcome)
{
    const SearchMatch& match = outcome.match;
    outcome.startColumn = match.start.column;
    outcome.endColumn = match.start.column + static_cast<std::int64_t>(match.length);
    if (match.length == 0)
        return;
    const ByteOffset lineStart = textOffset(
        request.path, request.index, { match.start.page, match.start.line, 0 }, request.inUse);
    ReportFile file(request.path);
    const std::string line = readLineText(file, lineStart, match.endOffset);
    const auto first = static_cast<std::size_t>(match.start.column);
    const std::size_t end = first + match.length;
    // A file that changed under the search no longer holds the match; the raw columns will do.
    if (end > line.size())
        return;
    const ShownSpan shown = shownColumns(line, first, end, request.width, request.inUse.encoding);
    outcome.startColumn = shown.first;
    outcome.endColumn = shown.end;
}

} // namespace

FindWorker::FindWorker(QObject* parent)
    : QObject(parent)
{
}

FindWorker::~FindWorker()
{
    stop();
}

void FindWorker::setProgressHandler(std::function<void(int, int)> handler)
{
    progressHandler_ = std::move(handler);
}

void FindWorker::setFinishedHandler(std::function<void(const Outcome&)> handler)
{
    finishedHandler_ = std::move(handler);
}

void FindWorker::setBeforeBlock(std::function<void(const std::atomic<bool>&)> hook)
{
    beforeBlock_ = std::move(hook);
}

void FindWorker::start(Request request)
{
    task_.start([this, request = std::move(request)](
                    const BackgroundTask::Control& control) { run(request, control); });
}

void FindWorker::stop()
{
    task_.stop();
}

void FindWorker::run(const Request& request, const BackgroundTask::Control& task)
{
    Outcome outcome;
    int lastPage = 0;
    SearchControl control;
    control.stop = &task.stopFlag();
    control.progress = [this, &task, &lastPage](int page, int pageCount) {
        if (beforeBlock_)
            beforeBlock_(task.stopFlag());
        // A block of a long page says nothing new.
        if (page == lastPage)
            return;
        lastPage = page;
        task.post([this, page, pageCount] {
            if (progressHandler_)
                progressHandler_(page, pageCount);
        });
    };
    try {
        const SearchResult result = findInReport(
            request.path, request.index, request.pattern, request.from, request.direction, control);
        outcome.outcome = result.outcome;
        outcome.wrapped = result.wrapped;
        if (result.outcome == SearchOutcome::Found && result.match) {
            outcome.match = *result.match;
            compensatedColumns(request, outcome);
        }
    } catch (const IoError& error) {
        outcome.outcome = SearchOutcome::NotFound;
        outcome.error = QString::fromLocal8Bit(error.what());
    } catch (const std::exception& error) {
        // The page table no longer fits the file (out_of_range), or memory ran out: an exception
        // must not leave the thread, it would end the program.
        outcome.outcome = SearchOutcome::NotFound;
        outcome.error = QString::fromLocal8Bit(error.what());
    }
    task.finish([this, outcome] {
        if (finishedHandler_)
            finishedHandler_(outcome);
    });
}

} // namespace pimlai

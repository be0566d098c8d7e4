/*
 * Runs a search of the report on a background thread and brings progress and outcome back to the
 * owner's thread. start() hands the request to the task, run() searches there, and everything
 * meant for the handlers is posted instead of called directly. For whole words run() repeats the
 * search past each match that is only part of a word. Failures become fields of the outcome, so
 * finish() is reached after them too.
 */
#include "find_worker.h"

#include "report/io_error.h"
#include "report/line_text.h"
#include "thai_words.h"

#include <exception>
#include <optional>

namespace pimlai {

FindWorker::FindWorker(QObject* parent)
    : QObject(parent)
{
}

FindWorker::~FindWorker()
{
    // The thread uses this object's members, so it has to end before they are destroyed.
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
    // The search thread reads the hook without a lock, so it must be set before start().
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

bool FindWorker::isWholeWordMatch(
    const Request& request, const SearchMatch& match, const ShownSpan& shown)
{
    const ReportEncoding encoding = request.report.inUse.encoding;
    const std::string line = lineAsRead(request.report, match.start.page, match.start.line);
    // The columns in shown count characters of the line as displayed, so the line is compensated
    // to the same width and decoded before they are used as positions in it.
    const QString text = QString::fromStdU16String(
        decodeLine(compensateLine(line, request.width, encoding), encoding));
    return isWholeWord(text, shown.first, shown.end);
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
        // The values are copied, since this runs later on the other thread, when the search may be
        // pages further on.
        task.post([this, page, pageCount] {
            if (progressHandler_)
                progressHandler_(page, pageCount);
        });
    };
    try {
        SearchResult result = findInReport(request.report, request.pattern, request.from,
            request.direction, request.width, control);
        if (request.wholeWords) {
            // Matches inside longer words are passed over, until one is whole or the search
            // comes round to the first it passed over.
            std::optional<ByteOffset> firstPassed;
            // Each repeated search reports only its own wrapping, so it is gathered. From 500, a
            // partial match at 900 leads to a search from 901 that wraps to 100; if that is
            // partial too, the next finds 300 without wrapping, yet the whole search did wrap.
            bool wrapped = result.wrapped;
            while (result.outcome == SearchOutcome::Found
                && !isWholeWordMatch(request, *result.match, result.shown)) {
                const ByteOffset offset = result.match->offset;
                // If the only match is a partial one at 40, the search from 41 comes round to 40
                // again and the loop ends with an empty result.
                if (firstPassed == offset) {
                    result = {};
                    break;
                }
                if (!firstPassed)
                    firstPassed = offset;
                // Forward, one byte on keeps the same match from being found again; backward, the
                // offset itself serves, which relies on the search looking only before it.
                const ByteOffset next
                    = request.direction == SearchDirection::Forward ? offset + 1 : offset;
                result = findInReport(request.report, request.pattern, next, request.direction,
                    request.width, control);
                wrapped = wrapped || result.wrapped;
            }
            result.wrapped = wrapped && result.outcome == SearchOutcome::Found;
        }
        outcome.outcome = result.outcome;
        outcome.wrapped = result.wrapped;
        if (result.outcome == SearchOutcome::Found && result.match) {
            outcome.match = *result.match;
            outcome.startColumn = result.shown.first;
            outcome.endColumn = result.shown.end;
        }
    } catch (const SearchLimitError& error) {
        outcome.outcome = SearchOutcome::NotFound;
        outcome.patternError = QString::fromStdString(error.what());
    } catch (const IoError& error) {
        outcome.outcome = SearchOutcome::NotFound;
        outcome.error = QString::fromLocal8Bit(error.what());
    } catch (const std::exception& error) {
        // The page table no longer fits the file (out_of_range), or memory ran out: an exception
        // must not leave the thread, it would end the program.
        outcome.outcome = SearchOutcome::NotFound;
        outcome.error = QString::fromLocal8Bit(error.what());
    }
    // The outcome is captured by value, as run() has usually returned by the time the handler is
    // called.
    task.finish([this, outcome] {
        if (finishedHandler_)
            finishedHandler_(outcome);
    });
}

} // namespace pimlai

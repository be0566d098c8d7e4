#pragma once

#include "platform/background_task.h"
#include "report/compensation.h"
#include "report/open_report.h"
#include "report/page_index.h"
#include "report/report_search.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pimlai {

// Runs one search of the report at a time on a thread of its own, so that the window stays
// responsive through a search of a report of any size. The thread reads only the file and its
// own copy of the page table; what it finds reaches the callbacks through this object's event
// queue, on the thread this object lives on.
class FindWorker : public QObject {
    Q_OBJECT
public:
    struct Request {
        // The thread's own copy: the window may open another report meanwhile.
        OpenReport report;
        SearchPattern pattern;
        ByteOffset from = 0;
        SearchDirection direction = SearchDirection::Forward;
        // The width the page is shown with, for the columns of a match on screen.
        CompensationWidth width = kCompensationDefault;
        // Only a match that is a whole word counts (see isWholeWord).
        bool wholeWords = false;
    };
    struct Outcome {
        SearchOutcome outcome = SearchOutcome::NotFound;
        bool wrapped = false;
        SearchMatch match;
        // The match's columns in its line as shown: [startColumn, endColumn).
        std::int64_t startColumn = 0;
        std::int64_t endColumn = 0;
        // Set when the report could not be read.
        QString error;
        // Set when the regular expression reached one of PCRE2's limits: what, and where.
        QString patternError;
    };

    explicit FindWorker(QObject* parent);
    ~FindWorker() override;

    void setProgressHandler(std::function<void(int page, int pageCount)> handler);
    void setFinishedHandler(std::function<void(const Outcome&)> handler);

    // Stops any search still running, then starts this one.
    void start(Request request);
    // Ends the running search and waits for its thread. Nothing more is heard of it.
    void stop();
    bool running() const { return task_.running(); }

    // Called on the search thread before each block of the report is read, with the flag that
    // stop() raises. Tests hold a search here to stop it at a point of their choosing.
    void setBeforeBlock(std::function<void(const std::atomic<bool>& stop)> hook);

private:
    void run(const Request& request, const BackgroundTask::Control& control);
    static bool isWholeWordMatch(
        const Request& request, const SearchMatch& match, const ShownSpan& shown);

    std::function<void(int, int)> progressHandler_;
    std::function<void(const Outcome&)> finishedHandler_;
    std::function<void(const std::atomic<bool>&)> beforeBlock_;
    BackgroundTask task_ { this, QStringLiteral("FindWorker") };
};

} // namespace pimlai

#pragma once

#include "platform/background_task.h"
#include "report/compensation.h"
#include "report/open_report.h"
#include "report/report_search.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace pimlai {

// A match of Find All as the list of results shows it: where it is and its line repaired and
// decoded, the match's columns in that text.
struct FoundRow {
    int page = 1;
    std::int64_t line = 0; // 0-based
    ByteOffset offset = 0;
    QString text;
    int first = 0;
    int end = 0;
};

// Runs Find All on a thread of its own and hands the matches to the window in batches, small
// enough that taking one in never holds the window up.
class FindAllWorker : public QObject {
    Q_OBJECT
public:
    struct Request {
        OpenReport report;
        SearchPattern pattern;
        CompensationWidth width = kCompensationDefault;
        // Without lines, for a count: the rows hold where the matches are and no text.
        bool lines = true;
        // Only matches that are whole words (see isWholeWord).
        bool wholeWords = false;
    };
    struct Outcome {
        FindAllOutcome outcome = FindAllOutcome::Done;
        // The report on disk is no longer the one searched: the results are from before.
        bool changed = false;
        // Set when the report could not be read.
        QString error;
        // Set when the regular expression reached one of PCRE2's limits: what, and where.
        QString patternError;
    };

    explicit FindAllWorker(QObject* parent);
    ~FindAllWorker() override;

    void setProgressHandler(std::function<void(int page, int pageCount)> handler);
    void setFoundHandler(std::function<void(std::vector<FoundRow>&& rows)> handler);
    void setFinishedHandler(std::function<void(const Outcome&)> handler);

    void start(Request request);
    void stop();
    bool running() const { return task_.running(); }

    // Called on the search thread before each block of the report is read, with the flag that
    // stop() raises. Tests hold a search here to stop it at a point of their choosing.
    void setBeforeBlock(std::function<void(const std::atomic<bool>& stop)> hook);

    // The row of a match, its line repaired with `width`.
    static FoundRow rowOf(
        const FoundMatch& match, CompensationWidth width, ReportEncoding encoding);

private:
    void run(const Request& request, const BackgroundTask::Control& control);

    std::function<void(int, int)> progressHandler_;
    std::function<void(std::vector<FoundRow>&&)> foundHandler_;
    std::function<void(const Outcome&)> finishedHandler_;
    std::function<void(const std::atomic<bool>&)> beforeBlock_;
    BackgroundTask task_ { this, QStringLiteral("FindAllWorker") };
};

} // namespace pimlai

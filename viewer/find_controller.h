#pragma once

#include "find_all_worker.h"
#include "find_worker.h"
#include "platform/output_target.h"
#include "report/report_search.h"
#include "results_save_job.h"

#include <QObject>

#include <optional>

class QShortcut;
class QWidget;
class TfmMain;

namespace pimlai {

class FindBar;
class FindResultsPanel;

// Find in the window: the bar below the page, the search running on its worker, Esc, the match
// on display (the next search goes on from it) and the direction of the last search. It reads
// the report, its page table and the page on display from the window, and shows a match there.
class FindController : public QObject {
    Q_OBJECT
public:
    // The bar is put in barParent; Esc works anywhere in the window.
    FindController(TfmMain& window, QWidget* barParent);

    FindBar* bar() const { return bar_; }
    // Opens the bar with its text ready for typing.
    void open();
    // Looks for the bar's text after the current match, or from the top of the page on display.
    void find(SearchDirection direction);
    // Stops the search and hides the bar.
    void close();
    // Stops a running search and forgets the current match: the page it was on has gone.
    void cancel();
    // Another report is opened, or none: the matches of the last one, listed or counted, go.
    void forgetReport();
    // True while a search runs.
    bool running() const { return worker_->running(); }
    // Lists every match of the bar's text in the results panel, filling as the search goes.
    void findAll();
    // The results panel, once Find All has made it.
    FindResultsPanel* results() const { return results_; }
    bool findAllRunning() const { return allWorker_->running(); }
    FindAllWorker* findAllWorker() const { return allWorker_; }
    bool savingResults() const { return saveJob_->running(); }

private:
    void showBar();
    void showOutcome(const FindWorker::Outcome& outcome);
    // The pattern of the bar's text in the report's encoding; nothing (and the bar says why)
    // when there is nothing to look for.
    std::optional<SearchPattern> barPattern();
    // The bar's text as a pattern for the report on display: a regular expression when the bar
    // says so. Throws SearchTextError.
    SearchPattern makePattern(const std::u16string& text) const;
    // Shows a match of the results panel as F3 would, once it is found again where it was.
    void showFound(const FoundRow& row);
    void makeResults();
    // Marks every match of the last search on the page on display.
    void markPage(int page);
    // Counts the matches of the last search in the background, once for a text and a report,
    // and says in the bar which of them is on display.
    void updateCount();
    void showCount();
    // No match of an old search stays marked.
    void clearMarks();
    // Writes the results as a spreadsheet or as text, to a file the user names, in the
    // background; never the report itself.
    void saveResults();
    void saveFinished(const ResultsSaveOutcome& outcome);

    TfmMain& window_;
    FindBar* bar_ = nullptr;
    FindWorker* worker_ = nullptr;
    QShortcut* escape_ = nullptr;
    FindAllWorker* allWorker_ = nullptr;
    FindResultsPanel* results_ = nullptr;
    ResultsSaveJob* saveJob_ = nullptr;
    // The file being saved, and who owned it before, to tell when its owner could not be kept.
    std::string saveTarget_;
    FileOwner saveOwner_;
    // The pattern of the last Find All, for showing its matches and searching again.
    std::optional<SearchPattern> allPattern_;
    bool allWholeWords_ = false;
    // The match of the results panel being looked for again.
    std::optional<ByteOffset> expected_;
    std::optional<SearchMatch> currentMatch_;
    // The pattern of the last search of the bar.
    std::optional<SearchPattern> lastPattern_;
    bool lastWholeWords_ = false;
    // What the count counts: the text as looked for, in the report as it was.
    struct CountKey {
        std::string bytes;
        bool matchCase = false;
        bool regex = false;
        ReportEncoding encoding = ReportEncoding::Cp874;
        std::string path;
        std::optional<FileIdentity> identity;
        CompensationWidth width = kCompensationDefault;
        bool wholeWords = false;
        bool operator==(const CountKey&) const = default;
    };
    FindAllWorker* counter_ = nullptr;
    std::optional<CountKey> countKey_;
    std::vector<ByteOffset> counted_;
    bool countDone_ = false;
    bool countLimited_ = false;
    SearchDirection direction_ = SearchDirection::Forward;
};

} // namespace pimlai

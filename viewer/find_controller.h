#pragma once

#include "find_worker.h"
#include "report/report_search.h"

#include <QObject>

#include <optional>

class QShortcut;
class QWidget;
class TfmMain;

namespace pimlai {

class FindBar;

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
    // True while a search runs.
    bool running() const { return worker_->running(); }

private:
    void showBar();
    void showOutcome(const FindWorker::Outcome& outcome);

    TfmMain& window_;
    FindBar* bar_ = nullptr;
    FindWorker* worker_ = nullptr;
    QShortcut* escape_ = nullptr;
    std::optional<SearchMatch> currentMatch_;
    SearchDirection direction_ = SearchDirection::Forward;
};

} // namespace pimlai

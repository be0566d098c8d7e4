#include "find_controller.h"

#include "find_bar.h"
#include "find_results.h"
#include "main_window.h"
#include "platform/application.h"
#include "platform/native_name.h"
#include "report/line_text.h"
#include "report_view.h"
#include "thai_words.h"

#include "platform/dialogs.h"
#include "platform/output_target.h"

#include <QDir>
#include <QLocale>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace pimlai {

namespace {

QString pageNumber(int page)
{
    // Grouped by thousands the way the messages are written, whatever the user's locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(page);
}

} // namespace

// The messages are the window's: they keep its translation context.

FindController::FindController(TfmMain& window, QWidget* barParent)
    : QObject(&window)
    , window_(window)
{
    bar_ = new FindBar(barParent);
    bar_->hide();

    worker_ = new FindWorker(this);
    worker_->setObjectName(QStringLiteral("FindWorker"));
    worker_->setProgressHandler([this](int page, int pageCount) {
        bar_->setMessage(
            TfmMain::tr("Searching page %1 of %2").arg(pageNumber(page), pageNumber(pageCount)));
    });
    worker_->setFinishedHandler([this](const FindWorker::Outcome& outcome) {
        runGuarded([this, &outcome] { showOutcome(outcome); });
    });

    // Esc reaches the bar from the page too, so a search can be stopped wherever the keyboard is.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] { runGuarded([this] { close(); }); });

    connect(bar_, &FindBar::nextRequested, this,
        [this] { runGuarded([this] { find(SearchDirection::Forward); }); });
    connect(bar_, &FindBar::previousRequested, this,
        [this] { runGuarded([this] { find(SearchDirection::Backward); }); });
    connect(bar_, &FindBar::closeRequested, this, [this] { runGuarded([this] { close(); }); });
    connect(bar_, &FindBar::findAllRequested, this, [this] { runGuarded([this] { findAll(); }); });

    allWorker_ = new FindAllWorker(this);
    allWorker_->setObjectName(QStringLiteral("FindAllWorker"));
    saveJob_ = new ResultsSaveJob(this);
    saveJob_->setObjectName(QStringLiteral("SaveResultsJob"));

    counter_ = new FindAllWorker(this);
    counter_->setObjectName(QStringLiteral("FindCounter"));
    counter_->setFoundHandler([this](std::vector<FoundRow>&& rows) {
        for (const FoundRow& row : rows)
            counted_.push_back(row.offset);
    });
    counter_->setFinishedHandler([this](const FindAllWorker::Outcome& outcome) {
        if (outcome.changed || !outcome.error.isEmpty()
            || outcome.outcome == FindAllOutcome::Stopped) {
            countKey_.reset();
            return;
        }
        countDone_ = true;
        countLimited_ = outcome.outcome == FindAllOutcome::LimitReached;
        // The count follows the match, unless the bar says something else about it.
        if (currentMatch_ && bar_->message().isEmpty())
            showCount();
    });
}

void FindController::updateCount()
{
    const OpenReport& report = window_.openReport();
    CountKey key { lastPattern_->bytes(), lastPattern_->matchCase(),
        lastPattern_->regularExpression() != nullptr, lastPattern_->encoding(), report.path,
        report.index.identity, window_.compensationWidth(), lastWholeWords_ };
    if (countKey_ == key)
        return;
    countKey_ = std::move(key);
    counted_.clear();
    countDone_ = false;
    countLimited_ = false;
    counter_->start({ report, *lastPattern_, window_.compensationWidth(), false, lastWholeWords_ });
}

void FindController::showCount()
{
    if (!countDone_ || !currentMatch_)
        return;
    const auto at = std::lower_bound(counted_.begin(), counted_.end(), currentMatch_->offset);
    if (at == counted_.end() || *at != currentMatch_->offset)
        return;
    const QString total = countLimited_
        ? pageNumber(static_cast<int>(counted_.size())) + QLatin1Char('+')
        : pageNumber(static_cast<int>(counted_.size()));
    bar_->setMessage(TfmMain::tr("match %1 of %2")
                         .arg(pageNumber(static_cast<int>(at - counted_.begin()) + 1), total));
}

void FindController::markPage(int page)
{
    // A page of a size no report page has is left unmarked rather than hold the window up.
    constexpr ByteOffset kMarkedPageLimit = 8 * 1024 * 1024;
    const OpenReport& report = window_.openReport();
    ReportView& view = window_.reportView();
    if (!lastPattern_ || page < 1 || page > report.pageCount()) {
        view.setMarks({});
        return;
    }
    const ByteOffset end = page < report.pageCount() ? report.index.pageOffset(page + 1)
        : report.index.identity                      ? report.index.identity->size
                                                     : report.textStart(page) + kMarkedPageLimit;
    if (end - report.textStart(page) > kMarkedPageLimit) {
        view.setMarks({});
        return;
    }
    std::vector<ReportView::Mark> marks;
    FindAllOptions options;
    options.firstPage = options.lastPage = page;
    options.width = window_.compensationWidth();
    const CompensationWidth width = window_.compensationWidth();
    const ReportEncoding encoding = report.inUse.encoding;
    try {
        findAllInReport(
            report, *lastPattern_,
            [&](FoundMatch&& found) {
                if (found.lineCut)
                    return;
                const ShownSpan span = shownColumns(found.line, found.matchBegin,
                    found.matchBegin + found.match.length, width, encoding);
                if (lastWholeWords_) {
                    const QString shown = QString::fromStdU16String(
                        decodeLine(compensateLine(found.line, width, encoding), encoding));
                    if (!isWholeWord(shown, span.first, span.end))
                        return;
                }
                marks.push_back({ found.match.start.line, span.first, span.end });
            },
            {}, options);
    } catch (const std::exception&) {
        // The page reads again when it is shown; unmarked meanwhile.
        marks.clear();
    }
    view.setMarks(std::move(marks));
}

void FindController::clearMarks()
{
    ReportView& view = window_.reportView();
    view.setMarks({});
    view.clearSelection();
}

void FindController::makeResults()
{
    if (results_)
        return;
    results_ = new FindResultsPanel(&window_);
    window_.addDockWidget(Qt::BottomDockWidgetArea, results_);
    allWorker_->setProgressHandler(
        [this](int page, int pageCount) { results_->progress(page, pageCount); });
    allWorker_->setFoundHandler(
        [this](std::vector<FoundRow>&& rows) { results_->model().append(std::move(rows)); });
    allWorker_->setFinishedHandler([this](const FindAllWorker::Outcome& outcome) {
        results_->finished(outcome);
        // Said where the pattern is typed, too.
        if (!outcome.patternError.isEmpty())
            bar_->setError(outcome.patternError);
    });
    connect(results_, &FindResultsPanel::matchRequested, this,
        [this](const FoundRow& row) { runGuarded([this, row] { showFound(row); }); });
    connect(results_, &FindResultsPanel::stopRequested, this, [this] {
        // A stopped task is heard of no more: the panel is told here.
        if (!allWorker_->running())
            return;
        allWorker_->stop();
        results_->finished({ FindAllOutcome::Stopped, false, {}, {} });
    });
    connect(results_, &FindResultsPanel::saveRequested, this,
        [this] { runGuarded([this] { saveResults(); }); });
    connect(saveJob_, &ResultsSaveJob::rowsWritten, results_, &FindResultsPanel::savingProgress);
    connect(saveJob_, &ResultsSaveJob::finished, this, [this](const ResultsSaveOutcome& outcome) {
        runGuarded([this, &outcome] { saveFinished(outcome); });
    });
    connect(results_, &FindResultsPanel::searchAgainRequested, this,
        [this] { runGuarded([this] { findAll(); }); });
    connect(results_, &FindResultsPanel::returnToPage, this,
        [this] { window_.reportView().widget()->setFocus(Qt::OtherFocusReason); });
    connect(results_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // Closing the panel ends its search.
        if (!visible && !results_->isVisible())
            allWorker_->stop();
    });
}

void FindController::saveResults()
{
    // The button says Stop Saving meanwhile.
    if (saveJob_->running()) {
        saveJob_->cancel();
        return;
    }
    const std::vector<FoundRow>& rows = results_->model().rows();
    if (rows.empty())
        return;
    SaveDialogRequest request(TfmMain::tr("results") + QStringLiteral(".xlsx"), 1);
    request.formats = { SaveFormat::Xlsx, SaveFormat::Csv, SaveFormat::Text };
    request.title = TfmMain::tr("Save Results");
    const std::optional<SaveDialogResult> answer = dialogs().saveReport(&window_, request);
    if (!answer || answer->fileName.isEmpty())
        return;
    const QString label = displayName(QDir::toNativeSeparators(answer->fileName));
    const std::string target = nativeName(answer->fileName);
    // As Save As: the report itself, by its name or any link to it, is never written over.
    if (window_.openReport().isOpen() && isSameFile(target, window_.openReport().path)) {
        dialogs().information(&window_, reportItselfMessage(label));
        return;
    }
    saveOwner_ = ownerOf(target);
    saveTarget_ = target;
    results_->savingStarted(label, rows.size());
    saveJob_->start(
        { std::make_shared<const std::vector<FoundRow>>(rows), target, label, answer->format });
}

void FindController::saveFinished(const ResultsSaveOutcome& outcome)
{
    const QString label = results_->savingFinished(outcome);
    if (!outcome.failure.isEmpty()) {
        dialogs().information(&window_, outcome.failure);
        return;
    }
    if (outcome.cancelled)
        return;
    const QString saved = results_->status();
    const QString notice = ownerChangeNotice(saveOwner_, saveTarget_, label);
    window_.showStatusText(notice.isEmpty() ? saved : saved + QStringLiteral(". ") + notice);
}

SearchPattern FindController::makePattern(const std::u16string& text) const
{
    const ReportEncoding encoding = window_.encodingInUse().encoding;
    if (bar_->regularExpression())
        return SearchPattern::regex(text, bar_->matchCase(), encoding);
    return SearchPattern(text, bar_->matchCase(), encoding);
}

std::optional<SearchPattern> FindController::barPattern()
{
    std::optional<SearchPattern> pattern;
    try {
        // The text is looked for as the report holds it: in the encoding the report is read in.
        pattern = makePattern(bar_->text().toStdU16String());
    } catch (const SearchTextError& error) {
        bar_->setMessage(QString::fromStdString(error.what()));
        return std::nullopt;
    }
    if (pattern->empty()) {
        bar_->setMessage(QString());
        return std::nullopt;
    }
    return pattern;
}

void FindController::findAll()
{
    showBar();
    if (!window_.openReport().isOpen() || window_.pageOnDisplay() == 0) {
        bar_->setMessage(QString());
        return;
    }
    window_.refreshIfChanged();
    if (window_.pageOnDisplay() == 0)
        return;
    std::optional<SearchPattern> pattern = barPattern();
    if (!pattern)
        return;
    const bool first = !results_;
    makeResults();
    allWorker_->stop();
    allPattern_ = pattern;
    allWholeWords_ = bar_->wholeWords();
    // Which match of the last search was on display says nothing of this one.
    bar_->setMessage(QString());
    results_->started();
    results_->setTextFont(window_.reportView().widget()->font());
    results_->show();
    results_->raise();
    // The page keeps most of the window.
    if (first)
        window_.resizeDocks({ results_ }, { window_.height() / 3 }, Qt::Vertical);
    results_->progress(1, window_.pageIndex().PageCount());
    allWorker_->start({ window_.openReport(), std::move(*pattern), window_.compensationWidth(),
        true, allWholeWords_ });
}

void FindController::showFound(const FoundRow& row)
{
    if (!allPattern_)
        return;
    // A report changed on disk is read again; its old matches may now stand elsewhere or be
    // gone, so the match is looked for again where it was and shown only if it is still there.
    if (window_.refreshIfChanged() || !window_.openReport().isOpen()) {
        results_->showChanged();
        return;
    }
    worker_->stop();
    direction_ = SearchDirection::Forward;
    expected_ = row.offset;
    lastPattern_ = allPattern_;
    lastWholeWords_ = allWholeWords_;
    worker_->start({ window_.openReport(), *allPattern_, row.offset, SearchDirection::Forward,
        window_.compensationWidth(), allWholeWords_ });
}

void FindController::open()
{
    showBar();
    bar_->focusText();
}

void FindController::showBar()
{
    bar_->show();
    escape_->setEnabled(true);
}

void FindController::close()
{
    cancel();
    window_.reportView().setMarks({});
    // The results panel stays with its search: it has its own Stop and closes by itself.
    bar_->hide();
    escape_->setEnabled(false);
    window_.reportView().widget()->setFocus(Qt::OtherFocusReason);
}

void FindController::cancel()
{
    // The count goes on: it is of the report and the text, not of the page; another report or
    // text counts again.
    if (worker_->running()) {
        worker_->stop();
        bar_->setMessage(TfmMain::tr("Search stopped"));
    }
    currentMatch_.reset();
}

void FindController::forgetReport()
{
    const bool stopped = worker_->running();
    worker_->stop();
    counter_->stop();
    currentMatch_.reset();
    expected_.reset();
    countKey_.reset();
    counted_.clear();
    countDone_ = false;
    bar_->setMessage(stopped ? TfmMain::tr("Search stopped") : QString());
    allPattern_.reset();
    if (results_) {
        allWorker_->stop();
        results_->clear();
        results_->hide();
    }
}

void FindController::find(SearchDirection direction)
{
    showBar();
    worker_->stop();
    expected_.reset();
    direction_ = direction;
    if (!window_.openReport().isOpen() || window_.pageOnDisplay() == 0) {
        bar_->setMessage(QString());
        return;
    }
    const std::u16string text = bar_->text().toStdU16String();
    std::optional<SearchPattern> pattern;
    // The text is looked for as the report holds it: in the encoding the report is read in.
    const auto encode = [&] {
        try {
            pattern = makePattern(text);
            return true;
        } catch (const SearchTextError& error) {
            bar_->setMessage(QString::fromStdString(error.what()));
            return false;
        }
    };
    if (!encode()) {
        clearMarks();
        return;
    }
    if (pattern->empty()) {
        bar_->setMessage(QString());
        clearMarks();
        return;
    }
    // A report changed on disk is read again first; its old matches mean nothing any more, and
    // it may now be read in the other encoding.
    window_.refreshIfChanged();
    const int page = window_.pageOnDisplay();
    if (page == 0)
        return;
    if (pattern->encoding() != window_.encodingInUse().encoding && !encode())
        return;

    const PageIndex& index = window_.pageIndex();
    ByteOffset from = index.pageOffset(page);
    if (currentMatch_)
        from = direction == SearchDirection::Forward ? currentMatch_->offset + 1
                                                     : currentMatch_->offset;
    bar_->setMessage(TfmMain::tr("Searching page %1 of %2")
                         .arg(pageNumber(page), pageNumber(index.PageCount())));
    lastPattern_ = pattern;
    lastWholeWords_ = bar_->wholeWords();
    worker_->start({ window_.openReport(), std::move(*pattern), from, direction,
        window_.compensationWidth(), lastWholeWords_ });
}

void FindController::showOutcome(const FindWorker::Outcome& outcome)
{
    const std::optional<ByteOffset> expected = std::exchange(expected_, std::nullopt);
    if (expected
        && (outcome.outcome != SearchOutcome::Found || outcome.match.offset != *expected)) {
        if (results_)
            results_->showChanged();
        return;
    }
    if (!outcome.patternError.isEmpty()) {
        bar_->setError(outcome.patternError);
        clearMarks();
        return;
    }
    if (!outcome.error.isEmpty()) {
        bar_->setMessage(TfmMain::tr("Read error"));
        clearMarks();
        return;
    }
    switch (outcome.outcome) {
    case SearchOutcome::NotFound:
        bar_->setMessage(TfmMain::tr("Not found"));
        clearMarks();
        return;
    case SearchOutcome::Stopped:
        bar_->setMessage(TfmMain::tr("Search stopped"));
        return;
    case SearchOutcome::Found:
        break;
    }
    const SearchMatch& match = outcome.match;
    if (match.start.page != window_.pageOnDisplay())
        window_.goToPage(match.start.page);
    if (window_.pageOnDisplay() != match.start.page)
        return;
    // The lines of a long page are found in the background; the match's line may not be known yet.
    ReportView& view = window_.reportView();
    if (match.start.line >= view.lineCount() && view.indexing())
        view.finishIndexing();
    markPage(match.start.page);
    view.selectBytes(match.start.line, outcome.startColumn, outcome.endColumn);
    currentMatch_ = match;
    // The list of Find All follows the match on display when it lists the same search.
    if (results_ && allPattern_ && allWholeWords_ == lastWholeWords_
        && allPattern_->bytes() == lastPattern_->bytes()
        && allPattern_->matchCase() == lastPattern_->matchCase()
        && (allPattern_->regularExpression() != nullptr)
            == (lastPattern_->regularExpression() != nullptr))
        results_->selectMatch(match.offset);
    updateCount();
    if (!outcome.wrapped) {
        bar_->setMessage(QString());
        showCount();
    } else if (direction_ == SearchDirection::Forward)
        bar_->setMessage(TfmMain::tr("Reached the end of the report, continued from the top"));
    else
        bar_->setMessage(TfmMain::tr("Reached the top of the report, continued from the end"));
}

} // namespace pimlai

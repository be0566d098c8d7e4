#include "find_controller.h"

#include "find_bar.h"
#include "main_window.h"
#include "platform/application.h"
#include "platform/native_name.h"
#include "report_view.h"

#include <QLocale>
#include <QShortcut>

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
    bar_->hide();
    escape_->setEnabled(false);
    window_.reportView().widget()->setFocus(Qt::OtherFocusReason);
}

void FindController::cancel()
{
    if (worker_->running()) {
        worker_->stop();
        bar_->setMessage(TfmMain::tr("Search stopped"));
    }
    currentMatch_.reset();
}

void FindController::find(SearchDirection direction)
{
    showBar();
    worker_->stop();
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
            pattern.emplace(text, bar_->matchCase(), window_.encodingInUse().encoding);
            return true;
        } catch (const SearchTextError& error) {
            bar_->setMessage(QString::fromStdString(error.what()));
            return false;
        }
    };
    if (!encode())
        return;
    if (pattern->empty()) {
        bar_->setMessage(QString());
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
    worker_->start({ window_.openReport(), std::move(*pattern), from, direction,
        window_.compensationWidth() });
}

void FindController::showOutcome(const FindWorker::Outcome& outcome)
{
    if (!outcome.error.isEmpty()) {
        bar_->setMessage(TfmMain::tr("Read error"));
        return;
    }
    switch (outcome.outcome) {
    case SearchOutcome::NotFound:
        bar_->setMessage(TfmMain::tr("Not found"));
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
    view.selectBytes(match.start.line, outcome.startColumn, outcome.endColumn);
    currentMatch_ = match;
    if (!outcome.wrapped)
        bar_->setMessage(QString());
    else if (direction_ == SearchDirection::Forward)
        bar_->setMessage(TfmMain::tr("Reached the end of the report, continued from the top"));
    else
        bar_->setMessage(TfmMain::tr("Reached the top of the report, continued from the end"));
}

} // namespace pimlai

#include "main_window.h"

#include "find_bar.h"
#include "find_worker.h"
#include "platform/application.h"
#include "platform/native_name.h"
#include "report_view.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QShortcut>
#include <QVBoxLayout>

using namespace pimlai;

namespace {

QString pageNumber(int page)
{
    // Grouped by thousands the way the messages are written, whatever the user's locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(page);
}

} // namespace

void TfmMain::createFindBar()
{
    // The bar sits below the page, inside the central area, so that it never covers a line.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ReportArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_->widget(), 1);
    findBar_ = new FindBar(central);
    layout->addWidget(findBar_);
    findBar_->hide();
    setCentralWidget(central);

    findWorker_ = new FindWorker(this);
    findWorker_->setObjectName(QStringLiteral("FindWorker"));
    findWorker_->setProgressHandler([this](int page, int pageCount) {
        findBar_->setMessage(
            tr("Searching page %1 of %2").arg(pageNumber(page), pageNumber(pageCount)));
    });
    findWorker_->setFinishedHandler([this](const FindWorker::Outcome& outcome) {
        runGuarded([this, &outcome] { showFindOutcome(outcome); });
    });

    // Esc reaches the bar from the page too, so a search can be stopped wherever the keyboard is.
    findEscape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    findEscape_->setEnabled(false);
    connect(findEscape_, &QShortcut::activated, this,
        [this] { runGuarded([this] { closeFindBar(); }); });

    connect(findBar_, &FindBar::nextRequested, this,
        [this] { runGuarded([this] { FindNext1Click(); }); });
    connect(findBar_, &FindBar::previousRequested, this,
        [this] { runGuarded([this] { FindPrevious1Click(); }); });
    connect(findBar_, &FindBar::closeRequested, this,
        [this] { runGuarded([this] { closeFindBar(); }); });
}

void TfmMain::Find1Click()
{
    showFindBar();
    findBar_->focusText();
}

void TfmMain::showFindBar()
{
    findBar_->show();
    findEscape_->setEnabled(true);
}

void TfmMain::FindNext1Click()
{
    startFind(SearchDirection::Forward);
}

void TfmMain::FindPrevious1Click()
{
    startFind(SearchDirection::Backward);
}

void TfmMain::closeFindBar()
{
    cancelFind();
    findBar_->hide();
    findEscape_->setEnabled(false);
    view_->widget()->setFocus(Qt::OtherFocusReason);
}

bool TfmMain::findRunning() const
{
    return findWorker_->running();
}

void TfmMain::cancelFind()
{
    if (findWorker_->running()) {
        findWorker_->stop();
        findBar_->setMessage(tr("Search stopped"));
    }
    currentMatch_.reset();
}

void TfmMain::startFind(SearchDirection direction)
{
    showFindBar();
    findWorker_->stop();
    findDirection_ = direction;
    if (reportFileName_.isEmpty() || pageOnDisplay() == 0) {
        findBar_->setMessage(QString());
        return;
    }
    const std::u16string text = findBar_->text().toStdU16String();
    std::optional<SearchPattern> pattern;
    // The text is looked for as the report holds it: in the encoding the report is read in.
    const auto encode = [&] {
        try {
            pattern.emplace(text, findBar_->matchCase(), encodingInUse_.encoding);
            return true;
        } catch (const SearchTextError& error) {
            findBar_->setMessage(QString::fromStdString(error.what()));
            return false;
        }
    };
    if (!encode())
        return;
    if (pattern->empty()) {
        findBar_->setMessage(QString());
        return;
    }
    // A report changed on disk is read again first; its old matches mean nothing any more, and
    // it may now be read in the other encoding.
    refreshIfChanged();
    const int page = pageOnDisplay();
    if (page == 0)
        return;
    if (pattern->encoding() != encodingInUse_.encoding && !encode())
        return;

    ByteOffset from = index_.pageOffset(page);
    if (currentMatch_)
        from = direction == SearchDirection::Forward ? currentMatch_->offset + 1
                                                     : currentMatch_->offset;
    findBar_->setMessage(
        tr("Searching page %1 of %2").arg(pageNumber(page), pageNumber(index_.PageCount())));
    findWorker_->start({ nativeName(reportFileName_), index_, std::move(*pattern), from, direction,
        compensationWidth(), encodingInUse_ });
}

void TfmMain::showFindOutcome(const FindWorker::Outcome& outcome)
{
    if (!outcome.error.isEmpty()) {
        findBar_->setMessage(tr("Read error"));
        return;
    }
    switch (outcome.outcome) {
    case SearchOutcome::NotFound:
        findBar_->setMessage(tr("Not found"));
        return;
    case SearchOutcome::Stopped:
        findBar_->setMessage(tr("Search stopped"));
        return;
    case SearchOutcome::Found:
        break;
    }
    const SearchMatch& match = outcome.match;
    if (match.start.page != pageOnDisplay())
        goToPage(match.start.page);
    if (pageOnDisplay() != match.start.page)
        return;
    // The lines of a long page are found in the background; the match's line may not be known yet.
    if (match.start.line >= view_->lineCount() && view_->indexing())
        view_->finishIndexing();
    view_->selectBytes(match.start.line, outcome.startColumn, outcome.endColumn);
    currentMatch_ = match;
    if (!outcome.wrapped)
        findBar_->setMessage(QString());
    else if (findDirection_ == SearchDirection::Forward)
        findBar_->setMessage(tr("Reached the end of the report, continued from the top"));
    else
        findBar_->setMessage(tr("Reached the top of the report, continued from the end"));
}

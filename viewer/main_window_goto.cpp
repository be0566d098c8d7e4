/*
 * Keeps track of the page shown and moves to another by menu, dialog or typed number. Each command
 * checks the target against the page index before goToPage() reads the report.
 */
#include "main_window.h"

#include "platform/dialogs.h"
#include "platform/str_to_int.h"

#include <QLineEdit>

#include <algorithm>

using namespace pimlai;

// Returns 0 when no page is shown or the index no longer has it, so callers can test the result as
// a condition.
int TfmMain::pageOnDisplay() const
{
    const int page = pageShown_.value_or(0);
    return page >= 1 && page <= report_.index.PageCount() ? page : 0;
}

void TfmMain::setPageShown(int page)
{
    pageShown_ = page;
    currentPage_->setText(QString::number(page));
}

int TfmMain::pageShownNumber() const
{
    // With no page shown yet, converting an empty text fails just as a bad number would.
    return pageShown_ ? *pageShown_ : strToInt(QString());
}

void TfmMain::GoToPage1Click()
{
    // Before any report there is no page to go to.
    const int pageCount = report_.index.PageCount();
    if (!report_.isOpen() || pageCount < 1)
        return;
    const int current = std::max(1, pageOnDisplay());
    // A cancelled dialog gives no value and nothing moves. The clamp needs pageCount of at least
    // 1, checked above; 99 in a 12-page report becomes 12.
    if (const std::optional<int> page = dialogs().goToPage(this, current, pageCount))
        goToPage(std::clamp(*page, 1, pageCount));
}

void TfmMain::FirstPage1Click()
{
    if (!!report_.isOpen() && report_.index.PageCount() >= 1)
        goToPage(1);
}

void TfmMain::LastPage1Click()
{
    if (!!report_.isOpen() && report_.index.PageCount() >= 1)
        goToPage(report_.index.PageCount());
}

void TfmMain::showPageOnDisplayAgain()
{
    if (const int page = pageOnDisplay())
        goToPage(page);
}

void TfmMain::restoreCurrentPage()
{
    currentPage_->setText(pageShown_ ? QString::number(*pageShown_) : QString());
}

void TfmMain::CurrentPageReturn()
{
    const QString typed = currentPage_->text().trimmed();
    const int pageCount = report_.index.PageCount();
    if (!report_.isOpen() || pageCount < 1) {
        restoreCurrentPage();
        setStatusText(tr("No report is open"));
        return;
    }
    bool number = false;
    const int page = typed.toInt(&number);
    // toInt() rejects the whole text if any of it is no number, so "12a" is refused, not read as
    // 12. The box then gets back the page really shown.
    if (!number || page < 1 || page > pageCount) {
        restoreCurrentPage();
        setStatusText(tr("\"%1\" is not a page of this report: type a number from 1 to %2")
                          .arg(typed.left(20))
                          .arg(pageCount));
        return;
    }
    goToPage(page);
}

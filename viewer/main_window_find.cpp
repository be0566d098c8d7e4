/*
 * Places the find bar under the report view and passes the find commands on to the FindController.
 * createFindBar() needs view_ to exist and must run before the other methods, which use find_
 * unchecked.
 */
#include "main_window.h"

#include "find_bar.h"
#include "find_controller.h"
#include "report_view.h"

#include <QVBoxLayout>

using namespace pimlai;

void TfmMain::createFindBar()
{
    // The bar sits below the page, inside the central area, so that it never covers a line.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ReportArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the view all spare height; the bar takes only its own.
    layout->addWidget(view_->widget(), 1);
    find_ = new FindController(*this, central);
    layout->addWidget(find_->bar());
    setCentralWidget(central);
}

void TfmMain::Find1Click()
{
    find_->open();
}

void TfmMain::FindNext1Click()
{
    find_->find(SearchDirection::Forward);
}

void TfmMain::FindPrevious1Click()
{
    find_->find(SearchDirection::Backward);
}

bool TfmMain::findRunning() const
{
    return find_->running();
}

void TfmMain::cancelFind()
{
    find_->cancel();
}

void TfmMain::forgetFindResults()
{
    find_->forgetReport();
}

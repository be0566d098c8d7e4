#include "main_window.h"

#include "report_view.h"
#include "up_down.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

using namespace pimlai;

// A screen reader says a control by its accessible name. Icon buttons and boxes have no text of
// their own, so each takes the short text of its hint, and its long text, where there is one, as
// the description.
void TfmMain::setAccessibleNames()
{
    const auto name = [](QWidget* widget, const QString& text) {
        widget->setAccessibleName(text);
        if (widget->statusTip() != widget->toolTip() && !widget->statusTip().isEmpty())
            widget->setAccessibleDescription(widget->statusTip());
    };
    const auto nameButton = [this, &name](QAction* action, const QString& text) {
        QWidget* button = toolBar_->widgetForAction(action);
        button->setToolTip(action->toolTip());
        button->setStatusTip(action->statusTip());
        name(button, text);
    };
    nameButton(open1_, tr("Open"));
    nameButton(print1_, tr("Print"));
    nameButton(export1_, tr("Export to Spreadsheet"));
    nameButton(orientation_, tr("Print Orientation"));
    nameButton(prevButton_, tr("Previous Page"));
    nameButton(nextButton_, tr("Next Page"));
    name(fontName_, tr("Font Name"));
    // On Linux Qt names an editable combo box by its text, as a desktop's label would say what it
    // is for; so the box gets such a label, out of sight like the boxes' other hints.
    auto* fontNameLabel = new QLabel(tr("Font Name"), toolBar_);
    fontNameLabel->setObjectName(QStringLiteral("FontNameLabel"));
    fontNameLabel->setBuddy(fontName_);
    fontNameLabel->hide();
    fontName_->lineEdit()->setAccessibleName(tr("Font Name"));
    name(fontSize_, tr("Font Size"));
    name(currentPage_, tr("Current Page"));
    name(maxPage_, tr("Maximum Page"));
    upDown_->upButton()->setAccessibleName(tr("Font size up"));
    upDown_->downButton()->setAccessibleName(tr("Font size down"));
    view_->widget()->setAccessibleName(tr("Report page"));
    // Qt speaks a toolbar by its title, which is also what its menu to hide it shows.
    toolBar_->setWindowTitle(tr("Toolbar"));
    toolBar_->setAccessibleName(tr("Toolbar"));
    // The button Qt adds when the window is too narrow for every control has no text.
    if (auto* more = toolBar_->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More toolbar controls"));
}

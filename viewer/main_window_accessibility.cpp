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
    nameButton(open1_, QStringLiteral("Open"));
    nameButton(print1_, QStringLiteral("Print"));
    nameButton(orientation_, QStringLiteral("Print Orientation"));
    nameButton(prevButton_, QStringLiteral("Previous Page"));
    nameButton(nextButton_, QStringLiteral("Next Page"));
    name(fontName_, QStringLiteral("Font Name"));
    // On Linux Qt names an editable combo box by its text, as a desktop's label would say what it
    // is for; so the box gets such a label, out of sight like the boxes' other hints.
    auto* fontNameLabel = new QLabel(QStringLiteral("Font Name"), toolBar_);
    fontNameLabel->setObjectName(QStringLiteral("FontNameLabel"));
    fontNameLabel->setBuddy(fontName_);
    fontNameLabel->hide();
    fontName_->lineEdit()->setAccessibleName(QStringLiteral("Font Name"));
    name(fontSize_, QStringLiteral("Font Size"));
    name(currentPage_, QStringLiteral("Current Page"));
    name(maxPage_, QStringLiteral("Maximum Page"));
    upDown_->upButton()->setAccessibleName(QStringLiteral("Font size up"));
    upDown_->downButton()->setAccessibleName(QStringLiteral("Font size down"));
    view_->widget()->setAccessibleName(QStringLiteral("Report page"));
    toolBar_->setAccessibleName(QStringLiteral("Toolbar"));
}

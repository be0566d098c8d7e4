#include "report_view.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace pimlai {

ReportView::ReportView(QWidget* parent, const QString& objectName)
    : edit_(new QPlainTextEdit(parent))
{
    edit_->setObjectName(objectName);
    edit_->setReadOnly(true);
    // Read-only still lets the user select and copy, and move around with the keyboard.
    edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setWordWrapMode(QTextOption::NoWrap);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setUndoRedoEnabled(false);
}

void ReportView::clear()
{
    edit_->clear();
    empty_ = true;
}

void ReportView::appendText(const QString& text)
{
    if (empty_)
        edit_->setPlainText(text);
    else
        edit_->appendPlainText(text);
    empty_ = false;
}

QString ReportView::text() const
{
    return edit_->toPlainText();
}

bool ReportView::hasSelection() const
{
    return edit_->textCursor().hasSelection();
}

QFont ReportView::selectionFont() const
{
    return edit_->font();
}

void ReportView::setTextFont(const QFont& font)
{
    edit_->setFont(font);
}

} // namespace pimlai

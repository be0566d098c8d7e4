/*
 * Builds a form around one spin box limited to the valid page numbers, and gives the number back
 * through page(). Cancel only rejects the dialog: page() still returns whatever the box holds, so
 * the dialog's result has to be checked first.
 */
#include "go_to_page_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace pimlai {

GoToPageDialog::GoToPageDialog(int current, int pageCount, QWidget* parent)
    : QDialog(parent)
    , page_(new QSpinBox(this))
{
    setObjectName(QStringLiteral("GoToPageDialog"));
    setWindowTitle(tr("Go to Page"));
    // A page count of 0 or less counts as 1, because std::clamp needs an upper bound not below its
    // lower one. With 5 pages and current 9, the box starts at 5.
    const int last = std::max(1, pageCount);
    page_->setObjectName(QStringLiteral("PageNumber"));
    page_->setRange(1, last);
    page_->setValue(std::clamp(current, 1, last));
    page_->setAccessibleName(tr("Page"));
    page_->setAccessibleDescription(tr("Page number from 1 to %1").arg(last));
    // With the number selected, typing replaces it.
    page_->selectAll();

    auto* label = new QLabel(tr("&Page (1 to %1):").arg(last), this);
    label->setBuddy(page_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(label, page_);
    layout->addRow(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    page_->setFocus();
}

int GoToPageDialog::page() const
{
    // A number typed but not yet taken in by the box still counts when Enter is pressed.
    page_->interpretText();
    return page_->value();
}

} // namespace pimlai

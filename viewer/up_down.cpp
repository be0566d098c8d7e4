/*
 * Steps the number in a line edit from two arrow buttons or the Up and Down keys. Both ways end in
 * stepBy, which reads the box, limits the result to the range and writes it back. The box is used
 * at once in the constructor, so it must not be null.
 */
#include "up_down.h"

#include "platform/application.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pimlai {

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
    , buddy_(buddy)
    , up_(new QToolButton(this))
    , down_(new QToolButton(this))
    , minimum_(minimum)
    , maximum_(maximum)
    , position_(minimum)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : { up_, down_ }) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Two halves stacked come to the box's height, less a pixel when that is odd.
        button->setFixedSize(16, buddy_->sizeHint().height() / 2);
        layout->addWidget(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    up_->setObjectName(QStringLiteral("up"));
    up_->setArrowType(Qt::UpArrow);
    down_->setObjectName(QStringLiteral("down"));
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { runGuarded([this] { stepBy(1); }); });
    connect(down_, &QToolButton::clicked, this, [this] { runGuarded([this] { stepBy(-1); }); });
    buddy_->installEventFilter(this);
}

void UpDown::stepBy(int steps)
{
    // The arrows start from the number in the box, so they follow what was typed or written.
    bool ok = false;
    const int typed = buddy_->text().trimmed().toInt(&ok);
    // Text that is no int falls back to the last number stepped to, at first the minimum. The
    // wider type keeps current + steps from overflowing near the limits of int.
    const long long current = ok ? typed : position_;
    // With a range of 1 to 10 and 50 typed, up does nothing, while down gives 49, limited to 10.
    if ((steps > 0 && current >= maximum_) || (steps < 0 && current <= minimum_))
        return;
    position_ = static_cast<int>(std::clamp<long long>(current + steps, minimum_, maximum_));
    buddy_->setText(QString::number(position_));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            // Swallows the key even when the number is at its limit and did not change.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pimlai

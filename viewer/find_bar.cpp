#include "find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pimlai {

FindBar::FindBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    setAccessibleName(tr("Find"));

    auto* label = new QLabel(tr("Find:"), this);
    label->setObjectName(QStringLiteral("FindLabel"));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("FindText"));
    text_->setAccessibleName(tr("Find"));
    text_->setMinimumWidth(200);
    label->setBuddy(text_);
    next_ = new QPushButton(tr("Next"), this);
    next_->setObjectName(QStringLiteral("FindNext"));
    next_->setAccessibleName(tr("Next"));
    previous_ = new QPushButton(tr("Previous"), this);
    previous_->setObjectName(QStringLiteral("FindPrevious"));
    previous_->setAccessibleName(tr("Previous"));
    findAll_ = new QPushButton(tr("Find All"), this);
    findAll_->setObjectName(QStringLiteral("FindAll"));
    findAll_->setAccessibleName(tr("Find All"));
    matchCase_ = new QCheckBox(tr("Match case"), this);
    matchCase_->setObjectName(QStringLiteral("MatchCase"));
    matchCase_->setAccessibleName(tr("Match case"));
    wholeWords_ = new QCheckBox(tr("Whole words"), this);
    wholeWords_->setObjectName(QStringLiteral("WholeWords"));
    wholeWords_->setAccessibleName(tr("Whole words"));
    regularExpression_ = new QCheckBox(tr("Regular expression"), this);
    regularExpression_->setObjectName(QStringLiteral("RegularExpression"));
    regularExpression_->setAccessibleName(tr("Regular expression"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("FindMessage"));
    message_->setAccessibleName(tr("Find message"));
    message_->setTextFormat(Qt::PlainText);
    // The messages have a line of their own below the controls, as wide as the window, and
    // the line keeps its height whatever it says: a message coming or going never changes the
    // bar's height, so the page above it never moves. A message longer than the window is cut
    // there rather than widen the window; its tool tip holds it whole.
    message_->setWordWrap(false);
    message_->setMinimumWidth(0);
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    message_->setFixedHeight(message_->fontMetrics().lineSpacing() + 2);

    // Enter is taken by the bar itself (eventFilter): buttons must not become the default one.
    for (QPushButton* button : { next_, previous_, findAll_ }) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
    }
    matchCase_->setFocusPolicy(Qt::TabFocus);
    regularExpression_->setFocusPolicy(Qt::TabFocus);
    wholeWords_->setFocusPolicy(Qt::TabFocus);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(1);
    auto* layout = new QHBoxLayout;
    rows->addLayout(layout);
    rows->addWidget(message_);
    layout->addWidget(label);
    layout->addWidget(text_);
    layout->addWidget(next_);
    layout->addWidget(previous_);
    layout->addWidget(findAll_);
    layout->addWidget(matchCase_);
    layout->addWidget(wholeWords_);
    layout->addWidget(regularExpression_);
    layout->addStretch(1);

    connect(next_, &QPushButton::clicked, this, &FindBar::nextRequested);
    connect(previous_, &QPushButton::clicked, this, &FindBar::previousRequested);
    connect(findAll_, &QPushButton::clicked, this, &FindBar::findAllRequested);
    for (QWidget* child : { static_cast<QWidget*>(text_), static_cast<QWidget*>(next_),
             static_cast<QWidget*>(previous_), static_cast<QWidget*>(findAll_),
             static_cast<QWidget*>(matchCase_), static_cast<QWidget*>(wholeWords_),
             static_cast<QWidget*>(regularExpression_) })
        child->installEventFilter(this);
}

QString FindBar::text() const
{
    return text_->text();
}

bool FindBar::matchCase() const
{
    return matchCase_->isChecked();
}

bool FindBar::wholeWords() const
{
    return wholeWords_->isChecked();
}

bool FindBar::regularExpression() const
{
    return regularExpression_->isChecked();
}

void FindBar::focusText()
{
    text_->setFocus(Qt::ShortcutFocusReason);
    text_->selectAll();
}

void FindBar::setMessage(const QString& message)
{
    message_->setPalette(QPalette());
    message_->setText(message);
    message_->setToolTip(message);
}

void FindBar::setError(const QString& message)
{
    setMessage(message);
    QPalette red = message_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    message_->setPalette(red);
}

bool FindBar::showsError() const
{
    return message_->palette().color(QPalette::WindowText) == Qt::red;
}

QString FindBar::message() const
{
    return message_->text();
}

bool FindBar::handleKey(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        if (event->key() != Qt::Key_F3 && (event->modifiers() & Qt::AltModifier))
            emit findAllRequested();
        else if (shift)
            emit previousRequested();
        else
            emit nextRequested();
        return true;
    case Qt::Key_Escape:
        emit closeRequested();
        return true;
    default:
        return false;
    }
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    // The keys are taken before the line edit sees them: it would take Enter and Esc for itself.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    // Esc and F3 would otherwise be offered to the window's shortcuts first.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F3) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

} // namespace pimlai

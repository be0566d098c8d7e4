#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

#include <functional>

// The letter after a single '&' of a caption, in upper case; a null QChar when it has none.
inline QChar acceleratorOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return {};
}

// One line for each letter that two or more of the captions take: "WHERE: F in A / B".
inline QStringList acceleratorClashes(const QString& where, const QStringList& captions)
{
    QMap<QChar, QStringList> byLetter;
    for (const QString& caption : captions) {
        if (const QChar letter = acceleratorOf(caption); !letter.isNull())
            byLetter[letter] << caption;
    }
    QStringList clashes;
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        if (it->size() > 1)
            clashes << QStringLiteral("%1: %2 in %3").arg(where, it.key(), it->join(" / "));
    }
    return clashes;
}

// The menu bar's titles, and the items of every menu and submenu, each menu on its own.
inline QStringList menuAcceleratorClashes(const QMenuBar* bar)
{
    QStringList clashes;
    std::function<void(const QMenu*)> walk = [&](const QMenu* menu) {
        QStringList items;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            items << action->text();
            if (action->menu())
                walk(action->menu());
        }
        clashes << acceleratorClashes(menu->title(), items);
    };
    QStringList titles;
    for (const QAction* action : bar->actions()) {
        titles << action->text();
        if (action->menu())
            walk(action->menu());
    }
    clashes << acceleratorClashes(QStringLiteral("menu bar"), titles);
    return clashes;
}

// The buttons, labels and group boxes a shown dialog has in sight.
inline QStringList dialogAcceleratorClashes(const QWidget* dialog)
{
    QStringList captions;
    for (const QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(dialog))
            continue;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            captions << button->text();
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            captions << label->text();
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            captions << box->title();
    }
    return acceleratorClashes(dialog->windowTitle(), captions);
}

#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

namespace pimlai {

// Where a window's frame goes on the screens present (their available areas): on the screen it
// overlaps most, or the first when it overlaps none, no larger than that screen and wholly on
// it. A saved geometry may come from a larger screen, one since removed, or a crafted file.
QRect placedOnScreens(const QRect& frame, const QList<QRect>& screens);

// The part of a screen's available area the window takes when nothing was saved: a report of
// wide lines wants the room, and a user still sees the desktop around it.
inline constexpr double kFirstWindowShare = 0.8;
// Smaller than this the toolbar and a page of a report do not fit; a screen smaller still gets
// the whole of it.
inline constexpr QSize kSmallestFirstWindow(696, 480);

// The window's place when nothing was saved, on a screen of that available area: centred, at
// kFirstWindowShare of its width and height.
QRect firstWindowGeometry(const QRect& screen);
// The same on the primary screen of the running system.
QRect firstWindowGeometry();

// Moves and shrinks the window as placedOnScreens says, by the screens of the running system.
void keepOnScreens(QWidget& window);

} // namespace pimlai

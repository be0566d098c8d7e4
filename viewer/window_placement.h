#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace pimlai {

// Where a window's frame goes on the screens present (their available areas): on the screen it
// overlaps most, or the first when it overlaps none, no larger than that screen and wholly on
// it. A saved geometry may come from a larger screen, one since removed, or a crafted file.
QRect placedOnScreens(const QRect& frame, const QList<QRect>& screens);

// Moves and shrinks the window as placedOnScreens says, by the screens of the running system.
void keepOnScreens(QWidget& window);

} // namespace pimlai

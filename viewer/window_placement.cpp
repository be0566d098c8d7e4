/*
 * Fits windows into the available area of a screen, both for a first showing and for a frame that
 * may no longer fit. The functions that take rectangles only calculate; the other two read the
 * system's screens and pass them on.
 */
#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace pimlai {

QRect placedOnScreens(const QRect& frame, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return frame;
    const auto overlap = [&frame](const QRect& screen) {
        const QRect common = frame.intersected(screen);
        return common.isEmpty() ? 0LL : qint64(common.width()) * common.height();
    };
    // max_element keeps the first of equals, so a frame that overlaps no screen gets the first
    // one.
    const QRect screen = *std::max_element(screens.begin(), screens.end(),
        [&](const QRect& a, const QRect& b) { return overlap(a) < overlap(b); });
    // The size is cut first, as clamp needs its lower bound not to exceed its upper.
    QRect placed(frame.topLeft(), frame.size().boundedTo(screen.size()));
    // QRect's right() is left + width - 1, hence the + 1: on a screen from 0 to 1919, a frame 800
    // wide may start at 1120 at most.
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() - placed.height() + 1));
    return placed;
}

QRect firstWindowGeometry(const QRect& screen)
{
    const QSize share(
        qRound(screen.width() * kFirstWindowShare), qRound(screen.height() * kFirstWindowShare));
    // The screen's limit comes last so that it wins over the minimum: 640 by 400 gives a share of
    // 512 by 320, raised to 696 by 480, then cut to 640 by 400.
    const QSize size = share.expandedTo(kSmallestFirstWindow).boundedTo(screen.size());
    QRect placed(QPoint(), size);
    placed.moveCenter(screen.center());
    return placed;
}

QRect firstWindowGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(QPoint(), kSmallestFirstWindow);
    return firstWindowGeometry(screen->availableGeometry());
}

void keepOnScreens(QWidget& window)
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QRect placed = placedOnScreens(frame, screens);
    if (placed == frame)
        return;
    // The frame the window system adds stays as it is; the window inside it is what moves.
    const QRect inside = window.geometry();
    // setGeometry takes the area without the frame, so each edge is shifted by the frame's
    // thickness there.
    window.setGeometry(placed.adjusted(inside.left() - frame.left(), inside.top() - frame.top(),
        inside.right() - frame.right(), inside.bottom() - frame.bottom()));
}

} // namespace pimlai

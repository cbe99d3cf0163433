#include "ZEBPopupPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

QPoint ZEBPopupPlacement::keepOnScreen(const QPoint& at, const QSize& size)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return at;
    const QRect area = screen->availableGeometry();
    QPoint placed = at;
    // Right and bottom first, so that a pop-up larger than the screen keeps its top-left corner on it.
    placed.setX(qMin(placed.x(), area.right() + 1 - size.width()));
    placed.setY(qMin(placed.y(), area.bottom() + 1 - size.height()));
    placed.setX(qMax(placed.x(), area.left()));
    placed.setY(qMax(placed.y(), area.top()));
    return placed;
}

#pragma once

#include <QPoint>
#include <QSize>

// Where a title-bar pop-up goes: at its anchor point, moved left or up as far as needed to stay on the
// screen that holds the anchor (a maximised window puts the bell close to the screen's right edge).
class ZEBPopupPlacement
{
public:
    static QPoint keepOnScreen(const QPoint& at, const QSize& size);
};

#include "ZEBComMenu.h"

#include <QPainter>

ZEBComMenu::ZEBComMenu(QWidget* parent)
    : QMenu(parent)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(QStringLiteral("QMenu {padding: 15px 0px 8px 0px;border-radius: 3px;}"));
}

void ZEBComMenu::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x25, 0x27, 0x2c));
    const QRect r = rect();
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // A box 7 px below the top with a 14 px pointer whose tip is 18 px left of the right edge.
    const QPolygon bubble({QPoint(x, y + 7), QPoint(x + w - 25, y + 7), QPoint(x + w - 18, y),
                           QPoint(x + w - 11, y + 7), QPoint(x + w, y + 7), QPoint(x + w, y + h - 7),
                           QPoint(x, y + h - 7)});
    painter.drawPolygon(bubble);
}

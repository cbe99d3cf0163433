/*
 * Paints a rounded balloon with an arrow on its left side, as a frameless top-level window with a
 * fixed text label over it. The window starts hidden and has no parent, so its owner has to place,
 * show and delete it.
 */
#include "ZEBCamToolTip.h"

#include <QLabel>
#include <QPainter>
#include <QPolygon>

ZEBCamToolTip::ZEBCamToolTip()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the hint must not take the keyboard focus from the window being used.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_label = new QLabel(this);
    m_label->setFixedSize(282, 64);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("margin-left: 23px;margin-right: 16px;padding: 0px"));
    m_label->setText(QStringLiteral("<p style = 'font-size: 14px;color: #80ffffff;line-height: 1.0;'>Kéo và thả "
                                    "camera vào lưới bên cạnh để tiến hành quan sát.</p>"));
    resize(sizeHint());
    hide();
}

void ZEBCamToolTip::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#25272c")));
    const int w = sizeHint().width();
    const int h = sizeHint().height();
    const int x = rect().x();
    const int y = rect().y();
    // The arrow is 7 px wide and points at the row from the balloon's left edge.
    const double b = w * 0.024822695035460994;
    // At 64 px high the arrow spans 0.21875 * 64 = 14 px, from y 25 to 39, with its tip at 32.
    QPolygon arrow;
    arrow << QPoint(x, int(y + h / 2.0)) << QPoint(int(x + b), int(y + (h - 0.21875 * h) / 2))
          << QPoint(int(x + b), int(y + (h + 0.21875 * h) / 2));
    painter.drawPolygon(arrow);
    painter.drawRoundedRect(QRectF(x + b, y, w - b, h), 3, 3);
}

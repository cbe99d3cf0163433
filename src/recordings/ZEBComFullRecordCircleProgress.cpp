/*
 * Paints a small ring whose arc follows a percentage, clamped when it is set so that painting
 * needs no range check.
 */
#include "ZEBComFullRecordCircleProgress.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

ZEBComFullRecordCircleProgress::ZEBComFullRecordCircleProgress(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(25, 25);
}

void ZEBComFullRecordCircleProgress::setProgress(int percent)
{
    m_fraction = qBound(0.0, percent / 100.0, 1.0);
    update();
}

void ZEBComFullRecordCircleProgress::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QStringLiteral("#80cd73")), 2));
    const QRectF rect(1, 1, 23, 23);
    QPainterPath path;
    path.addRoundedRect(rect, 10, 10);
    painter.fillPath(path, QColor(QStringLiteral("#282a2f")));
    // Qt counts arc angles in sixteenths of a degree: 1440 is 90 degrees, the top, and a negative
    // span runs clockwise, so a fraction of 0.25 gives -1440.
    painter.drawArc(rect, 1440, -int(std::trunc(m_fraction * 360 * 16)));
}

#include "ZEBProgressbar.h"

#include <QPainter>
#include <QStyle>

ZEBProgressbar::ZEBProgressbar(QWidget* parent)
    : QProgressBar(parent)
{
    setRange(0, 300);
    setValue(0);
    setTextVisible(false);
}

void ZEBProgressbar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int p = QStyle::sliderPositionFromValue(minimum(), maximum(), value(), width());
    const QColor done(252, 110, 81);
    const QColor rest(85, 51, 47);
    painter.setPen(done);
    painter.setBrush(done);
    painter.drawRect(0, 0, p, 4);
    painter.setPen(rest);
    painter.setBrush(rest);
    painter.drawRect(p, 0, width(), 4);
}

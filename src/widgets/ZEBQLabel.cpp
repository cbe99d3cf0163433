#include "ZEBQLabel.h"

#include <QEvent>

ZEBQLabel::ZEBQLabel()
    : QLabel(nullptr)
{
    setMouseTracking(true);
}

bool ZEBQLabel::event(QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease)
        emit clicked();
    return QWidget::event(e);
}

void ZEBQLabel::mouseMoveEvent(QMouseEvent* e)
{
    setCursor(Qt::PointingHandCursor);
    QLabel::mouseMoveEvent(e);
}

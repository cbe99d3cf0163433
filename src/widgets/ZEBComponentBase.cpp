#include "ZEBComponentBase.h"

ZEBComponentBase::ZEBComponentBase(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
}

void ZEBComponentBase::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    emit hovered();
}

void ZEBComponentBase::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit leave();
}

void ZEBComponentBase::mousePressEvent(QMouseEvent* event)
{
    // QWidget's handler ignores the press, so it still reaches the parent.
    QWidget::mousePressEvent(event);
    emit clicked();
}

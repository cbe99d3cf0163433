#include "ZEBQWidget.h"

#include "ZEBWidgetHooks.h"

ZEBQWidget::ZEBQWidget(QWidget* parent)
    : QWidget(parent)
{
}

void ZEBQWidget::mousePressEvent(QMouseEvent* event)
{
    ZEBWidgetHooks::closeTitlePopups();
    emit snMousePress();
    QWidget::mousePressEvent(event);
}

#include "ZEBViewEmptyWidget.h"

ZEBViewEmptyWidget::ZEBViewEmptyWidget(QWidget* parent)
    : QWidget(parent)
{
}

#include "ZEBComVTabBar.h"

ZEBComVTabBar::ZEBComVTabBar(QWidget* parent)
    : ZEBScreenBase(parent)
{
    setObjectName(QStringLiteral("ZEBComVTabBar"));
}

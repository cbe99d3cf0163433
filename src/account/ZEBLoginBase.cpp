#include "ZEBLoginBase.h"

ZEBLoginBase::ZEBLoginBase(QWidget* parent)
    : ZEBScreenBase(parent)
{
    setObjectName(QStringLiteral("ZEBLoginBase"));
}

#include "ZEBComCusViewMode.h"

ZEBComCusViewMode::ZEBComCusViewMode(const QString& name, QWidget* parent)
    : ZEBComponentBase(parent)
    , m_name(name)
{
}

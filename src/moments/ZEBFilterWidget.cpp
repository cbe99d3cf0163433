#include "ZEBFilterWidget.h"

#include "ZEBConfig.h"

ZEBFilterWidget::ZEBFilterWidget(QWidget* parent)
    : ZEBScreenBase(parent)
{
    setFixedWidth(332);
    connect(ZEBConfig::instance(), &ZEBConfig::sn_cameraListChange, this, &ZEBFilterWidget::cameraListChange);
}

void ZEBFilterWidget::cameraListChange(QList<ZEBResCamera> cameras)
{
    // One ticked-or-not row per camera is laid out from this list with the panel's rows.
    m_cameras = cameras;
}

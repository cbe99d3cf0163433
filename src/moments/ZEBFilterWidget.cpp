#include "ZEBFilterWidget.h"

#include "ZEBCheckBoxCustom.h"
#include "ZEBConfig.h"
#include "ZEBMomentCheckBox.h"
#include "ZEBTranslator.h"

namespace {
QString momentsText(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Moments, QLatin1String(key));
}
} // namespace

ZEBFilterWidget::ZEBFilterWidget(QWidget* parent)
    : ZEBScreenBase(parent)
{
    setFixedWidth(332);
    m_imageBox = new ZEBMomentCheckBox(momentsText("lbl_image"), this);
    m_videoBox = new ZEBMomentCheckBox(momentsText("lbl_video"), this);
    m_autoBox = new ZEBMomentCheckBox(momentsText("lbl_auto"), this);
    m_manualBox = new ZEBMomentCheckBox(momentsText("lbl_manual"), this);
    for (ZEBMomentCheckBox* box : {m_imageBox, m_videoBox, m_autoBox, m_manualBox})
        connect(box, &ZEBMomentCheckBox::clicked, this, &ZEBFilterWidget::clicked_type);
    connect(ZEBConfig::instance(), &ZEBConfig::sn_cameraListChange, this, &ZEBFilterWidget::cameraListChange);
}

void ZEBFilterWidget::resetTypeAndMode()
{
    for (ZEBMomentCheckBox* box : {m_imageBox, m_videoBox, m_autoBox, m_manualBox})
        box->uncheck();
}

void ZEBFilterWidget::cameraListChange(QList<ZEBResCamera> cameras)
{
    m_cameras = cameras;
    qDeleteAll(m_cameraRows);
    m_cameraRows.clear();
    for (const ZEBResCamera& camera : cameras) {
        auto* row = new ZEBCheckBoxCustom(camera, QString(), this);
        connect(row, &ZEBCheckBoxCustom::camClicked, this, [this, row] { emit clicked(row); });
        m_cameraRows.append(row);
    }
}

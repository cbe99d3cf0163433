#pragma once

#include "ZEBMomentCheckBox.h"
#include "ZEBResCamera.h"

// A camera row of the filter panel: ticked, its camera's serial joins the moments asked for.
class ZEBCheckBoxCustom : public ZEBFilterRow
{
    Q_OBJECT
public:
    ZEBCheckBoxCustom(const ZEBResCamera& camera, const QString& text, QWidget* parent = nullptr);

    ZEBResCamera camera() const { return m_camera; }

signals:
    void camClicked();

protected:
    void toggled() override { emit camClicked(); }

private:
    ZEBResCamera m_camera;
};

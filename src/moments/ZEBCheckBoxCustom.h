#pragma once

#include "ZEBMomentCheckBox.h"
#include "ZEBResCamera.h"

#include <QWidget>

// A camera row of the filter panel: ticked, its camera's serial joins the moments asked for.
class ZEBCheckBoxCustom : public QWidget
{
    Q_OBJECT
public:
    ZEBCheckBoxCustom(const ZEBResCamera& camera, const QString& text, QWidget* parent = nullptr);

    ZEBResCamera camera() const { return m_camera; }
    bool isChecked() const { return m_checked; }
    bool isHovered() const { return m_hovered; }
    // Unticked, normal look, no signal.
    void uncheck();
    void updateLook(bool hovered);
    const ZEBFilterRowLook& look() const { return m_look; }

signals:
    void camClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ZEBResCamera m_camera;
    QString m_text;
    bool m_checked = false;
    bool m_hovered = false;
    ZEBFilterRowLook m_look;
};

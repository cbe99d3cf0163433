#include "ZEBCheckBoxCustom.h"

#include <QMouseEvent>

ZEBCheckBoxCustom::ZEBCheckBoxCustom(const ZEBResCamera& camera, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_camera(camera)
    , m_text(text)
{
    m_look.build(this);
    // A row made without a camera record shows the given text.
    const bool hasCamera = !camera.serial.isEmpty() || !camera.name.isEmpty();
    m_look.setElidedText(hasCamera ? QStringLiteral("#") + camera.name : text, 220);
    updateLook(false);
}

void ZEBCheckBoxCustom::updateLook(bool hovered)
{
    m_hovered = hovered;
    m_look.apply(this, m_checked, hovered);
}

void ZEBCheckBoxCustom::uncheck()
{
    m_checked = false;
    updateLook(false);
}

void ZEBCheckBoxCustom::mousePressEvent(QMouseEvent* event)
{
    m_checked = !m_checked;
    emit camClicked();
    updateLook(m_hovered);
    event->accept();
}

void ZEBCheckBoxCustom::enterEvent(QEvent*)
{
    updateLook(true);
}

void ZEBCheckBoxCustom::leaveEvent(QEvent*)
{
    updateLook(false);
}

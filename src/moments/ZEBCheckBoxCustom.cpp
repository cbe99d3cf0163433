#include "ZEBCheckBoxCustom.h"

#include <QMouseEvent>

ZEBCheckBoxCustom::ZEBCheckBoxCustom(const ZEBResCamera& camera, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_camera(camera)
    , m_text(text)
{
    setFixedHeight(48);
}

void ZEBCheckBoxCustom::uncheck()
{
    m_checked = false;
}

void ZEBCheckBoxCustom::mousePressEvent(QMouseEvent* event)
{
    m_checked = !m_checked;
    emit camClicked();
    event->accept();
}

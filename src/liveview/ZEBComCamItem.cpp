#include "ZEBComCamItem.h"

#include <QHBoxLayout>
#include <QLabel>

ZEBComCamItem::ZEBComCamItem(const QString& serial, const QString& name, QWidget* parent)
    : ZEBComponentBase(parent)
    , m_serial(serial)
    , m_name(name)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Camera names come from the service: never interpreted as rich text.
    m_nameLabel = new QLabel(name, this);
    m_nameLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_nameLabel);
}

void ZEBComCamItem::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(event);
    ZEBComponentBase::mousePressEvent(event);
}

void ZEBComCamItem::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event, m_serial);
    ZEBComponentBase::mouseMoveEvent(event);
}

#include "ZEBComCustomBar.h"

#include "ZEBComCamItem.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<ZEBComCustomBar>& current()
{
    static QPointer<ZEBComCustomBar> bar;
    return bar;
}
}

ZEBComCustomBar::ZEBComCustomBar(QWidget* parent)
    : QWidget(parent)
{
    current() = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_cameraLayout = new QVBoxLayout;
    m_cameraLayout->setContentsMargins(0, 0, 0, 0);
    m_cameraLayout->setSpacing(0);
    layout->addLayout(m_cameraLayout);
    layout->addStretch();
}

ZEBComCamItem* ZEBComCustomBar::addCameraItem(const QString& serial, const QString& name)
{
    auto* item = new ZEBComCamItem(serial, name, this);
    m_items << item;
    m_cameraLayout->addWidget(item);
    return item;
}

QStringList ZEBComCustomBar::cameraSerials() const
{
    QStringList serials;
    for (ZEBComCamItem* item : m_items)
        serials << item->serial();
    return serials;
}

void ZEBComCustomBar::removeCameraItem(QString serial)
{
    if (ZEBComCustomBar* bar = current())
        bar->removeItem(serial);
}

void ZEBComCustomBar::removeItem(const QString& serial)
{
    for (int i = m_items.size() - 1; i >= 0; --i) {
        if (m_items.at(i)->serial() != serial)
            continue;
        ZEBComCamItem* item = m_items.takeAt(i);
        m_cameraLayout->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
}

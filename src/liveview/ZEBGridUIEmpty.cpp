#include "ZEBGridUIEmpty.h"

#include "ZEBResourcePaths.h"

#include <QHBoxLayout>

ZEBGridUIEmpty::ZEBGridUIEmpty(QWidget* parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    m_logo = new QLabel(this);
    m_logo->setScaledContents(true);
    m_logo->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_LogoGrid"))));
    layout->addWidget(m_logo);
}

void ZEBGridUIEmpty::slSetGridMode(int gridMode)
{
    switch (gridMode) {
    case 1: m_logo->setFixedSize(130, 175); break;
    case 4: m_logo->setFixedSize(64, 86); break;
    case 16: m_logo->setFixedSize(32, 43); break;
    default: break;
    }
}

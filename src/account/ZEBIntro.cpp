#include "ZEBIntro.h"

#include "ZEBResourcePaths.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

ZEBIntro::ZEBIntro(QWidget* parent)
    : ZEBScreenBase(parent)
{
    setObjectName(QStringLiteral("ZEBIntro"));
    buildUi();
}

void ZEBIntro::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    auto* logo = new QLabel(this);
    logo->setFixedSize(96, 96);
    logo->setScaledContents(true);
    logo->setPixmap(QPixmap(imageTitleBar(QStringLiteral("IMG_Logo"))));
    auto* name = new QLabel(QStringLiteral("eKLV Camera"), this);
    name->setObjectName(QStringLiteral("introProduct"));
    name->setStyleSheet(QStringLiteral("font-size: 32px; font-weight: bold; color: #CCFFFFFF;"));
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(name, 0, Qt::AlignHCenter);
}

#include "ZEBPermissionWM.h"

#include <QLabel>
#include <QVBoxLayout>

ZEBPermissionWM::ZEBPermissionWM(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new QLabel(QString::fromUtf8("Mất quyền truy cập"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addStretch();
}

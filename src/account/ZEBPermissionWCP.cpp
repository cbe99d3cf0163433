#include "ZEBPermissionWCP.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<ZEBPermissionWCP>& current()
{
    static QPointer<ZEBPermissionWCP> page;
    return page;
}
}

ZEBPermissionWCP::ZEBPermissionWCP(QWidget* parent)
    : QWidget(parent)
{
    current() = this;
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new QLabel(QString::fromUtf8("Mất quyền thao tác"), this);
    auto* message = new QLabel(QString::fromUtf8("Bạn không còn quyền thực hiện tác vụ này."), this);
    auto* button = new QPushButton(QString::fromUtf8("Trở về trang chủ"), this);
    button->setObjectName(QStringLiteral("ui_button"));
    title->setAlignment(Qt::AlignCenter);
    message->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(message, 0, Qt::AlignHCenter);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(button, &QPushButton::clicked, this, &ZEBPermissionWCP::s_BacktoHome);
}

QPointer<ZEBPermissionWCP> ZEBPermissionWCP::currentInstance()
{
    return current();
}

void ZEBPermissionWCP::s_BacktoHome()
{
    emit sn_clicked();
}

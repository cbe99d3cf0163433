/*
 * Builds a fixed column of key picture, title, message and one button, and turns a click on that
 * button into the page's own signal. The page neither navigates nor closes itself; whoever is
 * connected to the signal does that. The constructor also records the page in a file-wide guarded
 * pointer, through which other code can find it.
 */
#include "ZEBPermissionWCP.h"

#include "ZEBButton.h"
#include "ZEBPermissionPageFrame.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// The QPointer becomes null when the recorded page is deleted, so callers must test it. It does
// not own the page.
QPointer<ZEBPermissionWCP>& current()
{
    static QPointer<ZEBPermissionWCP> page;
    return page;
}
} // namespace

ZEBPermissionWCP::ZEBPermissionWCP(QWidget* parent)
    : QWidget(parent)
{
    // A later page takes the place of an earlier one here; deleting the earlier one afterwards
    // leaves this pointer alone.
    current() = this;
    setObjectName(QStringLiteral("ZEBPermissionWCP"));
    ZEBPermissionPageFrame::applyFrame(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* icon = ZEBPermissionPageFrame::picture(QStringLiteral("IMG_Key"), 56, this);
    QLabel* title = ZEBPermissionPageFrame::centredLabel(
        QString::fromUtf8("Mất quyền thao tác"), QStringLiteral("font-size: 18px;color: #CCffffff;font-weight: 500;"), this);
    QLabel* message = ZEBPermissionPageFrame::centredLabel(QString::fromUtf8("Bạn không còn quyền thực hiện tác vụ này."),
                                                           QStringLiteral("font-size: 16px;color: #80ffffff;"), this);
    auto* button = new ZEBButton(QString::fromUtf8("Trở về trang chủ"), ZEBButton::primary, 0, this);
    button->setFixedWidth(216);
    ZEBPermissionPageFrame::styleButton(button, false);
    title->setObjectName(QStringLiteral("title"));
    message->setObjectName(QStringLiteral("message"));

    layout->addSpacing(395);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(message, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();

    // The slot takes no argument, so the button's checked flag is dropped on the way to
    // sn_clicked.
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

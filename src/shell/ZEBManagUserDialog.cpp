#include "ZEBManagUserDialog.h"

#include <QPointer>

namespace {
QPointer<ZEBManagUserDialog>& current()
{
    static QPointer<ZEBManagUserDialog> menu;
    return menu;
}
} // namespace

ZEBManagUserDialog* ZEBManagUserDialog::instance()
{
    if (!current())
        current() = new ZEBManagUserDialog;
    return current();
}

ZEBManagUserDialog* ZEBManagUserDialog::existing()
{
    return current();
}

void ZEBManagUserDialog::resetInstance()
{
    if (ZEBManagUserDialog* menu = current())
        menu->deleteLater();
    current() = nullptr;
}

ZEBManagUserDialog::ZEBManagUserDialog()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("ZEBManagUserDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ZEBManagUserDialog{background-color: #25272c;}"));
    setFixedSize(187, 63);
}

void ZEBManagUserDialog::attachTo(QWidget* owner)
{
    setParent(owner, Qt::Window | Qt::FramelessWindowHint);
}

void ZEBManagUserDialog::moveTo(int x, int y)
{
    move(x, y);
}

void ZEBManagUserDialog::refreshSaveLoginRow()
{
    // The keep-login row comes with the menu's rows.
}

#include "ZEBAccountMenuActions.h"

#include "FramelessWindow.h"
#include "ZEBConfig.h"
#include "ZEBManagUserDialog.h"
#include "ZEBNotificationSystem.h"
#include "ZEBSettingsStore.h"
#include "ZEBShellHooks.h"
#include "ZEBTranslator.h"

#include <QDialog>

namespace {
constexpr int kToastSeconds = 5;

QString title(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Title, QLatin1String(key));
}
} // namespace

ZEBAccountMenuActions::ZEBAccountMenuActions(FramelessWindow* window)
    : QObject(window)
    , m_window(window)
{
}

ZEBAccountMenuActions::~ZEBAccountMenuActions()
{
    delete m_passwordDialog; // built without parent
}

void ZEBAccountMenuActions::onItem(int item)
{
    m_window->frameControl()->setPressed(false);
    switch (item) {
    case ZEBManagUserDialog::ChangePassword: openPasswordDialog(); break;
    case ZEBManagUserDialog::SaveLogin: toggleRememberLogin(); break;
    case ZEBManagUserDialog::Logout: m_window->logout(); break;
    default: break;
    }
}

void ZEBAccountMenuActions::openPasswordDialog()
{
    if (!ZEBConfig::instance()->askSaveViewMode(false))
        return;
    ZEBTitlePopups* popups = m_window->titlePopups();
    if (popups->isAccountMenuOpen())
        popups->toggleAccountMenu();
    const auto& create = ZEBShellHooks::instance().createPasswordDialog;
    if (!create)
        return;
    // The previous opening's dialog is only hidden: freed here, so openings do not pile up.
    delete m_passwordDialog;
    m_passwordDialog = create();
    if (m_passwordDialog)
        m_passwordDialog->exec();
}

void ZEBAccountMenuActions::raisePasswordDialog()
{
    if (m_passwordDialog && m_passwordDialog->isVisible())
        m_passwordDialog->raise();
}

void ZEBAccountMenuActions::toggleRememberLogin()
{
    ZEBSettingsStore* settings = ZEBSettingsStore::instance();
    const bool on = !settings->boolValue(settings->keyRememberMe(), false);
    // Only the choice is kept: the stored token stays as the service sent it, protected.
    settings->setBool(settings->keyRememberMe(), on);
    if (ZEBManagUserDialog* menu = ZEBManagUserDialog::existing())
        menu->refreshSaveLoginRow();
    ZEBNotificationSystem::instance()->showNotificationSystem(
        title("tit_suc_save_login"), title(on ? "lbl_suc_save_on_login" : "lbl_suc_save_off_login_success"), 1,
        kToastSeconds);
}

#include "ZEBAccountMenuActions.h"

#include "FramelessWindow.h"
#include "ZEBConfig.h"
#include "ZEBManagUserDialog.h"
#include "ZEBNotificationSystem.h"
#include "ZEBSettingsStore.h"
#include "ZEBShellHooks.h"
#include "ZEBTranslator.h"

#include <QDialog>
#include <QSettings>

namespace {
constexpr int kToastSeconds = 5;

QString title(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Title, QLatin1String(key));
}

// The store keeps values in memory whatever becomes of its file: the choice counts as stored only once
// the file says so, as the next start will read it.
bool storeOnDisk(const QString& key, bool value)
{
    ZEBSettingsStore* settings = ZEBSettingsStore::instance();
    settings->setBool(key, value);
    settings->sync();
    const QSettings file(settings->fileName(), QSettings::NativeFormat);
    return file.status() == QSettings::NoError && file.contains(key) && file.value(key).toBool() == value;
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
    const QString& key = settings->keyRememberMe();
    const bool on = !settings->boolValue(key, false);
    // Only the choice is kept: the stored token stays as the service sent it, protected.
    const bool stored = storeOnDisk(key, on);
    if (!stored)
        settings->setBool(key, !on);
    if (ZEBManagUserDialog* menu = ZEBManagUserDialog::existing())
        menu->refreshSaveLoginRow();
    if (stored) {
        ZEBNotificationSystem::instance()->showNotificationSystem(
            title("tit_suc_save_login"), title(on ? "lbl_suc_save_on_login" : "lbl_suc_save_off_login_success"), 1,
            kToastSeconds);
    } else {
        ZEBNotificationSystem::instance()->showNotificationSystem(
            title("tit_err_save_login"), title(on ? "lbl_err_save_on_login" : "lbl_err_save_off_login"), 1,
            kToastSeconds);
    }
}

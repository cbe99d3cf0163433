// The account menu as the user reaches it, through the title bar's user widget: three rows, the
// keep-login switch stored and read back, the password entry opening the dialog the hook builds, and
// sign-out reaching the login page through the local service.
#include "EklvTest.h"
#include "FramelessWindow.h"
#include "SignedInWindow.h"
#include "SocketServiceFixture.h"
#include "ZEBAccountMenuActions.h"
#include "ZEBDialog.h"
#include "ZEBManagUserDialog.h"
#include "ZEBManageUserWidget.h"
#include "ZEBPopupPlacement.h"
#include "ZEBNotificationSystem.h"
#include "ZEBSessionEnd.h"
#include "ZEBSettingsStore.h"
#include "ZEBShellHooks.h"
#include "ZEBSocketV2.h"
#include "ZEBTitleWidgets.h"
#include "ZEBTranslator.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>

using namespace SocketService;

namespace {
const QString kSignOutPath = QStringLiteral("/api/v2/auth/sign-out/");
const QString kStoredToken = QStringLiteral("stored-protected-token");

// Looks the key up in the Title group, so the tests compare with the current translation and not
// with fixed wording.
QString title(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Title, QLatin1String(key));
}

// What a new run of the program would read from the settings file.
QVariant onDisk(const QString& key)
{
    // Pending changes are written out first, then read through a separate QSettings object. A
    // missing key gives an invalid QVariant, which toBool() turns into false.
    ZEBSettingsStore::instance()->sync();
    QSettings file(ZEBSettingsStore::instance()->fileName(), QSettings::NativeFormat);
    return file.value(key);
}
} // namespace

class TestAccountMenu : public QObject
{
    Q_OBJECT
private:
    Fixture m_fixture;
    // Created once in initTestCase() and shared by all the tests; init() signs it in again before
    // each one.
    FramelessWindow* m_window = nullptr;
    int m_logins = 0;
    int m_passwordDialogs = 0;

    // Clicks the user widget only when the menu is closed, because a click on it while open closes
    // the menu. Returns null if the menu did not come up.
    ZEBManagUserDialog* openMenu()
    {
        if (!m_window->titlePopups()->isAccountMenuOpen())
            QTest::mouseClick(m_window->manageUser(), Qt::LeftButton);
        ZEBManagUserDialog* menu = ZEBManagUserDialog::existing();
        return menu && menu->isVisible() ? menu : nullptr;
    }

    // A failed QVERIFY here returns from this helper only; the calling test is marked as failed
    // but carries on with its next line.
    void clickRow(int item)
    {
        ZEBManagUserDialog* menu = openMenu();
        QVERIFY(menu);
        QTest::mouseClick(menu->row(item), Qt::LeftButton);
    }

    int signOutCalls() const
    {
        int n = 0;
        for (const ZEBFakeLogEntry& e : m_fixture.service->requestLog())
            n += e.path == kSignOutPath ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        // Windows and dialogs close during these tests, and without this the last one closing
        // could end the application's event loop.
        qApp->setQuitOnLastWindowClosed(false);
        QVERIFY(m_fixture.start(false));
        // The delays are cut to almost nothing so that sign-out and toasts do not slow the tests.
        ZEBApiTimings::setSessionResetDelayMs(0);
        ZEBNotificationSystem::setTimings(1, 1, 1);
        // The account screens' dialog stands in: the shell only builds, runs and frees it.
        ZEBShellHooks::instance().createPasswordDialog = [this]() -> QDialog* {
            // Counts how often the shell asks for a dialog; each request gets a new one.
            ++m_passwordDialogs;
            auto* dialog = new QDialog;
            dialog->setObjectName(QStringLiteral("passwordStandIn"));
            return dialog;
        };
        // The window is given the address of the counter, which signOutReachesTheLoginPage() waits
        // on to see the login page reached.
        m_window = SignedInWindow::create(&m_logins);
        // Any dialog shown at the end of a session is accepted at once, since there is no user
        // here to answer it.
        connect(m_window->sessionEnd(), &ZEBSessionEnd::dialogShown, this,
                [](ZEBDialog* dialog) { dialog->done(ZEBDialog::Accepted); });
    }

    void init()
    {
        QVERIFY(m_fixture.service->reset());
        // Each test starts with the switch off, whatever the one before left in the settings.
        ZEBSettingsStore::instance()->setBool(ZEBSettingsStore::instance()->keyRememberMe(), false);
        QVERIFY(SignedInWindow::signIn(m_window, kStoredToken, kPhone, kToken));
        // The counters are cleared after signing in, so that nothing counted on the way there is
        // taken for the test's own result.
        m_logins = 0;
        m_passwordDialogs = 0;
    }

    void cleanupTestCase()
    {
        // The socket is a shared instance that outlives the tests, so it is closed here
        // explicitly.
        ZEBSocketV2::instance()->slDisconnect();
    }

    void menuHasItsThreeRows()
    {
        ZEBManagUserDialog* menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->size(), QSize(258, 143));
        QCOMPARE(menu->row(ZEBManagUserDialog::ChangePassword)->text(),
                 ZEBTranslator::instance()->translate(ZEBTranslator::User, QStringLiteral("lbl_change-password")));
        QCOMPARE(menu->row(ZEBManagUserDialog::SaveLogin)->text(), title("lbl_on_save_login"));
        QCOMPARE(menu->row(ZEBManagUserDialog::Logout)->text(), title("lbl_logout"));
        // Hangs under the user widget.
        const QPoint expected = ZEBPopupPlacement::keepOnScreen(
            m_window->manageUser()->mapToGlobal(QPoint(0, 0)) + QPoint(30, 56), menu->size());
        QCOMPARE(menu->pos(), expected);
        // The second click on the same widget closes the menu, which is why openMenu() looks
        // before it clicks.
        QTest::mouseClick(m_window->manageUser(), Qt::LeftButton);
        QVERIFY(!menu->isVisible());
    }

    // Switched on and off from the menu: stored in the settings file, shown on the row, told in a toast.
    void rememberSwitchIsStoredAndReadBack()
    {
        ZEBSettingsStore* settings = ZEBSettingsStore::instance();
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        // Taken before the first click, to show at the end which keys the switch has added.
        const QStringList keysBefore = QSettings(settings->fileName(), QSettings::NativeFormat).allKeys();

        clickRow(ZEBManagUserDialog::SaveLogin);
        QCOMPARE(onDisk(settings->keyRememberMe()).toBool(), true);
        // The row names what a click would do next, not the present state: once switched on, it
        // offers switching off.
        QCOMPARE(ZEBManagUserDialog::existing()->row(ZEBManagUserDialog::SaveLogin)->text(),
                 title("lbl_off_save_login"));
        QCOMPARE(toast->title(), title("tit_suc_save_login"));
        QCOMPARE(toast->body(), title("lbl_suc_save_on_login"));

        clickRow(ZEBManagUserDialog::SaveLogin);
        QCOMPARE(onDisk(settings->keyRememberMe()).toBool(), false);
        QCOMPARE(ZEBManagUserDialog::existing()->row(ZEBManagUserDialog::SaveLogin)->text(), title("lbl_on_save_login"));
        QCOMPARE(toast->body(), title("lbl_suc_save_off_login_success"));

        // Only the choice is written: the stored token is untouched and nothing else is added.
        QCOMPARE(onDisk(settings->keyToken()).toString(), kStoredToken);
        QStringList keysAfter = QSettings(settings->fileName(), QSettings::NativeFormat).allKeys();
        // The switch's own key is taken out of both lists, so the comparison holds whether or not
        // it was in the file before.
        keysAfter.removeAll(settings->keyRememberMe());
        QStringList expected = keysBefore;
        expected.removeAll(settings->keyRememberMe());
        QCOMPARE(keysAfter, expected);

        // A choice stored elsewhere (a remembered sign-in) shows when the menu opens next.
        QTest::mouseClick(m_window->manageUser(), Qt::LeftButton);
        QVERIFY(!m_window->titlePopups()->isAccountMenuOpen());
        settings->setBool(settings->keyRememberMe(), true);
        ZEBManagUserDialog* menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->row(ZEBManagUserDialog::SaveLogin)->text(), title("lbl_off_save_login"));
    }

    // A settings file that cannot be written (a folder in its place): the choice goes back to what it was
    // and a toast says it was not switched.
    void rememberSwitchThatCannotBeStored_data()
    {
        QTest::addColumn<bool>("before");
        QTest::newRow("switching on") << false;
        QTest::newRow("switching off") << true;
    }

    void rememberSwitchThatCannotBeStored()
    {
        QFETCH(bool, before);
        ZEBSettingsStore* settings = ZEBSettingsStore::instance();
        // The starting value is stored and synced while the file can still be written, so the
        // failing click has a known value to return to.
        settings->setBool(settings->keyRememberMe(), before);
        settings->sync();
        const QString path = settings->fileName();
        const QString kept = path + QStringLiteral(".kept");
        // QFile::rename() does not overwrite, so a copy left by an interrupted run would make the
        // next step fail.
        QFile::remove(kept);
        QVERIFY(QFile::rename(path, kept));
        // With a folder at the file's path the settings cannot be written there, while the real
        // file waits under its other name.
        QVERIFY(QDir().mkdir(path));

        clickRow(ZEBManagUserDialog::SaveLogin);
        // The default is the opposite of the expected value, so a key that has gone missing fails
        // the check and does not pass by luck.
        const bool afterClick = settings->boolValue(settings->keyRememberMe(), !before);
        const QString rowText = ZEBManagUserDialog::existing()->row(ZEBManagUserDialog::SaveLogin)->text();
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        const QString toastTitle = toast->title();
        const QString toastBody = toast->body();
        // The real file is put back before anything is compared. A failed QCOMPARE leaves the test
        // at once, and the folder would then break every later test that stores a setting.
        QVERIFY(QDir().rmdir(path));
        QVERIFY(QFile::rename(kept, path));

        QCOMPARE(afterClick, before);
        QCOMPARE(rowText, title(before ? "lbl_off_save_login" : "lbl_on_save_login"));
        QCOMPARE(toastTitle, title("tit_err_save_login"));
        // The message is about the attempted change: with the switch on before, it was switching
        // off that failed.
        QCOMPARE(toastBody, title(before ? "lbl_err_save_off_login" : "lbl_err_save_on_login"));
        // Written once the file can be again.
        settings->sync();
        // The click's value must not have stayed pending and slip into the file now that writing
        // works again.
        QCOMPARE(onDisk(settings->keyRememberMe()).toBool(), before);
    }

    void passwordEntryOpensTheDialog()
    {
        // Becomes null when the dialog is deleted, which is how the end of this test sees that it
        // was freed.
        QPointer<QDialog> seen;
        bool menuClosed = false;
        // Queued before the click because the dialog runs inside clickRow(), which returns only
        // after it is closed. The timer fires in the dialog's own event loop, so the locals
        // captured by reference are still alive.
        QTimer::singleShot(0, this, [&]() {
            seen = m_window->accountMenuActions()->passwordDialog();
            menuClosed = !ZEBManagUserDialog::existing()->isVisible();
            if (seen)
                seen->done(3);
        });
        clickRow(ZEBManagUserDialog::ChangePassword);
        QCOMPARE(m_passwordDialogs, 1);
        QVERIFY(seen);
        QCOMPARE(seen->objectName(), QStringLiteral("passwordStandIn"));
        QVERIFY(menuClosed);
        QVERIFY(!m_window->titlePopups()->isAccountMenuOpen());
        // Closed, kept hidden until the next opening frees it.
        QVERIFY(!seen->isVisible());
        QTimer::singleShot(0, this, [this]() { m_window->accountMenuActions()->passwordDialog()->done(3); });
        clickRow(ZEBManagUserDialog::ChangePassword);
        QCOMPARE(m_passwordDialogs, 2);
        // The second opening has freed the first dialog, so at most one hidden dialog is kept.
        QVERIFY(seen.isNull());
    }

    void signOutReachesTheLoginPage()
    {
        // Signing out may delete the menu, so it is held in a QPointer, and the last check accepts
        // a deleted menu as well as a hidden one.
        QPointer<ZEBManagUserDialog> menu = openMenu();
        QVERIFY(menu);
        clickRow(ZEBManagUserDialog::Logout);
        // The request goes through the local service, so the result arrives later and has to be
        // waited for; the checks below rely on it.
        QTRY_COMPARE(m_logins, 1);
        QCOMPARE(signOutCalls(), 1);
        QVERIFY(!m_window->isLoggedInLayout());
        // The token stored by init() must be gone, or the next start could still find it.
        QVERIFY(ZEBSettingsStore::instance()->stringValue(QStringLiteral("TOKEN"), QString()).isEmpty());
        QVERIFY(!m_window->blockMask()->isVisible());
        QVERIFY(!m_window->titlePopups()->isAccountMenuOpen());
        QVERIFY(!menu || !menu->isVisible());
    }
};

EKLV_TEST_MAIN(TestAccountMenu)
#include "tst_accountmenu.moc"

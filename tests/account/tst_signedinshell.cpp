// The signed-in shell end to end, real widgets against the local service with the demo scenario: sign in,
// the main tab screen on the demo's first company and place, place and company switches through the
// title bar's pop-ups, back and forward over the tabs visited, a lost permission on the tab shown, then a
// second sign-in in the same run whose handlers each run once.
#include "EklvTest.h"
#include "EklvTestEnv.h"
#include "FramelessWindow.h"
#include "SignInHarness.h"
#include "ZEBApiTimings.h"
#include "ZEBApiUrls.h"
#include "TestHooks.h"
#include "ZEBButton.h"
#include "ZEBComTabItem.h"
#include "ZEBComVTabBar.h"
#include "ZEBCompanyDialog.h"
#include "ZEBCompanyWidget.h"
#include "ZEBConfig.h"
#include "ZEBDlgChangePassword.h"
#include "ZEBManagUserDialog.h"
#include "ZEBManageUserWidget.h"
#include "ZEBSessionReset.h"
#include "ZEBInputText.h"
#include "ZEBLastView.h"
#include "ZEBManageCamera.h"
#include "ZEBNavigator.h"
#include "ZEBPermissionWCP.h"
#include "ZEBPlaceDialog.h"
#include "ZEBPlaceWidget.h"
#include "ZEBTitleWidgets.h"
#include "ZEBTranslator.h"
#include "ZEBUserLogin.h"

#include <QStackedWidget>
#include <QToolButton>

using namespace SignIn;

namespace {
const QString kFamilySwitch = QStringLiteral("/api/v2/place/switch/");
const QString kEnterpriseSwitch = QStringLiteral("/api/v2/sme/place/switch/");
const QString kListPath = QStringLiteral("/api/v2/des/company-place/list/");
const QString kFamily = QString::fromUtf8("Gia đình");
const QString kShop = QString::fromUtf8("Cửa hàng KLV");
const QString kOffice = QString::fromUtf8("Văn phòng KLV");

class StyleChanges : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::StyleChange ? 1 : 0;
        return false;
    }
};
} // namespace

class TestSignedInShell : public QObject
{
    Q_OBJECT
private:
    Harness h;
    FramelessWindow* window = nullptr;
    ZEBPageView* view = nullptr;

    ZEBComVTabBar* tabScreen() const { return qobject_cast<ZEBComVTabBar*>(view->currentPage()); }
    QToolButton* titleButton(const char* name) const { return window->findChild<QToolButton*>(QLatin1String(name)); }
    int switches() const { return h.count(kFamilySwitch) + h.count(kEnterpriseSwitch); }

    // The login page to the main tab screen through the real pages, as the demo's user; the first
    // company load ends on the place of the user's last view, else on the demo's first company with a place.
    void signIn(const QString& expectedPlace = QStringLiteral("place-home"))
    {
        signInThroughPages(window, view);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY(tabScreen() != nullptr);
        QTRY_COMPARE(ZEBConfig::instance()->currentPlaceId(), expectedPlace);
    }

    // Company row, then place row, through the title bar as a user does.
    void choosePlace(int companyRow, int placeRow)
    {
        QTest::mouseClick(window->company(), Qt::LeftButton);
        ZEBCompanyDialog* companies = ZEBCompanyDialog::existing();
        QVERIFY(companies && companies->isVisible());
        QTRY_COMPARE(companies->rows().size(), 3);
        QTest::mouseClick(companies->rows().at(companyRow), Qt::LeftButton);
        ZEBPlaceDialog* places = ZEBPlaceDialog::existing();
        QVERIFY(places->isVisible());
        QTest::mouseClick(places->rows().at(placeRow), Qt::LeftButton);
        QVERIFY(!companies->isVisible());
        QVERIFY(!places->isVisible());
    }

    void expectSwitch(const QString& path, const QString& placeId, const QString& license, const QString& title)
    {
        auto answered = [this, path, placeId]() {
            for (const ZEBFakeLogEntry& call : h.calls(path)) {
                if (call.bodyJson().value("place_id").toString() == placeId && call.status == 200)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(answered());
        QCOMPARE(h.calls(path).last().header("license"), license);
        QTRY_COMPARE(window->company()->name(), title);
        QCOMPARE(ZEBConfig::instance()->currentPlaceId(), placeId);
        QCOMPARE(ZEBApiSession::instance()->license(), license);
        QCOMPARE(ZEBPlaceDialog::existing()->currentPlaceId(), placeId);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(h.start(10, 10, EklvTestEnv::sourceDir() + QStringLiteral("/tools/demo/scenario.json")));
        ZEBApiTimings::setSessionResetDelayMs(20);
        QVERIFY(TestHooks::showMainWindow(window, view));
    }

    void signInOpensTheDemoCompanyAndPlace()
    {
        signIn();
        QVERIFY(window->isLoggedInLayout());
        QCOMPARE(window->company()->name(), kFamily);
        QCOMPARE(window->manageUser()->text(), kPhone);
        QCOMPARE(ZEBApiSession::instance()->license(), QString());
        QCOMPARE(ZEBPlaceDialog::existing()->currentPlaceId(), QStringLiteral("place-home"));
        QCOMPARE(h.count(kListPath), 1);
        QCOMPARE(tabScreen()->currentIndex(), 0);
        // The home section has loaded its place: nothing covers it.
        QTRY_VERIFY(!tabScreen()->loadingLabel()->isVisible());
    }

    void placeSwitchesThroughThePopups()
    {
        choosePlace(1, 0);
        expectSwitch(kEnterpriseSwitch, "place-shop-front", "KLV-DEMO-SHOP", kShop);
        choosePlace(1, 1);
        expectSwitch(kEnterpriseSwitch, "place-shop-store", "KLV-DEMO-SHOP", kShop);
        QCOMPARE(switches(), 2);
    }

    void companySwitchesThroughThePopups()
    {
        choosePlace(2, 0);
        expectSwitch(kEnterpriseSwitch, "place-office-q3", "KLV-DEMO-OFFICE", kOffice);
        choosePlace(0, 0);
        expectSwitch(kFamilySwitch, "place-home", "", kFamily);
        QCOMPARE(switches(), 4);
        // The place's view is shown, so it becomes the view the next sign-in returns to.
        QTRY_COMPARE(lastViewGet().value(QStringLiteral("place_id")).toString(), QStringLiteral("place-home"));
    }

    void backAndForwardWalkTheTabsVisited()
    {
        ZEBComVTabBar* screen = tabScreen();
        QTest::mouseClick(screen->momentTab(), Qt::LeftButton);
        QTest::mouseClick(screen->managementTab(), Qt::LeftButton);
        QCOMPARE(screen->currentIndex(), 2);
        QToolButton* back = titleButton("back");
        QToolButton* forward = titleButton("forward");
        QVERIFY(back->isEnabled());
        QVERIFY(!forward->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(screen->currentIndex(), 1);
        QCOMPARE(screen->momentTab()->state(), int(ZEBComTabItem::Selected));
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(screen->currentIndex(), 0);
        QVERIFY(!back->isEnabled());
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(screen->currentIndex(), 1);
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(screen->currentIndex(), 2);
        QVERIFY(!forward->isEnabled());
    }

    void lostPermissionShowsOverTheTabShown()
    {
        ZEBComVTabBar* screen = tabScreen();
        QCOMPARE(screen->currentIndex(), 2);
        const QString path = QStringLiteral("/api/v2/camera/list/by-place/");
        h.script(path, R"({"code_status":1447,"result":false})");
        ZEBApiSession::instance()->postMap(apiUrl(path.mid(1)), {});
        auto* manage = qobject_cast<ZEBManageCamera*>(screen->manageScreen());
        QTRY_VERIFY(qobject_cast<ZEBPermissionWCP*>(manage->errorPage()));
        QVERIFY(manage->errorPage()->isVisible());
        // Its way home reloads the current company.
        const int lists = h.count(kListPath);
        QTest::mouseClick(manage->errorPage()->findChild<ZEBButton*>("ui_button"), Qt::LeftButton);
        QCOMPARE(screen->currentIndex(), 0);
        QTRY_VERIFY(h.count(kListPath) > lists);
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QCOMPARE(ZEBConfig::instance()->currentPlaceId(), QStringLiteral("place-home"));
    }

    void secondSignInRunsEachHandlerOnce()
    {
        QPointer<ZEBCompanyDialog> oldCompanies = ZEBCompanyDialog::existing();
        QPointer<ZEBPlaceDialog> oldPlaces = ZEBPlaceDialog::existing();
        QPointer<ZEBComVTabBar> oldScreen = tabScreen();
        // The home tab keeps the user's last view: signing in again returns to its place.
        const QJsonObject lastView = lastViewGet();
        QVERIFY(lastView.value(QStringLiteral("status")).toBool());
        const QString lastPlace = lastView.value(QStringLiteral("place_id")).toString();
        window->backToLogin();
        QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage(view)));
        QVERIFY(!window->isLoggedInLayout());
        QTRY_VERIFY(oldScreen.isNull() && oldCompanies.isNull() && oldPlaces.isNull());
        QCOMPARE(window->company()->name(),
                 ZEBTranslator::instance()->translate(ZEBTranslator::Title, QStringLiteral("lbl_company")));
        QVERIFY(ZEBSettingsStore::instance()->stringValue("TOKEN", QString()).isEmpty());

        h.service->clearLog();
        signIn(lastPlace);
        QCOMPARE(h.count(kListPath), 1);
        QVERIFY(window->company()->name() != ZEBTranslator::instance()->translate(ZEBTranslator::Title, QStringLiteral("lbl_company")));

        // The company button opens its pop-up (a second handler would close it again).
        choosePlace(1, 0);
        expectSwitch(kEnterpriseSwitch, "place-shop-front", "KLV-DEMO-SHOP", kShop);
        QCOMPARE(switches(), 1);

        // One step back per click.
        ZEBComVTabBar* screen = tabScreen();
        QTest::mouseClick(screen->momentTab(), Qt::LeftButton);
        QTest::mouseClick(screen->managementTab(), Qt::LeftButton);
        QTest::mouseClick(titleButton("back"), Qt::LeftButton);
        QCOMPARE(screen->currentIndex(), 1);

        // The navigator reaches the back button once.
        StyleChanges changes;
        titleButton("back")->installEventFilter(&changes);
        emit ZEBNavigator::instance()->sn_setEnableBack(true);
        QCOMPARE(changes.count, 1);
        titleButton("back")->removeEventFilter(&changes);
    }

    // Title bar, account menu, change password: the dialog as the user fills it; the service takes the
    // new password and the session ends here, back on the login page.
    void passwordChangeFromTheTitleBarEndsTheSession()
    {
        const QString path = QStringLiteral("/api/v2/user/des/password/update/");
        QTest::mouseClick(window->manageUser(), Qt::LeftButton);
        ZEBManagUserDialog* menu = ZEBManagUserDialog::existing();
        QVERIFY(menu && menu->isVisible());
        bool filled = false;
        QTimer::singleShot(0, this, [&]() {
            ZEBDlgChangePassword* dialog = ZEBDlgChangePassword::currentInstance();
            if (!dialog || !dialog->isVisible())
                return;
            dialog->activateWindow();
            filled = typeInto(dialog->currentInput(), kPassword) && typeInto(dialog->newInput(), "fresh5678")
                     && typeInto(dialog->confirmInput(), "fresh5678") && dialog->updateButton()->isEnabled();
            if (filled)
                QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
            else
                dialog->done(3);
        });
        QTest::mouseClick(menu->row(ZEBManagUserDialog::ChangePassword), Qt::LeftButton);
        QVERIFY(filled);
        QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage(view)));
        QVERIFY(!window->isLoggedInLayout());
        QVERIFY(!window->blockMask()->isVisible());
        QCOMPARE(h.answered(path), 1);
        QVERIFY(ZEBSettingsStore::instance()->stringValue("TOKEN", QString()).isEmpty());
    }
};

EKLV_TEST_MAIN(TestSignedInShell)
#include "tst_signedinshell.moc"

// Lost access at the main tab screen around its pages, against the local service with the real
// pop-ups: the bell after a lost company or place, the bell list's error, the save question an error
// closes, denied cameras on each screen and the settings tab that clears an error page.
#include "EklvTest.h"
#include "TabScreenFixture.h"
#include "ZEBComTabItem.h"
#include "ZEBConfig.h"
#include "ZEBDialog.h"
#include "ZEBLastView.h"
#include "ZEBNotificationDialog.h"

#include <QSignalSpy>
#include <QTimer>

using namespace StandIn;

namespace {
const QString kUnreadPath = QStringLiteral("/api/v2/sme/inbox/notification/unread/");
} // namespace

class TestAccessEvents : public QObject, private Shell::TabScreenFixture
{
    Q_OBJECT
private:
    // The tab screen on the shop's first place, with every request of its first choice answered.
    void openTabScreen()
    {
        // The saved view must be written before the screen is built, because the screen makes its
        // first choice of company and place while it loads.
        lastViewSave(QStringLiteral("LIC-SHOP"), QStringLiteral("shop-front"), QString());
        // The qualified name is needed: this method hides the fixture's method of the same name,
        // and a plain call would recurse.
        QVERIFY(TabScreenFixture::openTabScreen());
        // The fixture's wait ends with the first company load, while the unread count may still be
        // on its way. A late reply could change the bell in the middle of a case.
        QTRY_COMPARE(h.answered(kUnreadPath), 1);
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        log().clear();
    }

    void showScreen(int index)
    {
        // Settings is opened by invoking the method by name, so a rename of openSettings still
        // compiles and fails here at run time. Index 1 clicks the Moments tab and 2 the management
        // tab; 0 clicks nothing and relies on the screen already being on Home.
        if (index == ZEBComVTabBar::SettingsIndex)
            QVERIFY(QMetaObject::invokeMethod(screen.get(), "openSettings"));
        else if (index > 0)
            QTest::mouseClick(index == 1 ? screen->momentTab() : screen->managementTab(), Qt::LeftButton);
        QCOMPARE(screen->currentIndex(), index);
    }

private slots:
    void initTestCase() { QVERIFY(start()); }

    void init() { QVERIFY(beginCase()); }

    void cleanup() { QVERIFY(endCase()); }

    void bellAfterLostAccess_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("list"); // the list asked for the bell; empty: none asked
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("on");
        const QByteArray scenarioList = Shell::companyList(Shell::companies());
        QTest::newRow("company lost") << 1445 << QByteArray() << 0 << false;
        QTest::newRow("place lost, company still there") << 1447 << scenarioList << 200 << true;
        // The reply holds just the first company, so the shop the screen stands on is missing from
        // it and the bell goes off. In the row above the shop is still listed and the bell stays
        // on.
        QTest::newRow("place lost, company gone too")
            << 1447 << Shell::companyList(QJsonArray{Shell::companies().at(0)}) << 200 << false;
        // A refused list does not show that the company is gone, so the bell keeps its state.
        QTest::newRow("place lost, list refused") << 1447 << QByteArray("{}") << 500 << true;
    }

    void bellAfterLostAccess()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, list);
        QFETCH(int, status);
        openTabScreen();
        window->setNotificationIconOn();
        // The baseline leaves out lists asked for while the screen opened. No request is in flight
        // at this point, so it can be compared with the answered count below: from 1, a 1447 row
        // waits for 2 and the 1445 row expects 1 still.
        const int lists = h.count(Shell::kListPath);
        if (!list.isEmpty())
            h.script(Shell::kListPath, list, 0, 1, status);
        window->relayApiError(code, QJsonObject());
        QTRY_COMPARE(h.answered(Shell::kListPath), lists + (list.isEmpty() ? 0 : 1));
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QTEST(bellOn(), "on");
        QVERIFY(log().contains(QStringLiteral("home.access:%1").arg(code)));
    }

    void bellListShowsTheError_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("1445") << 1445;
        QTest::newRow("1447") << 1447;
    }

    void bellListShowsTheError()
    {
        QFETCH(int, code);
        openTabScreen();
        window->titlePopups()->toggleBell();
        ZEBNotificationDialog* bell = ZEBNotificationDialog::existing();
        QVERIFY(bell && bell->isVisible());
        QCOMPARE(bell->accessError(), 0);
        window->relayApiError(code, QJsonObject());
        QCOMPARE(bell->accessError(), code);
        // The second toggle closes the list. The error sent next carries the other code, so a
        // delivery to the closed list would show as a changed accessError.
        window->titlePopups()->toggleBell();
        // Closed, the list is not told.
        window->relayApiError(code == 1445 ? 1447 : 1445, QJsonObject());
        QCOMPARE(bell->accessError(), code);
    }

    void errorClosesTheSaveQuestion_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("1445") << 1445;
        QTest::newRow("1447") << 1447;
    }

    void errorClosesTheSaveQuestion()
    {
        QFETCH(int, code);
        openTabScreen();
        Grid grid;
        ZEBConfig::instance()->setCurrentView(&grid);
        QSignalSpy saves(grid.saveButton(), &QAbstractButton::clicked);
        bool asked = false;
        // Queued before the click because the click is expected to return only after the question
        // has closed; the error has to arrive from inside that wait. A failed check in the lambda
        // leaves just the lambda, which is why asked is verified again after the click.
        QTimer::singleShot(0, this, [this, code, &asked]() {
            QTRY_VERIFY(ZEBConfig::instance()->saveChangesDialog()
                        && ZEBConfig::instance()->saveChangesDialog()->isVisible());
            asked = true;
            window->relayApiError(code, QJsonObject());
        });
        // Leaving Home asks first; the error ends the question and the way to Moments.
        QTest::mouseClick(screen->momentTab(), Qt::LeftButton);
        QVERIFY(asked);
        QVERIFY(!ZEBConfig::instance()->saveChangesDialog());
        QCOMPARE(screen->currentIndex(), int(ZEBComVTabBar::HomeIndex));
        QCOMPARE(screen->momentTab()->state(), int(ZEBComTabItem::Normal));
        QVERIFY2(log().contains(QStringLiteral("home.access:%1").arg(code)), qPrintable(log().join(' ')));
        // The error counts as neither answer to the question: the grid is not restored, its save
        // button is not clicked and Moments does not load.
        QVERIFY(!log().contains("grid.restore"));
        QVERIFY(!log().contains("moments.load"));
        QCOMPARE(saves.size(), 0);
        // No second question for a grid that now stands behind the error page.
        QVERIFY(!grid.saveButton()->isEnabled());
    }

    // Moments is told when it shows no moments or when one of its cameras is denied, management
    // when one of its cameras is denied, and settings not at all. Two denied cameras still give
    // one call. Home's reload mark is set whenever the denied list has an entry, whichever screen
    // is open.
    void deniedCameras_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("shown"); // the moments shown, or the management page's cameras
        QTest::addColumn<QStringList>("denied");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("reloadMark");
        const QStringList none;
        QTest::newRow("moments without a day view") << 1 << none << QStringList{"CAM-9"}
                                                    << QStringList{"moments.access:1447"} << true;
        QTest::newRow("moments of other cameras") << 1 << QStringList{"CAM-1"} << QStringList{"CAM-9"} << none << true;
        QTest::newRow("moments of a denied camera")
            << 1 << QStringList{"CAM-1"} << QStringList{"CAM-9", "CAM-1"} << QStringList{"moments.access:1447"} << true;
        QTest::newRow("management with a denied camera")
            << 2 << QStringList{"CAM-1", "CAM-2"} << QStringList{"CAM-2"} << QStringList{"manage.access:1447"} << true;
        QTest::newRow("management without one") << 2 << QStringList{"CAM-1"} << QStringList{"CAM-9"} << none << true;
        QTest::newRow("settings") << 3 << none << QStringList{"CAM-1"} << none << true;
        QTest::newRow("empty list") << 1 << none << none << none << false;
    }

    void deniedCameras()
    {
        QFETCH(int, index);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, denied);
        openTabScreen();
        showScreen(index);
        qobject_cast<Moments*>(screen->momentsScreen())->shown = shown;
        qobject_cast<Manage*>(screen->manageScreen())->cameras = shown;
        // Cleared so that a mark found afterwards comes from the signal and not from opening the
        // screen.
        screen->homeScreen()->setNeedReload(false);
        log().clear();
        emit window->sn_permission_denied(
            QJsonObject{{"type", "camera_permission_denied"},
                        {"result", true},
                        {"data", QJsonArray{QJsonObject{{"camera_list", QJsonArray::fromStringList(denied)}}}}});
        // Compared without waiting, so the signal's handlers must have finished by the time the
        // emit returns.
        QTEST(log(), "calls");
        QTEST(screen->homeScreen()->needReload(), "reloadMark");
        QCOMPARE(screen->currentIndex(), index);
    }

    void settingsTabClearsItsErrorPage()
    {
        openTabScreen();
        showScreen(ZEBComVTabBar::SettingsIndex);
        log().clear();
        window->relayApiError(1445, QJsonObject());
        // The repeated error adds no second call while the settings error page stands.
        window->relayApiError(1445, QJsonObject());
        QCOMPARE(log().count("settings.access:1445"), 1);
        QCOMPARE(screen->errorIndex(), int(ZEBComVTabBar::SettingsIndex));
        // Another settings tab: the next error puts its page there.
        emit screen->settingsScreen()->sn_ChangeTab();
        QCOMPARE(screen->errorIndex(), -1);
        window->relayApiError(1445, QJsonObject());
        // The log was not cleared in between: one call from before the tab change and one after it
        // make 2.
        QCOMPARE(log().count("settings.access:1445"), 2);
    }
};

EKLV_TEST_MAIN(TestAccessEvents)
#include "tst_accessevents.moc"

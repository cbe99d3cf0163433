// The session ends while the home section's place load is still choosing its view, end to end with
// the real widgets against the local service and the demo scenario: the list of views is rebuilt (a
// late answer of the load) between the side bar's selection and its delivery, and the session ends
// with that selection queued. The freed entry is neither used nor loaded; the sign-in page comes back.
// The steps of the event loop up to the session's end are taken one by one, so the road is the same
// on every run; a use of the freed entry shows as a crash or an AddressSanitizer report.
#include "EklvTest.h"
#include "../account/SignInHarness.h"
#include "../account/TestHooks.h"
#include "FramelessWindow.h"
#include "ZEBApiSession.h"
#include "ZEBApiTimings.h"
#include "ZEBApiUrls.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCusViewMode.h"
#include "ZEBComCustomBar.h"
#include "ZEBComVTabBar.h"
#include "ZEBConfig.h"
#include "ZEBHomePlaceLoad.h"
#include "ZEBPageView.h"
#include "ZEBResCustomView.h"
#include "ZEBScreenHomeSection.h"
#include "ZEBUserLogin.h"

using namespace SignIn;

namespace {
void deliver(QObject* receiver)
{
    QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
}
} // namespace

class TestViewHandOffSession : public QObject
{
    Q_OBJECT
private:
    Harness h;
    FramelessWindow* window = nullptr;
    ZEBPageView* view = nullptr;

    ZEBComVTabBar* tabScreen() const { return qobject_cast<ZEBComVTabBar*>(view->currentPage()); }

    // The place load's answer with the place's views, as it lands: the side bar rebuilds its list.
    static void lateViewList(ZEBScreenHomeSection* home)
    {
        ZEBResCustomView shown(QString::fromUtf8("Cả nhà"), 4);
        shown.id = QStringLiteral("cv-home-1");
        emit home->placeLoad()->snViewModes({shown});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(h.start(10, 10, EklvTestEnv::sourceDir() + QStringLiteral("/tools/demo/scenario.json")));
        ZEBApiTimings::setSessionResetDelayMs(20);
        QVERIFY(TestHooks::showMainWindow(window, view));
    }

    void init()
    {
        signInThroughPages(window, view);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY(tabScreen() != nullptr);
        QTRY_COMPARE(ZEBConfig::instance()->currentPlaceId(), QStringLiteral("place-home"));
        // The place's first load is over: its view is shown.
        QTRY_VERIFY(ZEBScreenHomeSection::instance() && ZEBScreenHomeSection::instance()->currentGrid());
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
    }

    void sessionEndsWithASelectionQueued_data()
    {
        QTest::addColumn<bool>("passedOn");
        QTest::newRow("list rebuilt before the bar hears of its selection") << false;
        QTest::newRow("list rebuilt after the bar passed its selection on") << true;
    }
    void sessionEndsWithASelectionQueued()
    {
        QFETCH(bool, passedOn);
        QPointer<ZEBScreenHomeSection> home = ZEBScreenHomeSection::instance();
        ZEBComCustomBar* bar = home->customBar();
        QPointer<ZEBComCusViewMode> entry = bar->viewModes().first();
        const QString detail = QUrl(urlCustomViewDetail()).path();
        const int details = h.count(detail);

        if (!passedOn)
            lateViewList(home);
        bar->selectLastViewMode();
        deliver(bar);
        if (passedOn) {
            lateViewList(home);
            deliver(bar);
        }
        QVERIFY(entry && !bar->viewModes().contains(entry));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!entry);

        window->backToLogin();
        QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage(view)));
        QTRY_VERIFY(!home);
        QVERIFY(!window->isLoggedInLayout());
        // The freed entry's view was never asked for.
        QCOMPARE(h.count(detail), details);
    }
};

EKLV_TEST_MAIN(TestViewHandOffSession)
#include "tst_viewhandoffsession.moc"

/*
 * Drives the moments screen, its filter panel and the shared list of motion logins against a local
 * HTTP server with scripted answers and a scripted device SDK. The server lives for the whole run
 * and its hit counts add up, so tests compare them with a count taken at their start. The SDK is
 * replaced before each test, which lets its recorded calls be compared as absolute values. The
 * configuration and the motion list are process-wide objects, so what one test leaves in them is
 * there for the next. Answers arrive through the event loop, so results that depend on them are
 * awaited.
 */
#include "EklvTest.h"
#include "LocalRestServer.h"
#include "CameraSessionFixtures.h"
#include "ZEBConfig.h"
#include "ZEBFilterWidget.h"
#include "ZEBModelCameraDetails.h"
#include "ZEBMoments.h"
#include "ZEBMotionList.h"
#include "ZEBPermissionWCP.h"
#include "ZEBPermissionWM.h"
#include "ZEBPlayerBar.h"
#include "devicesdk/ScriptedDeviceSdk.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <memory>

using namespace CameraSessionFixtures;

namespace {
// Company account paths (the account is not personal in these tests).
const std::string kCameraListPath = "/api/v2/sme/des/camera/list-by-place/";
const std::string kCalendarPath = "/api/v2/des/sme/camera/moment/calendar-status/";

// The name is the serial in lower case, so a test can tell that the name came along with the
// serial, as with CAM-C and cam-c.
ZEBResCamera camera(const QString& serial)
{
    return ZEBResCamera(QJsonObject{{"serial", serial}, {"name", serial.toLower()}});
}

// The motion time is in seconds and may carry a fraction. It sits inside attach_field, next to the
// serial of the camera.
ZEBResNotification cameraEvent(double motionTime)
{
    return ZEBResNotification(QJsonObject{
        {"notification_type", 101001},
        {"attach_field", QJsonObject{{"camera_serial", "CAM-A"}, {"motion_time", motionTime}}}});
}

// Keeps order and repeats, so comparing the result also checks the order of the cameras.
QStringList serialsOf(const QList<ZEBResCamera>& cameras)
{
    QStringList serials;
    for (const ZEBResCamera& each : cameras)
        serials << each.serial;
    return serials;
}
}

class TestMomentsServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void motionListResetGivesFreshState();
    void screenResetLogsOutMotionLogins();
    void loadCamerasFillsFilter();
    void loadCamerasWithoutCameras_data();
    void loadCamerasWithoutCameras();
    void lateCameraListDropped();
    void accessState_data();
    void accessState();
    void openFromNotification_data();
    void openFromNotification();
    void filterFollowsUiStateCameras();

private:
    // Shared with DeviceSdk, which uses the same object, so the calls made by the code under test
    // can be read back here.
    std::shared_ptr<ScriptedDeviceSdk> m_sdk;
    std::unique_ptr<LocalRestServer> m_service;
};

void TestMomentsServices::initTestCase()
{
    m_service = std::make_unique<LocalRestServer>(std::make_unique<httplib::Server>());
    QVERIFY(m_service->valid());
    // Set before a screen is created, so that its requests go to the local server.
    qputenv("EKLV_BASE_URL", m_service->url(QStringLiteral("http"), QStringLiteral("/")).toUtf8());
    ZEBConfig::instance()->setCurrentPlaceId(QStringLiteral("P-7"));
}

// Qt Test runs this before each test function and each data row, so handles logged out in one case
// never appear in the next.
void TestMomentsServices::init()
{
    m_sdk = std::make_shared<ScriptedDeviceSdk>();
    DeviceSdk::setInstance(m_sdk);
}

void TestMomentsServices::cleanupTestCase()
{
    // The static instance would otherwise keep the scripted SDK beyond the end of the tests.
    DeviceSdk::setInstance(nullptr);
    m_service.reset();
}

// Takes the shared list through a replaced login, a running playback and a full reset, then resets
// it again to show that the cleanup is not repeated. The numbers given to loggedIn() are the
// handles that later turn up in loggedOut().
void TestMomentsServices::motionListResetGivesFreshState()
{
    ZEBMotionList* list = ZEBMotionList::getInstance();
    QCOMPARE(ZEBMotionList::getInstance(), list);

    list->storeLogin(QStringLiteral("CAM-A"), loggedIn(7));
    list->storeLogin(QStringLiteral("CAM-B"), loggedIn(8));
    // A newer login of a serial replaces the earlier, which nobody holds: logged out and deleted now.
    ZEBModelCameraDetails* newer = loggedIn(9);
    // The expected deletions are announced before the call that causes them, here the single model
    // with handle 7.
    expectModelsDeleted(1);
    list->storeLogin(QStringLiteral("CAM-A"), newer);
    QCOMPARE(m_sdk->loggedOut(), QList<long>({7}));
    QCOMPARE(list->findLogin(QStringLiteral("CAM-A")), newer);
    // Still two: the second login of CAM-A took the place of the first.
    QCOMPARE(list->loginCount(), 2);
    ZEBPlayerBar bar(nullptr);
    QSignalSpy barPlaying(&bar, &ZEBPlayerBar::sn_isPlay);
    list->setPlayback(55, &bar, nullptr);
    list->setLoginDone(true);
    list->setPlaying(true);

    // The two logins still held are handle 9 for CAM-A and handle 8 for CAM-B.
    expectModelsDeleted(2);
    list->reset();

    QCOMPARE(m_sdk->callCount(QStringLiteral("stopFile")), 1);
    QVERIFY(m_sdk->calls().contains(QStringLiteral("stopFile 55")));
    // The player bar is told once that playing has stopped, so it does not go on showing a
    // playback that the reset has ended.
    QCOMPARE(barPlaying.size(), 1);
    QCOMPARE(barPlaying.first().first().toBool(), false);
    // The 7 comes from the replacement earlier on. The reset itself adds 9 and 8, CAM-A before
    // CAM-B.
    QCOMPARE(m_sdk->loggedOut(), QList<long>({7, 9, 8}));
    QCOMPARE(list->loginCount(), 0);
    QVERIFY(!list->findLogin(QStringLiteral("CAM-A")));
    QVERIFY(!list->findLogin(QStringLiteral("CAM-B")));
    QVERIFY(!list->isLoginDone());
    QVERIFY(!list->isPlaying());
    // -1 stands for no playback. The suffix makes it a long, since QCOMPARE wants both sides to
    // have the same type.
    QCOMPARE(list->playHandle(), -1L);

    // Nothing is left to stop or log out.
    list->reset();
    QCOMPARE(m_sdk->callCount(QStringLiteral("stopFile")), 1);
    QCOMPARE(m_sdk->loggedOut().size(), 3);
    QCOMPARE(barPlaying.size(), 1);
}

// The logins live in the shared list and not in the screen, so resetting the screen has to clear
// that list as well. Otherwise handle 12 would stay logged in on the device.
void TestMomentsServices::screenResetLogsOutMotionLogins()
{
    ZEBMoments moments;
    ZEBMotionList::getInstance()->storeLogin(QStringLiteral("CAM-C"), loggedIn(12));
    ZEBMotionList::getInstance()->setLoginDone(true);

    expectModelsDeleted(1);
    moments.reset();

    QCOMPARE(m_sdk->loggedOut(), QList<long>({12}));
    QCOMPARE(ZEBMotionList::getInstance()->loginCount(), 0);
    QVERIFY(!ZEBMotionList::getInstance()->isLoginDone());
    QVERIFY(moments.isLoading());
}

// Checks the whole chain: the configured place goes into the camera list request, the answer fills
// both the screen and its filter, and the same serials go into the calendar request.
void TestMomentsServices::loadCamerasFillsFilter()
{
    const int listHits = m_service->hits(kCameraListPath);
    const int calendarHits = m_service->hits(kCalendarPath);
    m_service->script(kCameraListPath,
                      jsonReply({{"result", true},
                                 {"data", QJsonArray{QJsonObject{{"serial", "CAM-A"}, {"name", "Gate"}},
                                                     QJsonObject{{"serial", "CAM-B"}, {"name", "Yard"}}}}}));
    m_service->script(kCalendarPath, jsonReply({{"result", true}, {"data", QJsonArray{}}}));
    // Set to true beforehand, so that the check below shows the load clearing it.
    ZEBConfig::instance()->setIsPermissionPlace(true);

    ZEBMoments moments;
    moments.loadCameras();
    // No event loop has run since the request went out, so the screen must still be loading here.
    QVERIFY(moments.isLoading());
    QTRY_VERIFY(!moments.isLoading());

    const std::vector<SeenRequest> lists = m_service->seen(kCameraListPath);
    // Earlier tests may have used this path too, so the test expects one request more than at its
    // start and reads the last one.
    QCOMPARE(int(lists.size()), listHits + 1);
    QCOMPARE(lists.back().method, std::string("POST"));
    QCOMPARE(bodyOf(lists.back()).value("last_place_id").toString(), QStringLiteral("P-7"));
    QCOMPARE(serialsOf(moments.cameras()), QStringList({"CAM-A", "CAM-B"}));
    QCOMPARE(serialsOf(moments.filterWidget()->cameraList()), QStringList({"CAM-A", "CAM-B"}));
    QVERIFY(!ZEBConfig::instance()->isPermissionPlace());

    const std::vector<SeenRequest> calendars = m_service->seen(kCalendarPath);
    QCOMPARE(int(calendars.size()), calendarHits + 1);
    QCOMPARE(bodyOf(calendars.back()).value("serial_list").toArray(), QJsonArray({"CAM-A", "CAM-B"}));
}

// An empty list and a failed request must end the same way: loading is over, there are no cameras,
// and no calendar is asked for.
void TestMomentsServices::loadCamerasWithoutCameras_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("no camera") << 200 << QByteArray(R"({"result": true, "data": []})");
    QTest::newRow("server error") << 500 << QByteArray(R"({"detail": "x"})");
}

void TestMomentsServices::loadCamerasWithoutCameras()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    const int calendarHits = m_service->hits(kCalendarPath);
    ScriptedReply reply;
    reply.status = status;
    reply.body = body.toStdString();
    m_service->script(kCameraListPath, reply);

    ZEBMoments moments;
    moments.loadCameras();
    QTRY_VERIFY(!moments.isLoading());
    QVERIFY(moments.cameras().isEmpty());
    QVERIFY(moments.filterWidget()->cameraList().isEmpty());
    // With no serials there is nothing to ask the calendar about, so the count must not move.
    QCOMPARE(m_service->hits(kCalendarPath), calendarHits);
}

void TestMomentsServices::lateCameraListDropped()
{
    const int listHits = m_service->hits(kCameraListPath);
    const int calendarHits = m_service->hits(kCalendarPath);
    m_service->script(kCameraListPath,
                      jsonReply({{"result", true}, {"data", QJsonArray{QJsonObject{{"serial", "CAM-A"}}}}}, 200));

    ZEBMoments moments;
    moments.loadCameras();
    // Called before the event loop can deliver an answer, so the request is still open when the
    // screen is reset.
    moments.reset();
    // The answer arrives after the reset and is never applied.
    QTRY_COMPARE(m_service->hits(kCameraListPath), listHits + 1);
    // The hit shows just that the request reached the server. The wait gives the answer time to
    // come back, so that the checks below would notice if it were applied.
    QTest::qWait(400);
    QVERIFY(moments.isLoading());
    QVERIFY(moments.cameras().isEmpty());
    // The reset took the panel away; the next load builds a fresh one.
    QVERIFY(!moments.filterWidget());
    QCOMPARE(m_service->hits(kCalendarPath), calendarHits);
}

// An empty page class means that no page may appear. Code 1446 lies between the two handled ones,
// so a check for a range of codes would fail here.
void TestMomentsServices::accessState_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("pageClass");

    QTest::newRow("company lost") << 1445 << QByteArray("ZEBPermissionWM");
    QTest::newRow("action refused") << 1447 << QByteArray("ZEBPermissionWCP");
    QTest::newRow("other code") << 1446 << QByteArray();
}

void TestMomentsServices::accessState()
{
    QFETCH(int, code);
    QFETCH(QByteArray, pageClass);

    ZEBMoments moments;
    // Puts the screen into its notification state first, so that the test can see whether showing
    // an access page clears it.
    moments.openFromNotification(cameraEvent(1700000000.0));
    // Caught directly: the record pointer is not a registered meta type.
    QList<QPair<ZEBResCompany*, int>> companies;
    connect(&moments, &ZEBMoments::snChangeCompany, this,
            [&companies](ZEBResCompany* company, int index) { companies.append({company, index}); });
    QSignalSpy backHome(&moments, &ZEBMoments::snBackHome);

    moments.showAccessState(code);

    if (pageClass.isEmpty()) {
        // A code without a page must leave the screen as it was, still loading and still opened
        // from the notification.
        QVERIFY(!moments.accessPage());
        QVERIFY(moments.isLoading());
        QVERIFY(moments.isFromNotification());
        return;
    }
    QWidget* page = moments.accessPage();
    QVERIFY(page);
    QCOMPARE(QByteArray(page->metaObject()->className()), pageClass);
    QVERIFY(moments.isAncestorOf(page));
    QVERIFY(!moments.isLoading());
    QVERIFY(!moments.isFromNotification());

    ZEBResCompany company(QJsonObject{{"id", "c2"}});
    if (auto* lost = qobject_cast<ZEBPermissionWM*>(page)) {
        // Emitting the page's own signal stands in for the user's choice. The screen must pass on
        // the same record pointer and index, and must not go home as well.
        emit lost->sn_clicked(&company, 2);
        QCOMPARE(companies.size(), 1);
        QCOMPARE(companies.first().first, &company);
        QCOMPARE(companies.first().second, 2);
        QVERIFY(backHome.isEmpty());
    } else {
        // The class name was compared above, so in this branch the cast cannot give null.
        emit qobject_cast<ZEBPermissionWCP*>(page)->sn_clicked();
        QCOMPARE(backHome.size(), 1);
        QVERIFY(companies.isEmpty());
    }

    // A reset puts the screen back to loading; the page goes.
    QPointer<QWidget> guard(page);
    moments.reset();
    QVERIFY(!moments.accessPage());
    QVERIFY(moments.isLoading());
    // Deferred deletions normally wait for the event loop. Sending them by hand makes the page go
    // now, so that the guarded pointer can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
}

// The first two rows lie two and a half minutes apart on either side of midnight, so a day taken
// in the wrong time zone or rounded the wrong way would show.
void TestMomentsServices::openFromNotification_data()
{
    QTest::addColumn<QDateTime>("event");

    QTest::newRow("late evening") << QDateTime(QDate(2026, 3, 15), QTime(23, 58, 0));
    QTest::newRow("just after midnight") << QDateTime(QDate(2026, 3, 16), QTime(0, 0, 30));
    QTest::newRow("earlier year") << QDateTime(QDate(2025, 12, 31), QTime(12, 0, 0));
}

void TestMomentsServices::openFromNotification()
{
    QFETCH(QDateTime, event);

    ZEBMoments moments;
    QCOMPARE(moments.selectedDay(), QDate::currentDate());
    QVERIFY(!moments.isFromNotification());

    // Seconds with a fraction, as the service sends them.
    const double motionTime = event.toMSecsSinceEpoch() / 1000.0 + 0.75;
    moments.openFromNotification(cameraEvent(motionTime));

    QCOMPARE(moments.selectedDay(), event.date());
    QVERIFY(moments.isFromNotification());
    QCOMPARE(moments.notificationPayload().cameraSerial, QStringLiteral("CAM-A"));
    QCOMPARE(moments.notificationPayload().motionTime, motionTime);

    moments.reset();
    QVERIFY(!moments.isFromNotification());
}

// Uses the filter without a moments screen, which shows that the panel itself listens to the
// configuration's signal.
void TestMomentsServices::filterFollowsUiStateCameras()
{
    ZEBFilterWidget filter;
    QVERIFY(filter.cameraList().isEmpty());

    emit ZEBConfig::instance()->sn_cameraListChange({camera("CAM-A"), camera("CAM-B")});
    QCOMPARE(serialsOf(filter.cameraList()), QStringList({"CAM-A", "CAM-B"}));

    // A new list replaces the rows; it is not added to them.
    emit ZEBConfig::instance()->sn_cameraListChange({camera("CAM-C")});
    QCOMPARE(serialsOf(filter.cameraList()), QStringList({"CAM-C"}));
    // The name shows that the whole camera record reaches the panel, not just its serial.
    QCOMPARE(filter.cameraList().first().name, QStringLiteral("cam-c"));
}

EKLV_TEST_MAIN(TestMomentsServices)
#include "tst_momentsservices.moc"

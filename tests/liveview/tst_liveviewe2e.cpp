// Live video end to end with the real widgets: sign-in through the pages against the local service
// (REST and WebSocket on 127.0.0.1), the simulated device SDK playing a clip and the FFmpeg relay
// player playing the service's relay stream. The place's default view of four plays through both
// roads; growing it to 16 keeps the four; cameras from the side bar open alone; a refused camera
// shows its error; a dropped device opens again; a capture and a five-second recording from single
// live become moments; a new view is created on the service and comes back after signing in again.
#include "CustomAction.h"
#include "DbManager.h"
#include "EklvTest.h"
#include "FramelessWindow.h"
#include "LiveRoads.h"
#include "MediaFixtures.h"
#include "ZEBApiTimings.h"
#include "ZEBApiUrls.h"
#include "ZEBAppHooks.h"
#include "ZEBCamProcessV2.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCamItem.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCusViewMode.h"
#include "ZEBComGridChangeBtn.h"
#include "ZEBComMenu.h"
#include "ZEBComCustomBar.h"
#include "ZEBComVTabBar.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBCoreTimings.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBDSSController.h"
#include "ZEBGridUIError.h"
#include "ZEBGridUIStream.h"
#include "ZEBHomePlaceLoad.h"
#include "ZEBInstallSettings.h"
#include "ZEBLiveButton.h"
#include "ZEBMoments.h"
#include "ZEBNavigator.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPageView.h"
#include "ZEBRecordButtonV2.h"
#include "ZEBScreenHomeSection.h"
#include "ZEBUserLogin.h"

// The sign-in pages as the account tests drive them.
#include "../account/SignInHarness.h"
#include "LiveE2E.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace SignIn;

namespace {
const QString kPlace = QStringLiteral("place-live");
const QString kDetails = QStringLiteral("/api/v2/des/camera/streaming-info/");
const QString kCreate = QStringLiteral("/api/v2/custom-view/create/");
const QString kUpdate = QStringLiteral("/api/v2/custom-view/update/");
const QStringList kFour{"CAM-SDK1", "CAM-RELAY1", "CAM-SDK2", "CAM-RELAY2"};
using LiveE2E::kStreamWaitMs;

QJsonObject camera(const QString& serial, const QString& admission, const QJsonObject& extra = {})
{
    return LiveE2E::camera(serial, kPlace, admission, extra);
}
} // namespace

class TestLiveViewE2E : public LiveE2E::Session
{
    Q_OBJECT
private:
    static ZEBComCameraView_V2* cell(int i) { return grid()->cells().at(i); }

    static bool streaming(ZEBComCameraView_V2* c) { return LiveE2E::streaming(c); }

    // Batch admissions the service received, and single ones naming the serial.
    int admissions(const QString& sessionId = QString()) const
    {
        int n = 0;
        for (const ZEBFakeSocketEvent& e : h.service->socketEvents()) {
            if (e.kind != QLatin1String("message") || e.message.value("type").toString() != "connect_viewer_v3")
                continue;
            n += sessionId.isEmpty() || e.message.value("session_id").toString() == sessionId;
        }
        return n;
    }

    static QList<ZEBDBMUserMoment> moments(const QString& serial, int type)
    {
        return DbManager::instance()->selectAll(
            {QStringLiteral("SELECT * FROM tbl_user_moment WHERE serial = :serial AND type = :type"),
             {{":serial", serial}, {":type", type}}});
    }

    QJsonArray detailsAsked(int call) const { return h.calls(kDetails).at(call).bodyJson().value("camera_list").toArray(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(LiveRoads::makeClips(m_dir.path()), "ffmpeg makes the clips of both roads");
        DbManager::setPreferredFolderForTests(QDir::currentPath());

        // Devices the SDK opens; the relay cameras have none, so only their relay link plays them.
        using LiveE2E::device;
        const QJsonArray devices{device("CAM-SDK1"), device("CAM-SDK2"), device("CAM-EXTRA"),
                                 device("CAM-DROP", QJsonObject{{"drop_after_ms", 1500}})};
        QVERIFY(m_roads.install(m_dir.filePath("devices.json"), devices));
        ZEBCamProcessV2::timings().retryDelayMs = 0;
        ZEBComCameraView_V2::setRescanMsForTest(200);

        QJsonObject s = scenario();
        s.insert("companies",
                 QJsonArray{QJsonObject{{"id", "company-live"},
                                        {"name", QString::fromUtf8("Gia đình")},
                                        {"license", ""},
                                        {"license_type", 1},
                                        {"places", QJsonArray{QJsonObject{{"id", kPlace}, {"name", "Nhà"}, {"permission", -1}}}}}});
        s.insert("cameras", QJsonArray{camera("CAM-SDK1", "allow_plain"), camera("CAM-RELAY1", "allow"),
                                       camera("CAM-SDK2", "allow_plain"), camera("CAM-RELAY2", "allow"),
                                       camera("CAM-EXTRA", "allow_plain"), camera("CAM-DROP", "allow_plain"),
                                       camera("CAM-REFUSE", "refuse", {{"admission_reason", "viewer limit"}})});
        s.insert("custom_views", QJsonArray{QJsonObject{{"id", "cv-four"},
                                                        {"place", kPlace},
                                                        {"name", QString::fromUtf8("Bốn góc")},
                                                        {"grid", 4},
                                                        {"camera_list", QJsonArray::fromStringList(kFour)}}});
        QVERIFY(LiveE2E::startClient(h, QDir(m_dir.path()), s, QSize(1600, 1000), &m_window, &m_view));
    }

    void cleanupTestCase()
    {
        delete m_window;
        QTRY_VERIFY_WITH_TIMEOUT(ZEBDSSController::busyWindowIds().isEmpty(), EklvTest::kWaitMs);
        m_roads.uninstall();
    }

    // One batch of details and one admission for the four; two play through the device SDK, two
    // through their relay links, each with frames on screen.
    void defaultViewOfFourStreams()
    {
        signIn(kPlace);
        QCOMPARE(grid()->viewMode()->id(), QStringLiteral("cv-four"));
        QCOMPARE(grid()->cellSerials(), kFour);
        for (int i = 0; i < 4; ++i)
            QTRY_VERIFY2_WITH_TIMEOUT(streaming(cell(i)), qPrintable(kFour.at(i)), kStreamWaitMs);
        QCOMPARE(h.count(kDetails), 1);
        QCOMPARE(detailsAsked(0).toVariantList().size(), 4);
        QCOMPARE(admissions(QString::fromLatin1(ZEBCamProcessV2::kBatchSessionId)), 1);
        for (int i : {0, 2}) {
            QVERIFY2(cell(i)->process()->playHndle() > 0, qPrintable(kFour.at(i)));
            QVERIFY(cell(i)->process()->dssUrlForStreamMode().isEmpty());
        }
        for (int i : {1, 3}) {
            QCOMPARE(cell(i)->process()->playHndle(), 0L);
            QVERIFY2(!cell(i)->process()->dssUrlForStreamMode().isEmpty(), qPrintable(kFour.at(i)));
        }
    }

    // 4 -> 16 through the header's size chooser: the four keep their processes and streams, twelve
    // empty cells, nothing asked.
    void growingToSixteenKeepsTheFour()
    {
        QList<QPointer<ZEBCamProcessV2>> processes;
        for (int i = 0; i < 4; ++i)
            processes << cell(i)->process();
        const int details = h.count(kDetails);
        const int admitted = admissions();
        ZEBComGridChangeBtn* chooser = grid()->gridChangeButton();
        QVERIFY(chooser->isVisible());
        QVERIFY(chooser->isEnabled());
        QTest::mouseClick(chooser, Qt::LeftButton);
        QTRY_VERIFY(chooser->menu()->isVisible());
        QCOMPARE(chooser->rows().at(2)->text(), QStringLiteral("16 camera"));
        QTest::mouseClick(chooser->rows().at(2), Qt::LeftButton);
        QTRY_VERIFY(!chooser->menu()->isVisible());
        QCOMPARE(grid()->cells().size(), 16);
        QCOMPARE(chooser->grid(), 16);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(cell(i)->process(), processes.at(i).data());
            QCOMPARE(cell(i)->gridMode(), 16);
        }
        for (int i = 4; i < 16; ++i)
            QVERIFY(!cell(i)->hasCamera());
        const quint64 frames = cell(1)->process()->streamRect()->framesPresented();
        QTRY_VERIFY_WITH_TIMEOUT(cell(1)->process()->streamRect()->framesPresented() > frames, kStreamWaitMs);
        QCOMPARE(h.count(kDetails), details);
        QCOMPARE(admissions(), admitted);
        QVERIFY(grid()->saveButton()->isEnabled());
    }

    // A double click on a side-bar row puts the camera into the first empty cell, which opens it
    // on its own: its own details, nothing asked for the others.
    void sideBarCameraOpensAlone()
    {
        QTRY_VERIFY(sideBarRow("CAM-EXTRA"));
        const int details = h.count(kDetails);
        QTest::mouseDClick(sideBarRow("CAM-EXTRA"), Qt::LeftButton);
        QTRY_COMPARE(cell(4)->serial(), QStringLiteral("CAM-EXTRA"));
        QTRY_VERIFY_WITH_TIMEOUT(streaming(cell(4)), kStreamWaitMs);
        QCOMPARE(h.count(kDetails), details + 1);
        QCOMPARE(detailsAsked(details).toVariantList(), QVariantList{"CAM-EXTRA"});
        for (int i = 0; i < 4; ++i)
            QVERIFY(streaming(cell(i)));
    }

    void refusedCameraShowsItsError()
    {
        QTRY_VERIFY(sideBarRow("CAM-REFUSE"));
        QTest::mouseDClick(sideBarRow("CAM-REFUSE"), Qt::LeftButton);
        QTRY_COMPARE(cell(5)->serial(), QStringLiteral("CAM-REFUSE"));
        QTRY_COMPARE_WITH_TIMEOUT(cell(5)->status(), ZEBComCameraView_V2::Error, kStreamWaitMs);
        QCOMPARE(cell(5)->currentPage(), static_cast<QWidget*>(cell(5)->errorPage()));
        QCOMPARE(cell(5)->process()->err(), ZEBCamProcessV2::TooManyViewers);
    }

    // The device drops its connection: the cell opens the camera again with a new process, which
    // streams again.
    void droppedDeviceOpensAgain()
    {
        QTRY_VERIFY(sideBarRow("CAM-DROP"));
        QTest::mouseDClick(sideBarRow("CAM-DROP"), Qt::LeftButton);
        QTRY_COMPARE(cell(6)->serial(), QStringLiteral("CAM-DROP"));
        QTRY_VERIFY_WITH_TIMEOUT(streaming(cell(6)), kStreamWaitMs);
        QPointer<ZEBCamProcessV2> first = cell(6)->process();
        QTRY_VERIFY_WITH_TIMEOUT(cell(6)->process() != first.data(), kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(streaming(cell(6)), kStreamWaitMs);
    }

    // A double click enlarges the cell in the detail area; its capture button keeps the picture as
    // a JPEG and a moment row; the navigator's back puts the cell back.
    void captureFromSingleLive()
    {
        ZEBComCameraView_V2* enlarged = cell(0);
        QVERIFY(streaming(enlarged));
        QTest::mouseDClick(enlarged, Qt::LeftButton);
        QTRY_COMPARE(home()->getSingleLiveView().data(), enlarged);
        QVERIFY(home()->detailArea()->isVisible());
        QTRY_VERIFY(home()->captureButton()->state() != int(ZEBLiveButton::Inactive));
        QTest::mousePress(home()->captureButton(), Qt::LeftButton);
        const QString serial = enlarged->serial();
        QList<ZEBDBMUserMoment> rows;
        QTRY_VERIFY_WITH_TIMEOUT(!(rows = moments(serial, 1)).isEmpty(), kStreamWaitMs);
        const QString jpeg = expandStoredPath(rows.first().path(), rows.first().file());
        QVERIFY2(QImage(jpeg).width() > 0, qPrintable(jpeg));

        ZEBNavigator::instance()->back();
        QVERIFY(!home()->getSingleLiveView());
        QVERIFY(home()->stackHost()->isVisible());
        QCOMPARE(enlarged->parentWidget(), grid()->cells().at(0)->parentWidget());
    }

    // Record in single live; the indicator's count-down (shortened to five seconds) ends it: an MP4
    // and a moment row.
    void fiveSecondRecording()
    {
        ZEBComCameraView_V2* enlarged = cell(1);
        QVERIFY(streaming(enlarged));
        QTest::mouseDClick(enlarged, Qt::LeftButton);
        QTRY_COMPARE(home()->getSingleLiveView().data(), enlarged);
        QTRY_VERIFY(home()->recordLiveButton()->state() != int(ZEBLiveButton::Inactive));
        ZEBRecordButtonV2::setCountdownMsForTest(5000);
        QTest::mousePress(home()->recordLiveButton(), Qt::LeftButton);
        QCOMPARE(home()->recordingFlag(), 1);
        QSignalSpy stopped(home()->recordButton(), &ZEBRecordButtonV2::snStop);
        QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, kStreamWaitMs);
        QCOMPARE(stopped.first().first().toBool(), true);
        QCOMPARE(home()->recordingFlag(), 0);
        const QString serial = enlarged->serial();
        QList<ZEBDBMUserMoment> rows;
        QTRY_VERIFY_WITH_TIMEOUT(!(rows = moments(serial, 2)).isEmpty(), kStreamWaitMs);
        const QString mp4 = expandStoredPath(rows.first().path(), rows.first().file()) + ".mp4";
        QVERIFY2(QFile::exists(mp4), qPrintable(mp4));
        // The relay plays on across the clip's passes: the recording holds its five seconds, less at most
        // the wait for a key frame (one a second).
        const double seconds = MediaFixtures::probe(mp4, "format=duration").toDouble();
        QVERIFY2(seconds > 3.5, qPrintable(QString::number(seconds)));
        ZEBRecordButtonV2::setCountdownMsForTest(0);
        ZEBNavigator::instance()->back();
        QVERIFY(!home()->getSingleLiveView());
    }

    // No probe setting (as in a fresh installation): the connectivity check asks the service itself.
    // With the service unreachable a reload waits offline under the tab screen's spinner; once the
    // service answers again the place loads and its grid plays.
    void serviceUnreachableThenBack()
    {
        QVERIFY(ZEBInstallSettings::configuredProbeUrl().isEmpty());
        QCOMPARE(ZEBInstallSettings::probeUrl(), h.service->httpsUrl());
        QVERIFY(ZEBConfigV2::instance()->isOnline());
        ZEBCoreTimings::setNetworkCheckIntervalMs(200);
        ZEBHomePlaceLoad::setPollMsForTest(ZEBHomePlaceLoad::kOnlinePollMs, 200);
        QLabel* spinner = tabScreen()->loadingLabel();

        h.service->setSocketDown(true);
        h.service->setRestDown(true);
        const QString cameraList = QUrl(urlCameraListByPlace()).path();
        const int lists = h.count(cameraList);
        home()->reload();
        QTRY_VERIFY(spinner->isVisible());
        QVERIFY(home()->placeLoad()->isWaiting());
        QTRY_VERIFY(!ZEBConfigV2::instance()->isOnline());
        // Several checks later: still offline, still waiting, nothing asked.
        QTest::qWait(1000);
        QVERIFY(!ZEBConfigV2::instance()->isOnline());
        QVERIFY(home()->placeLoad()->isWaiting());
        QVERIFY(spinner->isVisible());

        h.service->setRestDown(false);
        h.service->setSocketDown(false);
        QTRY_VERIFY_WITH_TIMEOUT(ZEBConfigV2::instance()->isOnline(), kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!home()->placeLoad()->isWaiting(), kStreamWaitMs);
        QTRY_COMPARE(h.count(cameraList), lists + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!spinner->isVisible(), kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(grid() && !grid()->cells().isEmpty(), kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(streaming(cell(0)), kStreamWaitMs);
        ZEBCoreTimings::resetToDefaults();
    }

    // A view added in the side bar is created on the service when shown, keeps its cameras when
    // saved, and is the view shown after signing in again.
    void newViewComesBackAfterSigningInAgain()
    {
        ZEBComCustomBar* bar = home()->customBar();
        const int creates = h.count(kCreate);
        bar->addViewMode();
        QPointer<ZEBComCusViewMode> added = bar->viewModes().last();
        added->setEditing(false);
        emit bar->snSelectViewMode(added);
        QTRY_VERIFY(grid() && grid()->viewMode() == added.data());
        QTRY_COMPARE(h.count(kCreate), creates + 1);
        QTRY_VERIFY(!added->id().isEmpty());
        const QString id = added->id();
        QTest::mouseDClick(sideBarRow("CAM-RELAY1"), Qt::LeftButton);
        QTRY_COMPARE(cell(0)->serial(), QStringLiteral("CAM-RELAY1"));
        QTRY_VERIFY(grid()->saveButton()->isEnabled());
        grid()->saveButton()->click();
        QTRY_COMPARE(h.count(kUpdate), 1);
        QTRY_VERIFY(!grid()->saveButton()->isEnabled());

        // Signed out and in again: the place's lists come anew, and the view shown is the new one.
        m_window->backToLogin();
        QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage(m_view)));
        signIn(kPlace);
        QTRY_VERIFY_WITH_TIMEOUT(grid() && grid()->viewMode() && grid()->viewMode()->id() == id, kStreamWaitMs);
        QCOMPARE(grid()->cellSerials().first(), QStringLiteral("CAM-RELAY1"));
        QTRY_VERIFY_WITH_TIMEOUT(streaming(cell(0)), kStreamWaitMs);
    }

    // The toast of a capture, clicked, opens Moments on the capture: its camera, its day, its card.
    void captureToastOpensMoments()
    {
        ZEBComCameraView_V2* enlarged = cell(0);
        QTRY_VERIFY_WITH_TIMEOUT(streaming(enlarged), kStreamWaitMs);
        const QString serial = enlarged->serial();
        const int before = moments(serial, 1).size();
        QTest::mouseDClick(enlarged, Qt::LeftButton);
        QTRY_COMPARE(home()->getSingleLiveView().data(), enlarged);
        QTRY_VERIFY(home()->captureButton()->state() != int(ZEBLiveButton::Inactive));
        QTest::mousePress(home()->captureButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(moments(serial, 1).size() > before, kStreamWaitMs);
        ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
        QTRY_VERIFY(toast->isVisible());
        QVERIFY(toast->isPush());
        QCOMPARE(toast->pushPayload().serializer.attachment.cameraSerial, serial);

        const ZEBResPayLoad shown = toast->pushPayload();
        QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(300, 20));
        QTRY_COMPARE(tabScreen()->currentIndex(), int(ZEBComVTabBar::MomentsIndex));
        auto* screen = qobject_cast<ZEBMoments*>(tabScreen()->momentsScreen());
        QVERIFY(screen);
        QVERIFY(screen->isFromNotification());
        QCOMPARE(screen->notificationPayload().cameraSerial, serial);
        const qint64 takenMs = qint64(shown.serializer.attachment.motionTime) * 1000;
        QCOMPARE(screen->selectedDay(), QDateTime::fromMSecsSinceEpoch(takenMs).date());
        QTRY_VERIFY_WITH_TIMEOUT(screen->shownSerials().contains(serial), kStreamWaitMs);
    }
};

EKLV_TEST_MAIN(TestLiveViewE2E)
#include "tst_liveviewe2e.moc"

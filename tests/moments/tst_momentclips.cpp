// Event clips end to end: the local service on 127.0.0.1 over HTTPS with its CA for the stream
// details, the simulated device SDK holding the cameras' own recordings, real cards.
#include "EklvTest.h"
#include "EndlessServer.h"
#include "HostilePictures.h"
#include "DbManager.h"
#include "LiveRoads.h"
#include "MediaFixtures.h"
#include "SocketServiceFixture.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBCameraRegistry.h"
#include "ZEBConfig.h"
#include "ZEBImageUrl.h"
#include "ZEBModelCameraDetails.h"
#include "ZEBMomentEntry.h"
#include "ZEBMomentsViewItem.h"
#include "ZEBMotionList.h"
#include "ZEBPlayerBar.h"
#include "ZEBPlayerView.h"
#include "ZEBSDKController.h"
#include "ZEBSdkPlayback.h"
#include "devicesdk/SimulatedDeviceSdk.h"
#include "media/VideoFrameWidget.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {
// Plays event clips from a card's play action to the picture on screen and checks what is left
// behind when a step fails or is given up. A play first asks the HTTPS service for the camera's
// stream details, then logs in to the simulated device, looks up the recording around the event
// and shows frames. ZEBMotionList is shared by the cards and keeps pending logins, finished logins
// and the one playing player, so cleanup() resets it between tests. The camera tables below decide
// which of these steps succeeds. Tests judge the flow by the number of stream detail requests, the
// login counts and the overlay the player shows.
const QString kCamera = QStringLiteral("CAM-MOT");
const QString kSecond = QStringLiteral("CAM-TWO");
const QString kWrongAccount = QStringLiteral("CAM-BAD");
// Left out of both the device list and the service's scenario, so a play of it fails at the stream
// details and no device login can follow.
const QString kUnknown = QStringLiteral("CAM-NONE");
const QString kDropping = QStringLiteral("CAM-DROP");

// Local time on one fixed day. Recordings use it as text and events as epoch seconds, so both must
// be read in the same time zone to meet.
QDateTime at(int h, int m, int s)
{
    return QDateTime(QDate(2026, 3, 4), QTime(h, m, s));
}

QString stamp(int h, int m, int s)
{
    return at(h, m, s).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Every recording points at the same media file; recordings differ only in name and in the times
// they claim, and the clip checks compare those times.
QJsonObject recording(const QString& file, const QString& begin, const QString& end)
{
    return QJsonObject{{"file", file}, {"begin", begin}, {"end", end}, {"type", 2}, {"media", "device.mp4"}};
}

QJsonObject device(const QString& serial, const QString& password, const QJsonArray& recordings)
{
    return QJsonObject{{"serial", serial},
                       {"account", QJsonObject{{"user", "admin"}, {"password", password}}},
                       {"media", QJsonObject{{"main", "device.mp4"}}},
                       {"recordings", recordings}};
}

// Loses every login a while after it was made.
QJsonObject droppingDevice(const QJsonArray& recordings)
{
    QJsonObject made = device(kDropping, "cam-pass", recordings);
    made.insert("behaviour", QJsonObject{{"drop_after_ms", 3000}});
    return made;
}

// The service gives every camera the same password. CAM-BAD's device is set up with "other-pass",
// so its stream details arrive and only the device login is refused. CAM-TWO alone gets default
// channel 1, which shows whether details are kept per camera.
QJsonObject scenario()
{
    QJsonObject s = SocketService::scenario();
    QJsonArray cameras = s.value("cameras").toArray();
    const QJsonObject account{{"username", "admin"}, {"password", "cam-pass"}};
    for (const QString& serial : {kCamera, kSecond, kWrongAccount, kDropping})
        cameras.append(QJsonObject{{"serial", serial},
                                   {"name", serial.toLower()},
                                   {"place", "p1"},
                                   {"account", account},
                                   {"default_channel", serial == kSecond ? 1 : 0}});
    s.insert("cameras", cameras);
    return s;
}

// Builds the entry by hand, without asking the service for moments. The epoch seconds of this 2026
// date still fit the int field.
ZEBMomentEntry motionEvent(const QString& serial, const QDateTime& start, int duration)
{
    ZEBResMomentDataV2 item;
    item.serial = serial;
    item.cameraName = serial.toLower();
    item.momentType = QStringLiteral("MotionDetect");
    item.startTime = int(start.toSecsSinceEpoch());
    item.duration = duration;
    item.startSearchInterval = 60;
    item.endSearchInterval = 60;
    return ZEBMomentEntry(item);
}

// The fixture counts and scripts calls by path alone, so host and port are dropped from the
// configured address.
QString streamingPath()
{
    return QUrl(urlCameraStreamingInfo()).path();
}
} // namespace

// The simulated device, service and SDK controller are set up once for all tests. Request counts,
// logins and entries start afresh for each test through init() and cleanup().
class TestMomentClips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void clipPlaysThroughOwnLogin();
    void failedLoginShowsError_data();
    void failedLoginShowsError();
    void loginWaitHasTimeLimit();
    void otherWindowsLoginsNeverTaken();
    void eachCameraGetsItsOwnLogin();
    void resetLogsEveryLoginOut();
    void thumbnailFallsBackToBackup();
    void hostileThumbnailShowsNothing_data();
    void hostileThumbnailShowsNothing();
    void lostLoginShowsConnectionError();
    void playerGoneWhileLoggingIn();
    void handleOfGivenUpLoginIsLoggedOut();

private:
    // The card keeps a pointer into m_entries, so it must be gone before cleanup() clears the
    // list. Tests hold cards as locals, which are destroyed when the test function returns, ahead
    // of cleanup().
    std::unique_ptr<ZEBMomentsViewItem> card(const ZEBMomentEntry& entry, int index);
    // Counts since init() reset the service. Since a camera with a live login is not asked about
    // again, this number also tells how many logins were attempted.
    int detailCalls() const { return m_fixture.calls(streamingPath()); }

    // Declared first and so destroyed last: the service is started on this folder and the device
    // list lives in it.
    QTemporaryDir m_dir;
    SocketService::Fixture m_fixture;
    std::shared_ptr<SimulatedDeviceSdk> m_sdk;
    QList<ZEBMomentEntry> m_entries;
};

void TestMomentClips::initTestCase()
{
    // Comes before any event time is turned into epoch seconds, since that conversion depends on
    // the time zone.
    EklvTest::useMiddayTimeZone();
    QVERIFY(m_dir.isValid());
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    QVERIFY2(!MediaFixtures::makeClip(m_dir.filePath("device.mp4"), 3.0, QStringLiteral("320x180")).isEmpty(),
             "ffmpeg makes the camera's recording");
    // Two one-minute recordings an hour apart: an event near 10:00 or 11:00 matches exactly one of
    // them, and a search from 9:00 to 12:00 finds both.
    const QJsonArray recordings{recording("m1.h264", stamp(10, 0, 0), stamp(10, 1, 0)),
                                recording("m2.h264", stamp(11, 0, 0), stamp(11, 1, 0))};
    const QJsonArray devices{device(kCamera, "cam-pass", recordings), device(kSecond, "cam-pass", recordings),
                             device(kWrongAccount, "other-pass", recordings),
                             droppingDevice(recordings)};
    m_sdk = LiveRoads::installSdk(m_dir.filePath("devices.json"), devices);
    QVERIFY(m_sdk);
    QVERIFY(ZEBSDKController::instance()->isInitialised());
    QVERIFY(m_fixture.start(true, scenario(), m_dir.path()));
    // Must match the place given to the cameras in scenario().
    ZEBConfig::instance()->setCurrentPlaceId(QStringLiteral("p1"));
    ZEBPlayerView::findWaitMs() = 1000;
}

void TestMomentClips::cleanupTestCase()
{
    // Logins are given up while the SDK can still be called, then the controller goes, then the
    // global SDK pointer. m_sdk keeps the simulator alive until it is shut down last.
    ZEBMotionList::getInstance()->reset();
    delete ZEBSDKController::instance().data();
    DeviceSdk::setInstance(nullptr);
    m_sdk->shutdown();
}

void TestMomentClips::init()
{
    // A request left over from the previous test would otherwise be counted against the next one
    // after the service's counters are cleared.
    QVERIFY(QTest::qWaitFor([] { return ZEBApiSession::instance()->liveRequestCount() == 0; }, EklvTest::kWaitMs));
    QVERIFY(m_fixture.service->reset());
    // Puts back the limit that loginWaitHasTimeLimit() shortens to 200 ms.
    ZEBMotionList::loginTimeLimitMs() = 20000;
}

void TestMomentClips::cleanup()
{
    // A test that fails while logins are held returns early, and its login worker would stay
    // blocked without this.
    m_sdk->holdLogins(false);
    ZEBMotionList::getInstance()->reset();
    m_entries.clear();
}

std::unique_ptr<ZEBMomentsViewItem> TestMomentClips::card(const ZEBMomentEntry& entry, int index)
{
    // In Qt 5 a QList keeps items larger than a pointer in their own heap nodes, so appending a
    // second entry leaves the first card's pointer valid. A container that moves its items on
    // growth would break tests with two cards.
    m_entries.append(entry);
    auto made = std::make_unique<ZEBMomentsViewItem>(&m_entries.last(), index);
    made->resize(1000, 900);
    made->show();
    return made;
}

void TestMomentClips::clipPlaysThroughOwnLogin()
{
    // The event starts 5 s before the recording ends and claims 20 s, so it would run to 10:01:15.
    // The end is cut to 10:01:00 and the start is moved back to 10:00:45, which gives the 15000 ms
    // checked below.
    auto first = card(motionEvent(kCamera, at(10, 0, 55), 20), 0);
    ZEBPlayerView* player = first->playerView();
    first->togglePlay();
    QVERIFY(player->isLoading());
    QVERIFY(player->loadingOverlay()->isVisible());
    QTRY_VERIFY(player->surface()->framesPresented() > 0);
    QCOMPARE(detailCalls(), 1);
    QVERIFY(!player->isLoading());
    QVERIFY(!player->cameraErrorOverlay()->isVisible());
    QVERIFY(!player->loadingOverlay()->isVisible());
    QCOMPARE(m_fixture.lastBody(streamingPath()).value("camera_list").toArray(), QJsonArray({kCamera}));

    ZEBMotionList* list = ZEBMotionList::getInstance();
    QCOMPARE(list->loginCount(), 1);
    QVERIFY(list->findLogin(kCamera)->loginHandle() > 0);
    QCOMPARE(list->playingPlayer(), player);
    QVERIFY(list->isPlaying());
    // The clip is the file around the event, cut to the event: from 15 s before the file's end.
    QCOMPARE(player->selectedFile(), 0);
    QCOMPARE(ZEBPlayerView::timeOf(player->foundFiles().at(0).begin), at(10, 0, 45));
    QCOMPARE(ZEBPlayerView::timeOf(player->foundFiles().at(0).end), at(10, 1, 0));
    ZEBPlayerBar* bar = first->playerBar();
    QCOMPARE(bar->playHandle(), list->playHandle());
    QVERIFY(bar->isPlaying());
    QCOMPARE(bar->clipLength(), 15000);
    QVERIFY(first->isPlaying());

    // A second event of the same camera plays on the same login, and the first clip gives way.
    auto second = card(motionEvent(kCamera, at(11, 0, 10), 20), 1);
    // This event lies wholly inside the second recording, so its clip runs exactly from 11:00:10
    // for 20 s to 11:00:30. The detail count staying at 1 proves that the first login was reused.
    second->togglePlay();
    QTRY_VERIFY(second->playerView()->surface()->framesPresented() > 0);
    QCOMPARE(detailCalls(), 1);
    QCOMPARE(list->loginCount(), 1);
    QCOMPARE(list->playingPlayer(), second->playerView());
    QCOMPARE(bar->playHandle(), 0L);
    QVERIFY(!bar->isPlaying());
    QCOMPARE(ZEBPlayerView::timeOf(second->playerView()->foundFiles().at(0).begin), at(11, 0, 10));
    QCOMPARE(ZEBPlayerView::timeOf(second->playerView()->foundFiles().at(0).end), at(11, 0, 30));
}

void TestMomentClips::failedLoginShowsError_data()
{
    // The two rows fail at different steps, the device login and the stream details, yet must
    // leave the same state: the error overlay, no login and nothing pending.
    QTest::addColumn<QString>("serial");
    QTest::newRow("device refuses the account") << kWrongAccount;
    QTest::newRow("service does not know the camera") << kUnknown;
}

void TestMomentClips::failedLoginShowsError()
{
    QFETCH(QString, serial);
    auto made = card(motionEvent(serial, at(10, 0, 30), 10), 0);
    made->togglePlay();
    QTRY_VERIFY(made->playerView()->cameraErrorOverlay()->isVisible());
    QVERIFY(!made->playerView()->isLoading());
    QVERIFY(!made->playerView()->loadingOverlay()->isVisible());
    QCOMPARE(detailCalls(), 1);
    ZEBMotionList* list = ZEBMotionList::getInstance();
    QCOMPARE(list->loginCount(), 0);
    QCOMPARE(list->pendingCount(), 0);
    QCOMPARE(made->playerBar()->playHandle(), 0L);
    // The play action tries again.
    made->togglePlay();
    // The failure is not remembered: a second play asks the service for the details again.
    QTRY_COMPARE(detailCalls(), 2);
    QTRY_VERIFY(made->playerView()->cameraErrorOverlay()->isVisible());
}

void TestMomentClips::loginWaitHasTimeLimit()
{
    // Shortened before the play, with the service told to hold its next stream details answer, so
    // the wait can only end by the time limit.
    ZEBMotionList::loginTimeLimitMs() = 200;
    m_fixture.scriptOnce(streamingPath(), 200, QByteArray("{}"), true);
    auto made = card(motionEvent(kCamera, at(10, 0, 30), 10), 0);
    made->togglePlay();
    QTRY_VERIFY(made->playerView()->cameraErrorOverlay()->isVisible());
    ZEBMotionList* list = ZEBMotionList::getInstance();
    QCOMPARE(list->pendingCount(), 0);
    // The late answer is nobody's: no login is made from it.
    // QTRY checks once more after success: the release is remembered.
    bool released = false;
    QTRY_VERIFY(released || (released = m_fixture.service->releaseHeld(streamingPath())));
    // Lets the late answer arrive and its queued handlers run. Without this the zero login count
    // would hold merely because nothing had been delivered yet.
    QVERIFY(QTest::qWaitFor([] { return ZEBApiSession::instance()->liveRequestCount() == 0; }, EklvTest::kWaitMs));
    QCoreApplication::processEvents();
    QCOMPARE(list->loginCount(), 0);
    QVERIFY(made->playerView()->cameraErrorOverlay()->isVisible());
}

void TestMomentClips::otherWindowsLoginsNeverTaken()
{
    auto made = card(motionEvent(kCamera, at(10, 0, 30), 10), 0);
    // Pending logins are keyed by the player's video window id, which is why the made-up answers
    // below are addressed by it.
    const long own = long(made->playerView()->surface()->videoWindowId());
    made->togglePlay();
    ZEBMotionList* list = ZEBMotionList::getInstance();
    // The first made-up answer has a window that is not waiting; the second has the right window
    // but does not come from the login this player started. Neither may finish the pending login,
    // so matching the window id alone is not enough.
    QVERIFY(list->isLoginPending(own));
    // A download's login of another window, and an answer raised outside this player's own login.
    list->sl_loginOK(own + 1, 4243);
    emit ZEBSDKController::instance()->snGetSerialKeyOk(own, 4242);
    QCoreApplication::processEvents();
    QCOMPARE(list->loginCount(), 0);
    QVERIFY(list->isLoginPending(own));
    QTRY_VERIFY(made->playerView()->surface()->framesPresented() > 0);
    const long handle = list->findLogin(kCamera)->loginHandle();
    // The real login must still complete afterwards, with a handle that is neither of the made-up
    // ones.
    QVERIFY(handle > 0 && handle != 4242 && handle != 4243);
    QCOMPARE(list->loginCount(), 1);
}

void TestMomentClips::eachCameraGetsItsOwnLogin()
{
    auto one = card(motionEvent(kCamera, at(10, 0, 30), 10), 0);
    auto two = card(motionEvent(kSecond, at(10, 0, 30), 10), 1);
    one->togglePlay();
    two->togglePlay();
    ZEBMotionList* list = ZEBMotionList::getInstance();
    // Both plays start before either login is done, so the two waits overlap and each answer has
    // to find its own camera.
    QTRY_COMPARE(list->loginCount(), 2);
    QCOMPARE(detailCalls(), 2);
    QVERIFY(list->findLogin(kCamera) != list->findLogin(kSecond));
    QVERIFY(list->findLogin(kCamera)->loginHandle() != list->findLogin(kSecond)->loginHandle());
    // Each login is numbered by the camera registry and keeps what its stream details said.
    const ZEBModelCameraDetails* first = list->findLogin(kCamera);
    const ZEBModelCameraDetails* second = list->findLogin(kSecond);
    QVERIFY(first->sequence() > 0 && second->sequence() > 0);
    QVERIFY(first->sequence() != second->sequence());
    // The registry's counter has moved at least as far as the highest number it gave out.
    QVERIFY(qMax(first->sequence(), second->sequence()) <= ZEBCameraRegistry::instance()->sequence());
    QCOMPARE(first->cameraName(), kCamera.toLower());
    QCOMPARE(first->defaultChannel(), 0);
    QCOMPARE(second->defaultChannel(), 1);
    // The default channel from the details is stored beside the channel in use and does not change
    // it.
    QCOMPARE(second->channel(), 0);
    QTRY_VERIFY(!one->playerView()->isLoading() && !two->playerView()->isLoading());
    QVERIFY(!one->playerView()->cameraErrorOverlay()->isVisible());
    QVERIFY(!two->playerView()->cameraErrorOverlay()->isVisible());
    // One clip plays at a time: the last one found.
    QVERIFY(list->playingPlayer() == one->playerView() || list->playingPlayer() == two->playerView());
    // Which clip wins depends on which search finishes last, so the test accepts either player and
    // only asks that the winner shows frames.
    QTRY_VERIFY(static_cast<ZEBPlayerView*>(list->playingPlayer())->surface()->framesPresented() > 0);
}

void TestMomentClips::resetLogsEveryLoginOut()
{
    auto made = card(motionEvent(kCamera, at(10, 0, 30), 10), 0);
    made->togglePlay();
    QTRY_VERIFY(made->playerView()->surface()->framesPresented() > 0);
    ZEBMotionList* list = ZEBMotionList::getInstance();
    // The number is copied out because reset() drops the login it belongs to, and the device is
    // asked about it afterwards.
    const long handle = list->findLogin(kCamera)->loginHandle();
    QVector<H264_DVR_FILE_DATA> files(100);
    int count = 0;
    const SdkFindCondition condition = ZEBPlayerView::searchCondition({at(9, 0, 0).toSecsSinceEpoch(), at(12, 0, 0).toSecsSinceEpoch()});
    // Proves the handle works before the reset: both recordings lie between 9:00 and 12:00.
    // Without it, the zero found later would say nothing about the logout.
    QCOMPARE(ZEBSdkPlayback::instance()->findFiles(handle, condition, files.data(), 100, &count, 1000), 2L);

    list->reset();
    QCOMPARE(list->loginCount(), 0);
    // The two idle values differ: the list reports -1 when nothing plays, the player bar reports
    // 0.
    QCOMPARE(list->playHandle(), -1L);
    QCOMPARE(made->playerBar()->playHandle(), 0L);
    QVERIFY(!made->isPlaying());
    // The device no longer knows the login.
    QCOMPARE(ZEBSdkPlayback::instance()->findFiles(handle, condition, files.data(), 100, &count, 1000), 0L);

    // The next play logs in again.
    made->togglePlay();
    QTRY_COMPARE(list->loginCount(), 1);
    // With the login gone there is nothing to reuse, so the stream details are fetched a second
    // time.
    QCOMPARE(detailCalls(), 2);
}

void TestMomentClips::thumbnailFallsBackToBackup()
{
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(m_dir.filePath("thumb.jpg"), "JPG"));
    // The folder the fixture was started on is served under media/, so thumb.jpg saved above can
    // be downloaded while the missing names fail.
    const QString base = m_fixture.service->httpsUrl() + QStringLiteral("media/");
    ZEBMomentEntry entry = motionEvent(kCamera, at(10, 0, 30), 10);
    entry.service.momentObj = base + QStringLiteral("missing-1.jpg");
    entry.service.momentObjBackup = QStringList({base + QStringLiteral("missing-2.jpg"), base + QStringLiteral("thumb.jpg")});
    auto made = card(entry, 0);
    QLabel* label = made->playerView()->pictureLabel();
    // Nothing is downloaded before the day list asks.
    QTest::qWait(50);
    QCOMPARE(m_fixture.calls(QStringLiteral("/media/missing-1.jpg")), 0);
    made->playerView()->loadThumbnail();
    QTRY_VERIFY(label->pixmap() && !label->pixmap()->isNull());
    // The main address is tried first, then the backups in order: missing-1, missing-2, thumb.jpg.
    // The address that worked is the one kept, and each failed one is asked just once.
    QCOMPARE(made->playerView()->thumbnailUrl(), base + QStringLiteral("thumb.jpg"));
    QCOMPARE(m_fixture.calls(QStringLiteral("/media/missing-1.jpg")), 1);
    QCOMPARE(m_fixture.calls(QStringLiteral("/media/missing-2.jpg")), 1);

    // No backup left: the picture stays empty and nothing more is asked.
    ZEBMomentEntry bare = motionEvent(kCamera, at(10, 0, 30), 10);
    bare.service.momentObj = base + QStringLiteral("missing-3.jpg");
    auto empty = card(bare, 1);
    empty->playerView()->loadThumbnail();
    QTRY_COMPARE(m_fixture.calls(QStringLiteral("/media/missing-3.jpg")), 1);
    // Leaves time for an unwanted repeat to show up before the count is checked again.
    QTest::qWait(50);
    QVERIFY(!empty->playerView()->pictureLabel()->pixmap() || empty->playerView()->pictureLabel()->pixmap()->isNull());
    QCOMPARE(m_fixture.calls(QStringLiteral("/media/missing-3.jpg")), 1);
}

// The event picture is the one bounded picture download: an endless answer is cut at the byte bound,
// a picture announcing a huge size is not decoded, and a local file is never read.
void TestMomentClips::hostileThumbnailShowsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("endless answer") << "endless";
    QTest::newRow("16000x16000 announced") << "huge";
    QTest::newRow("local file") << "file";
}

void TestMomentClips::hostileThumbnailShowsNothing()
{
    QFETCH(QString, kind);
    QImage real(64, 36, QImage::Format_RGB32);
    real.fill(Qt::darkGreen);
    QVERIFY(real.save(m_dir.filePath("local.jpg"), "JPG"));
    QFile huge(m_dir.filePath("huge.jpg"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // Only the announced size is large. Decoded at 4 bytes a pixel, 16000 x 16000 would take
    // 1,024,000,000 bytes, far above the 48 MiB growth allowed below.
    huge.write(HostilePictures::jpegAnnouncing(16000, 16000));
    huge.close();
    EndlessServer peer;
    QVERIFY(peer.valid());
    // Lowered to 1 MiB so that the endless answer reaches the bound soon.
    constexpr qint64 kBound = 1024 * 1024;
    ZEBImageUrl::setMaxBytes(kBound);

    ZEBMomentEntry entry = motionEvent(kCamera, at(10, 0, 30), 10);
    if (kind == "endless")
        entry.service.momentObj = peer.url("/chunked");
    else if (kind == "huge")
        entry.service.momentObj = m_fixture.service->httpsUrl() + QStringLiteral("media/huge.jpg");
    else
        entry.service.momentObj = QUrl::fromLocalFile(m_dir.filePath("local.jpg")).toString();
    auto made = card(entry, 0);
    // Starts after the card is built, so that its own memory is not counted as growth.
    peer.startMeasuring();
    made->playerView()->loadThumbnail();
    // Each remote kind has an event to wait for: the endless connection ending, or the huge file
    // being requested. The local file must cause no request, so it has only the fixed pause below.
    if (kind == "endless")
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), 1, 120000);
    else if (kind == "huge")
        QTRY_COMPARE(m_fixture.calls(QStringLiteral("/media/huge.jpg")), 1);
    QTest::qWait(300);
    const qint64 grown = peer.peakGrowth();
    // The bound is global. It is put back before the checks because a failing QVERIFY returns at
    // once and would leave it lowered for later tests.
    ZEBImageUrl::setMaxBytes(ZEBImageUrl::kDefaultMaxBytes);
    const QPixmap* shown = made->playerView()->pictureLabel()->pixmap();
    QVERIFY(!shown || shown->isNull());
    QVERIFY2(grown < 48 * 1024 * 1024, qPrintable(QString::number(grown)));
    qInfo("%s: process peak grew by %lld KiB", qPrintable(kind), grown / 1024);
}

void TestMomentClips::lostLoginShowsConnectionError()
{
    auto made = card(motionEvent(kDropping, at(10, 0, 30), 10), 0);
    ZEBPlayerView* player = made->playerView();
    made->togglePlay();
    ZEBMotionList* list = ZEBMotionList::getInstance();
    // The clip must be seen playing first; an error before that point would be a failed login,
    // which shows the other overlay.
    QTRY_COMPARE(list->playingPlayer(), player);
    QTRY_VERIFY(player->connectionOverlay()->isVisible());
    QCOMPARE(list->loginCount(), 0);
    QCOMPARE(list->playingPlayer(), nullptr);
    QCOMPARE(made->playerBar()->playHandle(), 0L);
    QVERIFY(!player->cameraErrorOverlay()->isVisible());
    // Retry logs in again.
    QTest::mouseClick(static_cast<QPushButton*>(player->retryButton()), Qt::LeftButton);
    QTRY_COMPARE(detailCalls(), 2);
    // The simulated device drops this login too after its delay, so playing is a passing state
    // that the repeated check has to catch.
    QTRY_COMPARE(list->playingPlayer(), player);
}

void TestMomentClips::playerGoneWhileLoggingIn()
{
    auto made = card(motionEvent(kCamera, at(10, 0, 30), 10), 0);
    made->togglePlay();
    ZEBMotionList* list = ZEBMotionList::getInstance();
    // The login counts as pending as soon as play is pressed, before the service has answered.
    QCOMPARE(list->pendingCount(), 1);
    // Destroying the card withdraws its pending login at once, though the request already under
    // way still reaches the service.
    made.reset();
    QCOMPARE(list->pendingCount(), 0);
    // The answer that still comes makes no login.
    QTRY_COMPARE(detailCalls(), 1);
    QVERIFY(QTest::qWaitFor([] { return ZEBApiSession::instance()->liveRequestCount() == 0; }, EklvTest::kWaitMs));
    QCoreApplication::processEvents();
    QCOMPARE(list->loginCount(), 0);
}

void TestMomentClips::handleOfGivenUpLoginIsLoggedOut()
{
    auto made = card(motionEvent(kCamera, at(10, 0, 30), 10), 0);
    const long own = long(made->playerView()->surface()->videoWindowId());
    // Atomic because the watcher below writes it on the login worker's thread while the test reads
    // it here. It is declared before the watcher and so outlives the connection that refers to it.
    QAtomicInteger<long> handle(0);
    QObject watcher;
    // A direct connection runs in the emitting thread and so records the handle even though the
    // player that asked for it is gone by then.
    connect(ZEBSDKController::instance(), &ZEBSDKController::snGetSerialKeyOk, &watcher,
            [&handle, own](long winId, long key) {
                if (winId == own)
                    handle = key;
            },
            Qt::DirectConnection);
    // The player goes while the device is logging in: its login worker is past the window's check.
    m_sdk->holdLogins(true);
    made->togglePlay();
    // Waits until the login is inside the device. Destroying the card earlier would test a login
    // that had not yet begun, which playerGoneWhileLoggingIn() covers.
    QTRY_COMPARE(m_sdk->loginsUnderWay(), 1);
    QCOMPARE(detailCalls(), 1);
    QCOMPARE(handle.loadAcquire(), 0L);
    made.reset();
    m_sdk->holdLogins(false);
    // The device login still succeeds and yields a real handle, so something has to log it out
    // although no player is left to claim it.
    QTRY_VERIFY(handle.loadAcquire() > 0);
    // Nobody holds it: it is logged out, and no login is kept.
    QVector<H264_DVR_FILE_DATA> files(100);
    int count = 0;
    const SdkFindCondition condition = ZEBPlayerView::searchCondition({at(9, 0, 0).toSecsSinceEpoch(), at(12, 0, 0).toSecsSinceEpoch()});
    // Repeated until it finds nothing, because the logout may come after the signal that delivered
    // the handle. The same search finds two files on a live login.
    QTRY_COMPARE(ZEBSdkPlayback::instance()->findFiles(handle.loadAcquire(), condition, files.data(), 100, &count, 1000), 0L);
    QCOMPARE(ZEBMotionList::getInstance()->loginCount(), 0);
}

EKLV_TEST_MAIN(TestMomentClips)
#include "tst_momentclips.moc"

// Cameras opened end to end: the local service's REST and WebSocket on 127.0.0.1, the simulated device
// SDK playing a clip, and the FFmpeg relay player playing the service's relay stream, each into the
// process's own stream widget.
#include "CamProcessFixture.h"
#include "DbManager.h"
#include "ZEBConfig.h"
#include "ZEBDBMUserMoment.h"
#include "LiveRoads.h"
#include "MediaFixtures.h"
#include "ZEBRecordFile.h"
#include "ZEBSDKController.h"
#include "devicesdk/SimulatedDeviceSdk.h"
#include "relayplayer/FFmpegRelayPlayer.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWaitCondition>

#include <memory>

using namespace CamProcessFixture;

namespace {
const QJsonObject kAccount{{"user", "admin"}, {"password", "cam-pass"}};

// The simulated devices behind a slow link: while held, a pre-record answers only once released; while
// answers are held, a device that began a recording answers its start only once released, writing on
// meanwhile.
class SlowLinkSdk : public SimulatedDeviceSdk
{
public:
    using SimulatedDeviceSdk::SimulatedDeviceSdk;

    void hold()
    {
        QMutexLocker lock(&m_lock);
        m_held = true;
    }
    void holdAnswers()
    {
        QMutexLocker lock(&m_lock);
        m_answersHeld = true;
    }
    void release()
    {
        QMutexLocker lock(&m_lock);
        m_held = false;
        m_answersHeld = false;
        m_open.wakeAll();
    }
    int waiting() const
    {
        QMutexLocker lock(&m_lock);
        return m_waiting;
    }

    bool preRecord(long loginId, int streamKind, int recordKind) override
    {
        waitWhile(m_held);
        return SimulatedDeviceSdk::preRecord(loginId, streamKind, recordKind);
    }

    bool startRecord(long playHandle, const QString& h264Path) override
    {
        const bool started = SimulatedDeviceSdk::startRecord(playHandle, h264Path);
        waitWhile(m_answersHeld);
        return started;
    }

private:
    void waitWhile(const bool& held)
    {
        QMutexLocker lock(&m_lock);
        ++m_waiting;
        while (held)
            m_open.wait(&m_lock);
        --m_waiting;
    }

    mutable QMutex m_lock;
    QWaitCondition m_open;
    bool m_held = false;
    bool m_answersHeld = false;
    int m_waiting = 0;
};

// A slow link for one test: the stop's wait for a start is short, the user signed in, and whatever the
// link holds is released at the end.
struct SlowLinkScope
{
    explicit SlowLinkScope(SlowLinkSdk* sdk)
        : sdk(sdk)
    {
        ZEBCamProcessV2::timings().recordStartWaitMs = 50;
        ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
        ZEBConfig::instance()->setStopReason(ZEBConfig::StopByPageChange);
    }
    ~SlowLinkScope()
    {
        sdk->release();
        ZEBCamProcessV2::timings().recordStartWaitMs = ZEBCamProcessV2::Timings().recordStartWaitMs;
    }
    SlowLinkSdk* sdk;
};
}

class TestCamProcessE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void opensToFirstFrame_data();
    void opensToFirstFrame();
    void failingRelayEndsInConnectionLost();
    void recordingBecomesAMoment_data();
    void recordingBecomesAMoment();
    void deviceStartAfterTheStopsWaitIsUndone_data();
    void deviceStartAfterTheStopsWaitIsUndone();
    void lateStartOfADroppedPlayLeavesNoFile_data();
    void lateStartOfADroppedPlayLeavesNoFile();

private:
    std::unique_ptr<ZEBCamProcessV2> open(const QString& serial, WId owner = 0);

    QTemporaryDir m_dir;
    Service m_service;
    std::shared_ptr<SlowLinkSdk> m_sdk;
    std::unique_ptr<FFmpegRelayPlayer> m_player;
};

void TestCamProcessE2E::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(LiveRoads::makeClips(m_dir.path()), "ffmpeg makes the clips of both roads");
    DbManager::setPreferredFolderForTests(QDir::currentPath());

    const QJsonArray devices{
        QJsonObject{{"serial", "CAM-DEVICE"}, {"account", kAccount}, {"media", QJsonObject{{"main", "cam.mp4"}}}},
        QJsonObject{{"serial", "CAM-NOLOGIN"},
                    {"account", kAccount},
                    {"media", QJsonObject{{"main", "cam.mp4"}}},
                    {"behaviour", QJsonObject{{"cloud_login_refused", true}}}},
    };
    QFile file(m_dir.filePath("devices.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"devices", devices}}).toJson());
    file.close();
    m_sdk = std::make_shared<SlowLinkSdk>(file.fileName());
    DeviceSdk::setInstance(m_sdk);
    ZEBSDKController::tuning().useLocal = 0;
    ZEBSDKController::tuning().connectWaitMs = 500;
    QVERIFY(ZEBSDKController::instance()->isInitialised());

    m_player = std::make_unique<FFmpegRelayPlayer>(FFmpegRelayPlayer::kOpenTimeoutMs, FFmpegRelayPlayer::kReadTimeoutMs);
    RelayPlayer::setInstance(m_player.get());
    ZEBDSSController::timings().busyReleaseMs = 100;
    ZEBDSSController::timings().busyPollMs = 20;

    const QJsonObject relay{{"0", "relay.ts"}, {"1", "relay.ts"}};
    const QJsonArray cameras{
        camera("CAM-DEVICE", {{"admission", "allow_plain"}}),
        camera("CAM-LINK", {{"relay", relay}}),
        camera("CAM-NOLOGIN", {{"admission", "allow_plain"}, {"relay", relay}}),
        camera("CAM-BROKEN", {{"relay", QJsonObject{{"0", "missing.ts"}}}}),
    };
    QVERIFY(m_service.start(cameras, m_dir.filePath("media")));
    ZEBCamProcessV2::timings().retryDelayMs = 0;
}

void TestCamProcessE2E::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(ZEBDSSController::busyWindowIds().isEmpty(), EklvTest::kWaitMs);
}

void TestCamProcessE2E::cleanupTestCase()
{
    m_service.stop();
    delete ZEBSDKController::instance().data();
    DeviceSdk::setInstance(nullptr);
    m_sdk->shutdown();
    RelayPlayer::setInstance(nullptr);
    m_player.reset();
}

std::unique_ptr<ZEBCamProcessV2> TestCamProcessE2E::open(const QString& serial, WId owner)
{
    auto process = std::make_unique<ZEBCamProcessV2>(owner);
    // Shown as a cell shows it, so that frames have a size to be drawn at.
    process->streamRect()->resize(320, 180);
    process->streamRect()->show();
    process->setSerial(serial);
    return process;
}

void TestCamProcessE2E::opensToFirstFrame_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("viaRelay");
    QTest::addColumn<bool>("linkAsked");

    QTest::newRow("through the device") << "CAM-DEVICE" << false << false;
    QTest::newRow("through the relay link") << "CAM-LINK" << true << false;
    QTest::newRow("device refuses its login: relay") << "CAM-NOLOGIN" << true << true;
}

void TestCamProcessE2E::opensToFirstFrame()
{
    QFETCH(QString, serial);
    QFETCH(bool, viaRelay);
    QFETCH(bool, linkAsked);

    m_service.clear();
    auto process = open(serial);
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snStreamFinished);
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snStreamFail);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EklvTest::kWaitMs);
    QCOMPARE(process->status(), ZEBCamProcessV2::WaitFrame);
    QVERIFY(fails.isEmpty());
    // The video really reaches the process's own widget.
    QTRY_VERIFY_WITH_TIMEOUT(process->streamRect()->framesPresented() > 0, EklvTest::kWaitMs);
    QVERIFY(!process->streamRect()->currentFrame().isNull());

    QCOMPARE(process->dssController() != nullptr, viaRelay);
    QCOMPARE(process->playHndle() > 0, !viaRelay);
    QCOMPARE(m_service.received(ZEBSocketV2::typeGetDssLink, serial).size(), linkAsked ? 1 : 0);
    QCOMPARE(m_service.received("increase_viewers_v2", serial).size(), viaRelay ? 0 : 1);

    process.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_service.received("disconnect_viewer_v2", serial).size(), 1, EklvTest::kWaitMs);
}

void TestCamProcessE2E::failingRelayEndsInConnectionLost()
{
    m_service.clear();
    auto process = open(QStringLiteral("CAM-BROKEN"));
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snStreamFail);
    QTRY_COMPARE_WITH_TIMEOUT(fails.size(), 1, EklvTest::kWaitMs);
    QCOMPARE(process->err(), ZEBCamProcessV2::ConnectionLost);
    // Each retry asked for a new link first.
    QCOMPARE(m_service.received(ZEBSocketV2::typeGetDssLink, "CAM-BROKEN").size(), ZEBCamProcessV2::kDssRetrySlots);
    QCOMPARE(process->streamRect()->framesPresented(), quint64(0));
}

void TestCamProcessE2E::recordingBecomesAMoment_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("timeOff");
    QTest::addColumn<int>("recordMs");

    QTest::newRow("device, 1.5 s, stopped by the user") << "CAM-DEVICE" << false << 1500;
    QTest::newRow("device, 3.5 s, stopped by the user") << "CAM-DEVICE" << false << 3500;
    QTest::newRow("device, 10 s, stopped at the time limit") << "CAM-DEVICE" << true << 10000;
    QTest::newRow("relay, 1.5 s, stopped by the user") << "CAM-LINK" << false << 1500;
    QTest::newRow("relay, 3.5 s, stopped at the time limit") << "CAM-LINK" << true << 3500;
    QTest::newRow("relay, 10 s, stopped by the user") << "CAM-LINK" << false << 10000;
}

// A recording becomes one moment row and one MP4 that, however short, plays at the speed of the
// stream: it lasts what its pictures cover at the clips' 25 a second. The pictures are counted in the
// MP4 itself, so a busy machine that played fewer of them in the time changes nothing.
void TestCamProcessE2E::recordingBecomesAMoment()
{
    QFETCH(QString, serial);
    QFETCH(bool, timeOff);
    QFETCH(int, recordMs);

    ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
    ZEBConfig::instance()->setStopReason(ZEBConfig::StopByPageChange);
    // Without a cell (owner window 0) the process ends itself after its recording: held loosely.
    QPointer<ZEBCamProcessV2> process(open(serial).release());
    QSignalSpy finished(process.data(), &ZEBCamProcessV2::snStreamFinished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EklvTest::kWaitMs);
    QSignalSpy saved(process.data(), &ZEBCamProcessV2::snMomentSaved);
    QSignalSpy failed(process.data(), &ZEBCamProcessV2::snRecordFail);
    QJsonObject json;
    connect(process.data(), &ZEBCamProcessV2::snRecordFinished, this, [&json](QJsonObject j) { json = j; });

    QElapsedTimer clock;
    clock.start();
    process->slCallStartRecord(m_dir.filePath(QStringLiteral("Record/%1_%2").arg(serial).arg(recordMs)));
    QTRY_VERIFY_WITH_TIMEOUT(process->recordStarted(), EklvTest::kWaitMs);
    QTest::qWait(qMax(0, recordMs - int(clock.elapsed())));
    process->slCallStopRecord(timeOff);
    QTRY_VERIFY_WITH_TIMEOUT(!saved.isEmpty() || !failed.isEmpty(), EklvTest::kWaitMs);
    QVERIFY(failed.isEmpty());
    QVERIFY(!json.isEmpty());

    const QString mp4 = expandStoredPath(json.value("path").toString(), json.value("file").toString()) + ".mp4";
    QVERIFY2(QFile::exists(mp4), qPrintable(mp4));
    const QString speed = MediaFixtures::speedMismatch(mp4, LiveRoads::kClipRate);
    QVERIFY2(speed.isEmpty(), qPrintable(speed));
    QCOMPARE(saved.first().first().toString(), json.value("thumnail").toString());
    QCOMPARE(saved.first().last().toBool(), false);

    const QList<ZEBDBMUserMoment> rows = DbManager::instance()->selectAll(
        {QStringLiteral("SELECT * FROM tbl_user_moment WHERE serial = :serial AND type = 2 AND file = :file"),
         {{":serial", serial}, {":file", json.value("file").toString()}}});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().user(), SocketService::kPhone);
    QCOMPARE(rows.first().end_time(), json.value("endTime").toString().toLongLong());
    QTRY_VERIFY_WITH_TIMEOUT(!process, EklvTest::kWaitMs);
}

void TestCamProcessE2E::deviceStartAfterTheStopsWaitIsUndone_data()
{
    QTest::addColumn<bool>("nextAskedBeforeTheLateStart");
    QTest::newRow("next recording asked after the late start") << false;
    QTest::newRow("next recording asked before the late start") << true;
}

// A slow link: the device confirms a start only after the stop's wait ran out and the recording was
// reported as not kept. That late recording is stopped and its raw file removed; the next recording
// of the process gets the stream and is kept.
void TestCamProcessE2E::deviceStartAfterTheStopsWaitIsUndone()
{
    QFETCH(bool, nextAskedBeforeTheLateStart);
    const SlowLinkScope slowLink(m_sdk.get());
    const QString tag = nextAskedBeforeTheLateStart ? QStringLiteral("before") : QStringLiteral("after");
    const QString late = m_dir.filePath(QStringLiteral("Record/late-%1").arg(tag));
    const QString next = m_dir.filePath(QStringLiteral("Record/next-%1").arg(tag));

    // A process whose cell lives on after a recording that was not kept.
    QWidget cell;
    auto process = open(QStringLiteral("CAM-DEVICE"), cell.winId());
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snStreamFinished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EklvTest::kWaitMs);
    QSignalSpy failed(process.get(), &ZEBCamProcessV2::snRecordFail);
    QSignalSpy saved(process.get(), &ZEBCamProcessV2::snMomentSaved);
    QSignalSpy deviceStarts(ZEBSDKController::instance().data(), &ZEBSDKController::snStartRecordOk);

    m_sdk->hold();
    process->slCallStartRecord(late);
    QTRY_COMPARE_WITH_TIMEOUT(m_sdk->waiting(), 1, EklvTest::kWaitMs);
    process->slCallStopRecord();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, EklvTest::kWaitMs);
    QVERIFY(!process->isRecording());
    if (nextAskedBeforeTheLateStart) {
        // The device takes one writer: nothing more goes to it before it answered the late start.
        QTRY_COMPARE_WITH_TIMEOUT(ZEBCamProcessV2::runningWorkers(), 1, EklvTest::kWaitMs);
        process->slCallStartRecord(next);
        QVERIFY(process->isRecording());
        QCOMPARE(ZEBCamProcessV2::runningWorkers(), 1);
    }

    m_sdk->release();
    QTRY_VERIFY_WITH_TIMEOUT(!deviceStarts.isEmpty(), EklvTest::kWaitMs);
    const QString lateRaw = ZEBRecordFile::namesFor(late).h264;
    QCOMPARE(ZEBRecordFile::namesFromJson(deviceStarts.first().at(1).toJsonObject()).h264, lateRaw);
    QTRY_VERIFY2_WITH_TIMEOUT(!QFile::exists(lateRaw), qPrintable(lateRaw), EklvTest::kWaitMs);

    if (!nextAskedBeforeTheLateStart)
        process->slCallStartRecord(next);
    QTRY_VERIFY_WITH_TIMEOUT(process->recordStarted(), EklvTest::kWaitMs);
    // More than a second of pictures, so that the kept MP4 has a length.
    const QString nextRaw = ZEBRecordFile::namesFor(next).h264;
    QTRY_VERIFY_WITH_TIMEOUT(MediaFixtures::pictureCount(nextRaw) > 25, EklvTest::kWaitMs);
    process->slCallStopRecord();
    QTRY_VERIFY_WITH_TIMEOUT(!saved.isEmpty() || failed.size() > 1, EklvTest::kWaitMs);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(saved.size(), 1);
    QVERIFY(QFile::exists(ZEBRecordFile::namesFor(next).mp4));
    const QList<ZEBDBMUserMoment> rows = DbManager::instance()->selectAll(
        {QStringLiteral("SELECT * FROM tbl_user_moment WHERE file = :file AND type = 2"),
         {{":file", QFileInfo(next).fileName()}}});
    QCOMPARE(rows.size(), 1);
    // Nothing of the late recording came back meanwhile.
    QVERIFY(!QFile::exists(lateRaw));
    QVERIFY(!QFile::exists(ZEBRecordFile::namesFor(late).mp4));
}

void TestCamProcessE2E::lateStartOfADroppedPlayLeavesNoFile_data()
{
    QTest::addColumn<QString>("drop");
    QTest::newRow("cell drops its process after the give-up") << "process";
    QTest::newRow("stream switched after the give-up") << "switch";
    QTest::newRow("cell gone before the give-up: the process ends itself") << "cell";
}

// A slow link: the device began writing a recording but answers its start only after the stop's wait ran
// out, and meanwhile the play it records was dropped with its cell, or by a switch of the stream. Nobody
// is left to stop and undo that recording when the answer comes: it ends with its play, and its raw file
// goes.
void TestCamProcessE2E::lateStartOfADroppedPlayLeavesNoFile()
{
    QFETCH(QString, drop);
    const SlowLinkScope slowLink(m_sdk.get());
    const QString late = m_dir.filePath(QStringLiteral("Record/dropped-%1").arg(drop));
    const QString lateRaw = ZEBRecordFile::namesFor(late).h264;

    auto cell = std::make_unique<QWidget>();
    auto owned = open(QStringLiteral("CAM-DEVICE"), cell->winId());
    QPointer<ZEBCamProcessV2> process = owned.get();
    QSignalSpy finished(process.data(), &ZEBCamProcessV2::snStreamFinished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EklvTest::kWaitMs);
    QSignalSpy failed(process.data(), &ZEBCamProcessV2::snRecordFail);
    ZEBSDKController* controller = ZEBSDKController::instance().data();
    QSignalSpy deviceStarts(controller, &ZEBSDKController::snStartRecordOk);
    QSignalSpy deviceStartFails(controller, &ZEBSDKController::snStartRecordFail);
    const long play = process->playHndle();
    QVERIFY(play > 0);

    m_sdk->holdAnswers();
    process->slCallStartRecord(late);
    QTRY_COMPARE_WITH_TIMEOUT(m_sdk->waiting(), 1, EklvTest::kWaitMs);
    // The device writes while its answer is on the way.
    QTRY_VERIFY_WITH_TIMEOUT(MediaFixtures::pictureCount(lateRaw) > 0, EklvTest::kWaitMs);

    if (drop == QLatin1String("cell")) {
        // As a cell that goes during a recording: its process let go of with its stop asked.
        process->detachView();
        process->slCallStopRecord(false);
        owned.release();
        cell.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!process, EklvTest::kWaitMs);
    } else {
        process->slCallStopRecord();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, EklvTest::kWaitMs);
        QVERIFY(!process->isRecording());
        if (drop == QLatin1String("process")) {
            owned.reset();
        } else {
            QVERIFY(process->slCallSwitchStream());
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, EklvTest::kWaitMs);
            QVERIFY(process->playHndle() != play);
        }
    }

    m_sdk->release();
    const auto answered = [&] {
        for (const QList<QVariant>& start : deviceStarts + deviceStartFails)
            if (start.at(0).toLongLong() == play)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(answered(), EklvTest::kWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(!QFile::exists(lateRaw), qPrintable(lateRaw), EklvTest::kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(ZEBCamProcessV2::runningWorkers(), 0, EklvTest::kWaitMs);
    QVERIFY(!QFile::exists(lateRaw));
    QVERIFY(!QFile::exists(ZEBRecordFile::namesFor(late).mp4));
    const QList<ZEBDBMUserMoment> rows = DbManager::instance()->selectAll(
        {QStringLiteral("SELECT * FROM tbl_user_moment WHERE file = :file"), {{":file", QFileInfo(late).fileName()}}});
    QVERIFY(rows.isEmpty());
}

EKLV_TEST_MAIN(TestCamProcessE2E)
#include "tst_camprocesse2e.moc"

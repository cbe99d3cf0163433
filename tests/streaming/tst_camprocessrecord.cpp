// Capture and recording of a playing camera process, through the device and the relay controller,
// with a scripted device SDK and relay player behind them and the local service for the opening.
#include "CamProcessFixture.h"
#include "DbManager.h"
#include "ZEBSDKController.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace CamProcessFixture;

namespace {
const QByteArray kKeyFrame("\x00\x00\x00\x01\x65", 5);
}

class TestCamProcessRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void nothingOutsidePlaying();
    void captureThroughBothWays_data();
    void captureThroughBothWays();
    void captureDuringRecordingIsTheThumbnail_data();
    void captureDuringRecordingIsTheThumbnail();
    void failedStartClearsTheRecording();
    void stopWaitsForTheStartBounded();
    void stopGoesOutWithALateStart();
    void detachedProcessEndsWithItsRecording();
    void noSwitchWhileRecording();

private:
    std::unique_ptr<ZEBCamProcessV2> playingDevice(long loginHandle, long playHandle);
    std::unique_ptr<ZEBCamProcessV2> playingRelay();
    int relayHandle(const ZEBCamProcessV2& process) const;
    // The relay player's calls of that name for the process's current relay stream.
    int callsOf(const ZEBCamProcessV2& process, const QString& name) const;
    QString location(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // The cell that made the processes: a process whose cell exists stays after its recording.
    QWidget m_cell;
    Service m_service;
    std::shared_ptr<ScriptedDeviceSdk> m_sdk = std::make_shared<ScriptedDeviceSdk>();
    ScriptedRelayPlayer m_player;
};

void TestCamProcessRecord::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    DeviceSdk::setInstance(m_sdk);
    RelayPlayer::setInstance(&m_player);
    ZEBDSSController::timings().busyReleaseMs = 50;
    ZEBDSSController::timings().busyPollMs = 10;
    ZEBDSSController::timings().captureTimeoutMs = 60000;
    ZEBSDKController::tuning().captureIntervalMs = 10;
    ZEBSDKController::tuning().captureTries = 2;
    ZEBSDKController::tuning().preRecordIntervalMs = 10;
    ZEBSDKController::tuning().preRecordTries = 2;
    QVERIFY(m_service.start(QJsonArray{camera("CAM-RELAY"), camera("CAM-SDK", {{"admission", "allow_plain"}})}));
    QVERIFY(m_cell.winId() != 0);
}

void TestCamProcessRecord::init()
{
    ZEBCamProcessV2::timings() = ZEBCamProcessV2::Timings();
    m_sdk->setCaptureFailures(0);
    m_sdk->setPreRecordFailures(0);
    m_sdk->setStartRecordResult(true);
    m_player.setSnapshotImage(QImage());
    m_player.setRecordBytes(0);
}

void TestCamProcessRecord::cleanup()
{
    ZEBCamProcessV2::timings() = ZEBCamProcessV2::Timings();
    QTRY_VERIFY_WITH_TIMEOUT(ZEBDSSController::busyWindowIds().isEmpty(), EklvTest::kWaitMs);
}

void TestCamProcessRecord::cleanupTestCase()
{
    m_service.stop();
    RelayPlayer::setInstance(nullptr);
}

std::unique_ptr<ZEBCamProcessV2> TestCamProcessRecord::playingDevice(long loginHandle, long playHandle)
{
    m_sdk->scriptCloudLogin(QStringLiteral("CAM-SDK"), loginHandle);
    m_sdk->scriptRealPlay(playHandle);
    auto process = std::make_unique<ZEBCamProcessV2>(m_cell.winId());
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snStreamFinished);
    process->setSerial(QStringLiteral("CAM-SDK"));
    if (!QTest::qWaitFor([&] { return process->status() == ZEBCamProcessV2::WaitFrame; }, EklvTest::kWaitMs))
        return nullptr;
    m_sdk->deliverData(playHandle, kKeyFrame);
    if (!QTest::qWaitFor([&] { return finished.size() == 1; }, EklvTest::kWaitMs))
        return nullptr;
    return process;
}

std::unique_ptr<ZEBCamProcessV2> TestCamProcessRecord::playingRelay()
{
    auto process = std::make_unique<ZEBCamProcessV2>(m_cell.winId());
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snStreamFinished);
    process->setSerial(QStringLiteral("CAM-RELAY"));
    if (!QTest::qWaitFor([&] { return relayHandle(*process) > 0; }, EklvTest::kWaitMs)
        || !m_player.fireStreamOk(relayHandle(*process), 25)
        || !QTest::qWaitFor([&] { return finished.size() == 1; }, EklvTest::kWaitMs))
        return nullptr;
    return process;
}

int TestCamProcessRecord::relayHandle(const ZEBCamProcessV2& process) const
{
    return CamProcessFixture::relayHandle(m_player, process);
}

int TestCamProcessRecord::callsOf(const ZEBCamProcessV2& process, const QString& name) const
{
    const int handle = relayHandle(process);
    int n = 0;
    for (const ScriptedRelayPlayer::Call& c : m_player.calls())
        n += c.name == name && handle > 0 && c.handle == handle;
    return n;
}

void TestCamProcessRecord::nothingOutsidePlaying()
{
    auto process = std::make_unique<ZEBCamProcessV2>(m_cell.winId());
    process->setSerial(QStringLiteral("CAM-LIMIT-NONE"), true);
    const int captures = sdkCalls(*m_sdk, "capturePicture");
    const int recordsBefore = m_player.count("recordStart");
    process->slCallCapture(location("idle-capture"));
    process->slCallStartRecord(location("idle-record"));
    // The flag is set whatever the state, so that the cell keeps the process; nothing is asked.
    QVERIFY(process->isRecording());
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snRecordFail);
    process->slCallStopRecord();
    QCoreApplication::processEvents();
    QCOMPARE(sdkCalls(*m_sdk, "capturePicture"), captures);
    QCOMPARE(m_player.count("recordStart"), recordsBefore);
    QVERIFY(fails.isEmpty());
}

void TestCamProcessRecord::captureThroughBothWays_data()
{
    QTest::addColumn<bool>("relay");
    QTest::newRow("device") << false;
    QTest::newRow("relay") << true;
}

void TestCamProcessRecord::captureThroughBothWays()
{
    QFETCH(bool, relay);

    m_player.setSnapshotImage(QImage(64, 36, QImage::Format_RGB32));
    auto process = relay ? playingRelay() : playingDevice(511, 611);
    QVERIFY(process);
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snCaptureFinished);
    const QString where = location(relay ? "relay-shot" : "device-shot");
    process->slCallCapture(where);
    if (relay) {
        QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "snapshotStart"), 1, EklvTest::kWaitMs);
        QVERIFY(m_player.fireCaptureDone(relayHandle(*process)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EklvTest::kWaitMs);
    const QString jpg = finished.first().first().toString();
    QCOMPARE(jpg, where + ".jpg");
    QVERIFY(!QImage(jpg).isNull());
    m_player.setSnapshotImage(QImage());
}

void TestCamProcessRecord::captureDuringRecordingIsTheThumbnail_data()
{
    QTest::addColumn<bool>("pictureTaken");
    QTest::newRow("picture taken") << true;
    QTest::newRow("picture failed") << false;
}

void TestCamProcessRecord::captureDuringRecordingIsTheThumbnail()
{
    QFETCH(bool, pictureTaken);

    m_player.setRecordBytes(100);
    auto process = playingRelay();
    QVERIFY(process);
    process->slCallStartRecord(location("rec-thumb/Record1"));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "recordStart"), 1, EklvTest::kWaitMs);
    QVERIFY(m_player.fireRecordStarted(relayHandle(*process)));
    QTRY_VERIFY_WITH_TIMEOUT(process->recordStarted(), EklvTest::kWaitMs);
    // The start took its thumbnail; the picture failed (no image): empty until a later one.
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "snapshotStart"), 1, EklvTest::kWaitMs);
    QVERIFY(m_player.fireCaptureDone(relayHandle(*process)));
    QTRY_VERIFY_WITH_TIMEOUT(!process->dssController()->isCapturePending(), EklvTest::kWaitMs);
    QVERIFY(process->recordThumbnail().isEmpty());

    if (pictureTaken)
        m_player.setSnapshotImage(QImage(64, 36, QImage::Format_RGB32));
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snCaptureFinished);
    QSignalSpy failed(process.get(), &ZEBCamProcessV2::snCaptureFail);
    process->slCallCapture(location("during"));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "snapshotStart"), 2, EklvTest::kWaitMs);
    QVERIFY(m_player.fireCaptureDone(relayHandle(*process)));
    if (pictureTaken) {
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EklvTest::kWaitMs);
        QCOMPARE(process->recordThumbnail(), location("during") + ".jpg");
    } else {
        // During a recording a failed picture only empties the thumbnail; the cell hears nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!process->dssController()->isCapturePending(), EklvTest::kWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(failed.isEmpty());
        QVERIFY(process->recordThumbnail().isEmpty());
    }
    m_player.setSnapshotImage(QImage());
}

void TestCamProcessRecord::failedStartClearsTheRecording()
{
    m_sdk->setPreRecordFailures(-1);
    auto process = playingDevice(512, 612);
    QVERIFY(process);
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snRecordFail);
    process->slCallStartRecord(location("failed-start/Record1"));
    QVERIFY(process->isRecording());
    QTRY_COMPARE_WITH_TIMEOUT(fails.size(), 1, EklvTest::kWaitMs);
    QVERIFY(!process->isRecording());
    QVERIFY(!process->recordStarted());

    // A later stop has nothing to wait for and asks the device nothing.
    process->slCallStopRecord();
    QCoreApplication::processEvents();
    QCOMPARE(sdkCalls(*m_sdk, "stopRecord 612"), 0);
    QCOMPARE(fails.size(), 1);
}

void TestCamProcessRecord::stopWaitsForTheStartBounded()
{
    ZEBCamProcessV2::timings().recordStartWaitMs = 200;
    m_player.setRecordBytes(100);
    auto process = playingRelay();
    QVERIFY(process);
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snRecordFail);
    process->slCallStartRecord(location("never-started/Record1"));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "recordStart"), 1, EklvTest::kWaitMs);
    // The recorder never confirms its start.
    process->slCallStopRecord(true);
    QVERIFY(process->isRecording());
    QTRY_COMPARE_WITH_TIMEOUT(fails.size(), 1, EklvTest::kWaitMs);
    QVERIFY(!process->isRecording());
    QCOMPARE(callsOf(*process, "recordStop"), 0);
}

void TestCamProcessRecord::stopGoesOutWithALateStart()
{
    m_player.setRecordBytes(100);
    auto process = playingRelay();
    QVERIFY(process);
    process->slCallStartRecord(location("late-start/Record1"));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "recordStart"), 1, EklvTest::kWaitMs);
    process->slCallStopRecord();
    QCoreApplication::processEvents();
    QCOMPARE(callsOf(*process, "recordStop"), 0);

    QSignalSpy ended(process.get(), &ZEBCamProcessV2::snRecordFail);
    QVERIFY(m_player.fireRecordStarted(relayHandle(*process)));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "recordStop"), 1, EklvTest::kWaitMs);
    // A hundred bytes are no video: the conversion fails and the recording ends as not saved.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, EklvTest::kWaitMs);
    QVERIFY(!process->isRecording());
}

void TestCamProcessRecord::detachedProcessEndsWithItsRecording()
{
    ZEBCamProcessV2::timings().recordStartWaitMs = 100;
    m_player.setRecordBytes(100);
    auto process = playingRelay();
    QVERIFY(process);
    process->slCallStartRecord(location("detached/Record1"));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "recordStart"), 1, EklvTest::kWaitMs);
    // The cell shows another camera: the recording process is let go, not deleted.
    process->detachView();
    QPointer<ZEBCamProcessV2> alive(process.release());
    alive->slCallStopRecord();
    QTRY_VERIFY_WITH_TIMEOUT(!alive, EklvTest::kWaitMs);
}

void TestCamProcessRecord::noSwitchWhileRecording()
{
    auto process = playingDevice(513, 613);
    QVERIFY(process);
    process->setChannels({{0, "HD"}, {1, "FHD"}});
    process->setIsAllowSwitch(true);
    process->setStreamMode(1);
    process->slCallStartRecord(location("switch/Record1"));
    QVERIFY(!process->slCallSwitchStream());
    QVERIFY(!process->slCallBackToHD());
    QCOMPARE(process->streamMode(), 1);
    QCOMPARE(process->status(), ZEBCamProcessV2::WaitFrame);
    QCOMPARE(sdkCalls(*m_sdk, "stopRealPlay 613"), 0);
}

EKLV_TEST_MAIN(TestCamProcessRecord)
#include "tst_camprocessrecord.moc"

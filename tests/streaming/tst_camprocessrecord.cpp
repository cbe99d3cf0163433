// Capture and recording of a playing camera process, through the device and the relay controller,
// with a scripted device SDK and relay player behind them and the local service for the opening.
#include "CamProcessFixture.h"
#include "DbManager.h"
#include "FramelessWindow.h"
#include "ZEBConfig.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPathNames.h"
#include "ZEBRecordFile.h"
#include "ZEBResPayLoad.h"
#include "ZEBSDKController.h"
#include "ZEBSettingsStore.h"

#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace CamProcessFixture;

namespace {
// The length is given because the first byte is zero: built from the bare literal, the array would
// stop there and be empty.
const QByteArray kKeyFrame("\x00\x00\x00\x01\x65", 5);
// Compared character for character with the toast's title in recordingEndByStopReason(), so a
// change of the application's wording has to be made here too.
const QString kNotSavedTitle = QStringLiteral("Khoảnh khắc chưa được lưu");

// Reads the rows back through the database rather than from the process, so the count shows what
// was really stored. Each data row uses its own file name, so rows left by an earlier one do not
// enter the count.
QList<ZEBDBMUserMoment> momentRows(const QString& file)
{
    return DbManager::instance()->selectAll(
        {QStringLiteral("SELECT * FROM tbl_user_moment WHERE file = :file"), {{":file", file}}});
}
}

// Each test takes a process from playingDevice() or playingRelay(), or makes one that never plays,
// and then acts as the SDK or the player: it scripts results beforehand or fires the player's
// answers by hand. The SDK and the player live as long as the test object and their call logs keep
// growing, so a count has to be tied to a play handle, to a relay handle or to a value read
// beforehand.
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
    void startThumbnailOnlyUnderSafeNames_data();
    void startThumbnailOnlyUnderSafeNames();
    void failedStartClearsTheRecording();
    void stopWaitsForTheStartBounded();
    void stopGoesOutWithALateStart();
    void nextDeviceRecordingStopsAfterItsOwnStart();
    void detachedProcessEndsWithItsRecording();
    void noSwitchWhileRecording();
    // How a recording ends: the moment row, its file, the toast, and the exit or sign-out that waited.
    void recordingEndByStopReason_data();
    void recordingEndByStopReason();

private:
    // Both helpers return null when the process does not reach playing in time, so a caller must
    // check the pointer before using it. Give each device test its own handles: the SDK's log is
    // shared, and "stopRecord 612" is told from another test's call by that number alone.
    std::unique_ptr<ZEBCamProcessV2> playingDevice(long loginHandle, long playHandle);
    std::unique_ptr<ZEBCamProcessV2> playingRelay();
    int relayHandle(const ZEBCamProcessV2& process) const;
    // The relay player's calls of that name for the process's current relay stream.
    int callsOf(const ZEBCamProcessV2& process, const QString& name) const;
    // Gives a path without an extension; the recording and capture code adds ".h264", ".bmp" or
    // ".jpg" to it.
    QString location(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // The cell that made the processes: a process whose cell exists stays after its recording.
    QWidget m_cell;
    Service m_service;
    std::shared_ptr<ScriptedDeviceSdk> m_sdk = std::make_shared<ScriptedDeviceSdk>();
    // Registered by plain address, so it has to be unregistered before this object goes;
    // cleanupTestCase() does that.
    ScriptedRelayPlayer m_player;
};

void TestCamProcessRecord::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    DeviceSdk::setInstance(m_sdk);
    RelayPlayer::setInstance(&m_player);
    // Deleting a controller leaves its window marked busy for this long. All processes here share
    // one cell, so a long release would hold up each following test.
    ZEBDSSController::timings().busyReleaseMs = 50;
    ZEBDSSController::timings().busyPollMs = 10;
    // A minute, far longer than a capture needs here, so that a relay capture stays pending until
    // the test answers it with fireCaptureDone().
    ZEBDSSController::timings().captureTimeoutMs = 60000;
    ZEBSDKController::tuning().captureIntervalMs = 10;
    ZEBSDKController::tuning().captureTries = 2;
    ZEBSDKController::tuning().preRecordIntervalMs = 10;
    // Two tries matter to the tests below: one scripted failure still lets the second try succeed
    // after one interval, while failures without end use up both tries and the start fails.
    ZEBSDKController::tuning().preRecordTries = 2;
    // The helpers open these two serials, one through the relay and one through the device SDK.
    // CAM-LIMIT-NONE and CAM-END are left out on purpose of this list; their tests do not need a
    // stream.
    QVERIFY(m_service.start(QJsonArray{camera("CAM-RELAY"), camera("CAM-SDK", {{"admission", "allow_plain"}})}));
    // Asking for the id makes Qt create the native window, which the processes are then given as
    // their cell.
    QVERIFY(m_cell.winId() != 0);
    // The signed-in user's phone names the thumbnails' folder.
    ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
}

void TestCamProcessRecord::init()
{
    // Replaces the whole set with its defaults, so a test that shortens one wait does not pass it
    // on to the next.
    ZEBCamProcessV2::timings() = ZEBCamProcessV2::Timings();
    m_sdk->setCaptureFailures(0);
    m_sdk->setPreRecordFailures(0);
    m_sdk->setStartRecordResult(true);
    // A null image makes a relay picture fail. Tests that need a good one set it themselves, after
    // this.
    m_player.setSnapshotImage(QImage());
    m_player.setRecordBytes(0);
}

void TestCamProcessRecord::cleanup()
{
    // Runs after a failed test as well, when the test returned before its own last lines.
    ZEBCamProcessV2::timings() = ZEBCamProcessV2::Timings();
    // The test's process is gone by now, and its controller may have left the cell's window busy.
    // Starting the next test earlier would make its stream wait for the release and upset its
    // timing.
    QTRY_VERIFY_WITH_TIMEOUT(ZEBDSSController::busyWindowIds().isEmpty(), EklvTest::kWaitMs);
}

void TestCamProcessRecord::cleanupTestCase()
{
    m_service.stop();
    // The player is a member of this object; the registered pointer would outlive it otherwise.
    RelayPlayer::setInstance(nullptr);
}

// Walks the opening step by step: the login and play handles are scripted, setSerial() starts the
// opening, and the key frame is delivered once the process waits for it. The stream counts as
// playing when snStreamFinished has come once.
std::unique_ptr<ZEBCamProcessV2> TestCamProcessRecord::playingDevice(long loginHandle, long playHandle)
{
    m_sdk->scriptCloudLogin(QStringLiteral("CAM-SDK"), loginHandle);
    m_sdk->scriptRealPlay(playHandle);
    auto process = std::make_unique<ZEBCamProcessV2>(m_cell.winId());
    // Connected before setSerial(), so that the signal cannot come before anyone listens.
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snStreamFinished);
    process->setSerial(QStringLiteral("CAM-SDK"));
    if (!QTest::qWaitFor([&] { return process->status() == ZEBCamProcessV2::WaitFrame; }, EklvTest::kWaitMs))
        return nullptr;
    // Data goes to the scripted play handle, which the process must have opened by now; that is
    // why WaitFrame is awaited first.
    m_sdk->deliverData(playHandle, kKeyFrame);
    if (!QTest::qWaitFor([&] { return finished.size() == 1; }, EklvTest::kWaitMs))
        return nullptr;
    return process;
}

// The relay counterpart of playingDevice(). Here no frame is delivered: the player's "stream ok"
// is what completes the opening.
std::unique_ptr<ZEBCamProcessV2> TestCamProcessRecord::playingRelay()
{
    auto process = std::make_unique<ZEBCamProcessV2>(m_cell.winId());
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snStreamFinished);
    process->setSerial(QStringLiteral("CAM-RELAY"));
    // The order of the three conditions carries the steps: the handle must exist before "stream
    // ok" can be fired for it, and the finish is awaited after that. The first one to fail skips
    // the rest and gives null.
    if (!QTest::qWaitFor([&] { return relayHandle(*process) > 0; }, EklvTest::kWaitMs)
        || !m_player.fireStreamOk(relayHandle(*process), 25)
        || !QTest::qWaitFor([&] { return finished.size() == 1; }, EklvTest::kWaitMs))
        return nullptr;
    return process;
}

int TestCamProcessRecord::relayHandle(const ZEBCamProcessV2& process) const
{
    // The qualifier is needed: inside the class the bare name finds this member, which hides the
    // fixture's function.
    return CamProcessFixture::relayHandle(m_player, process);
}

int TestCamProcessRecord::callsOf(const ZEBCamProcessV2& process, const QString& name) const
{
    // Zero or less means that the process has no relay stream. The loop then counts nothing, even
    // if the log holds calls with such a handle.
    const int handle = relayHandle(process);
    int n = 0;
    for (const ScriptedRelayPlayer::Call& c : m_player.calls())
        n += c.name == name && handle > 0 && c.handle == handle;
    return n;
}

// Capture, start and stop on a process that never reached playing. None of them may reach the
// SDK's capture or the player's record start, and the stop must not report a failure for a
// recording that was never asked for.
void TestCamProcessRecord::nothingOutsidePlaying()
{
    auto process = std::make_unique<ZEBCamProcessV2>(m_cell.winId());
    process->setSerial(QStringLiteral("CAM-LIMIT-NONE"), true);
    // Earlier tests have left calls in the shared logs, so these are starting values to compare
    // with, not expected to be zero.
    const int captures = sdkCalls(*m_sdk, "capturePicture");
    const int recordsBefore = m_player.count("recordStart");
    process->slCallCapture(location("idle-capture"));
    process->slCallStartRecord(location("idle-record"));
    // The flag is set whatever the state, so that the cell keeps the process; nothing is asked.
    QVERIFY(process->isRecording());
    // Created after the start call, so it hears what the stop causes and nothing from before.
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

// One request, two routes to the same result: snCaptureFinished with the path of a JPEG. The relay
// row has to answer for the player, while the device row completes without help.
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
        // The request may reach the player a little later, so the answer is held back until there
        // is a snapshot to answer.
        QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "snapshotStart"), 1, EklvTest::kWaitMs);
        QVERIFY(m_player.fireCaptureDone(relayHandle(*process)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EklvTest::kWaitMs);
    const QString jpg = finished.first().first().toString();
    // The caller passes a path without an extension and gets the finished name back:
    // ".../relay-shot" becomes ".../relay-shot.jpg".
    QCOMPARE(jpg, where + ".jpg");
    // QImage is null for a missing file as well as for one it cannot decode, so this checks both
    // at once.
    QVERIFY(!QImage(jpg).isNull());
    m_player.setSnapshotImage(QImage());
}

void TestCamProcessRecord::captureDuringRecordingIsTheThumbnail_data()
{
    QTest::addColumn<bool>("pictureTaken");
    QTest::newRow("picture taken") << true;
    QTest::newRow("picture failed") << false;
}

// A recording carries one thumbnail, and a picture the user takes meanwhile replaces it. The test
// lets the start's own picture fail first, so that the thumbnail is empty and any later value must
// come from the second picture.
void TestCamProcessRecord::captureDuringRecordingIsTheThumbnail()
{
    QFETCH(bool, pictureTaken);

    // With a byte count set, the scripted player writes a raw file for the recording.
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
    // The first capture has to be over before the next is asked for: the controller ignores a
    // request while one is pending, and the second snapshot would never come.
    QTRY_VERIFY_WITH_TIMEOUT(!process->dssController()->isCapturePending(), EklvTest::kWaitMs);
    QVERIFY(process->recordThumbnail().isEmpty());

    if (pictureTaken)
        m_player.setSnapshotImage(QImage(64, 36, QImage::Format_RGB32));
    // Connected after the start's failed picture, so both spies count the user's picture alone.
    QSignalSpy finished(process.get(), &ZEBCamProcessV2::snCaptureFinished);
    QSignalSpy failed(process.get(), &ZEBCamProcessV2::snCaptureFail);
    process->slCallCapture(location("during"));
    // Two in all: the start's own snapshot and this one.
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "snapshotStart"), 2, EklvTest::kWaitMs);
    QVERIFY(m_player.fireCaptureDone(relayHandle(*process)));
    if (pictureTaken) {
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, EklvTest::kWaitMs);
        // The thumbnail is now the user's picture where it lies, although that is outside the
        // recording's folder.
        QCOMPARE(process->recordThumbnail(), location("during") + ".jpg");
    } else {
        // During a recording a failed picture only empties the thumbnail; the cell hears nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!process->dssController()->isCapturePending(), EklvTest::kWaitMs);
        // A signal still queued would make the check for silence pass too early, so pending events
        // are run first.
        QCoreApplication::processEvents();
        QVERIFY(failed.isEmpty());
        QVERIFY(process->recordThumbnail().isEmpty());
    }
    m_player.setSnapshotImage(QImage());
}

void TestCamProcessRecord::startThumbnailOnlyUnderSafeNames_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("taken");
    QTest::newRow("signed-in phone") << QString(SocketService::kPhone) << true;
    QTest::newRow("no phone") << QString() << false;
    // The phone becomes one folder of the path. With ".." the path would read
    // "./user/../thumnails/" and leave the user's folder.
    QTest::newRow("parent folder") << QStringLiteral("..") << false;
    QTest::newRow("climbs out") << QStringLiteral("../../tmp") << false;
    QTest::newRow("separator") << QStringLiteral("09/00") << false;
    // Thumbnail locations may come with back slashes that are turned into "/" before writing, so
    // this name would end up as two folders just like the one above.
    QTest::newRow("back slash") << QStringLiteral("09\\00") << false;
    // One character over the limit, the shortest name that length alone must rule out.
    QTest::newRow("too long") << QString(kMaxPathNameLength + 1, QLatin1Char('9')) << false;
}

// The thumbnail a recording takes as it starts lies under "./user/<phone>/thumnails/" named by the
// serial; a phone that is no safe path name takes none, and the recording goes on without it.
void TestCamProcessRecord::startThumbnailOnlyUnderSafeNames()
{
    QFETCH(QString, phone);
    QFETCH(bool, taken);
    // Has to be set before the recording starts, since the thumbnail's path is built from it then.
    ZEBConfig::instance()->setUserPhone(phone);
    m_player.setRecordBytes(100);
    auto process = playingRelay();
    QVERIFY(process);
    process->slCallStartRecord(location("rec-safe/Record1"));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "recordStart"), 1, EklvTest::kWaitMs);
    QVERIFY(m_player.fireRecordStarted(relayHandle(*process)));
    QTRY_VERIFY_WITH_TIMEOUT(process->recordStarted(), EklvTest::kWaitMs);
    // Put back for the tests that follow. The thumbnail's path is already chosen when
    // recordStarted() is true, so the check below still expects the row's phone.
    ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
    QVERIFY(process->isRecording());

    // Picks this stream's snapshots out of the shared log by handle; those of earlier rows carry
    // other processes' calls.
    QStringList snapshots;
    for (const ScriptedRelayPlayer::Call& c : m_player.calls()) {
        if (c.name == QLatin1String("snapshotStart") && c.handle == relayHandle(*process))
            snapshots << c.argument;
    }
    if (!taken) {
        // No pending capture and no snapshot call: the picture was skipped before the player was
        // asked, not tried and failed.
        QVERIFY(!process->dssController()->isCapturePending());
        QCOMPARE(snapshots, QStringList());
        return;
    }
    QCOMPARE(snapshots.size(), 1);
    // The phone is escaped because it goes into a pattern. After the serial comes an underscore
    // and digits that differ from run to run, as in "./user/<phone>/thumnails/CAM-RELAY_123.bmp".
    const QRegularExpression expected(
        QStringLiteral("^\\./user/%1/thumnails/CAM-RELAY_\\d+\\.bmp$").arg(QRegularExpression::escape(phone)));
    QVERIFY2(expected.match(snapshots.first()).hasMatch(), qPrintable(snapshots.first()));
    // Answers the snapshot so that the process is not deleted with a capture still pending.
    QVERIFY(m_player.fireCaptureDone(relayHandle(*process)));
    QTRY_VERIFY_WITH_TIMEOUT(!process->dssController()->isCapturePending(), EklvTest::kWaitMs);
}

void TestCamProcessRecord::failedStartClearsTheRecording()
{
    // Minus one stands for failure at each try. With two tries 10 ms apart the start gives up
    // quickly.
    m_sdk->setPreRecordFailures(-1);
    auto process = playingDevice(512, 612);
    QVERIFY(process);
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snRecordFail);
    process->slCallStartRecord(location("failed-start/Record1"));
    // The flag goes up with the request, before the device has agreed to anything, so a failure
    // must take it down again.
    QVERIFY(process->isRecording());
    QTRY_COMPARE_WITH_TIMEOUT(fails.size(), 1, EklvTest::kWaitMs);
    QVERIFY(!process->isRecording());
    QVERIFY(!process->recordStarted());

    // A later stop has nothing to wait for and asks the device nothing.
    process->slCallStopRecord();
    QCoreApplication::processEvents();
    // No starting value is needed here: handle 612 belongs to this test alone.
    QCOMPARE(sdkCalls(*m_sdk, "stopRecord 612"), 0);
    // Still the one failure of the start; the stop must not report the same recording a second
    // time.
    QCOMPARE(fails.size(), 1);
}

// The player made the recording's file at its start and never confirms it: the stop gives up, the
// player stops writing and the file goes; a confirmation already on its way then changes nothing.
void TestCamProcessRecord::stopWaitsForTheStartBounded()
{
    // Shortened so that the stop gives up after 200 ms instead of the default wait; init() brings
    // the default back.
    ZEBCamProcessV2::timings().recordStartWaitMs = 200;
    m_player.setRecordBytes(100);
    auto process = playingRelay();
    QVERIFY(process);
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snRecordFail);
    // The local variable hides the member function from its own initializer on, so the call needs
    // "this->".
    const QString location = this->location("never-started/Record1");
    process->slCallStartRecord(location);
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "recordStart"), 1, EklvTest::kWaitMs);
    const QString raw = ZEBRecordFile::namesFor(location).h264;
    QVERIFY(QFile::exists(raw));
    process->slCallStopRecord(true);
    // The stop has returned but the recording still stands: it is waiting for the start's
    // confirmation.
    QVERIFY(process->isRecording());
    QTRY_COMPARE_WITH_TIMEOUT(fails.size(), 1, EklvTest::kWaitMs);
    QVERIFY(!process->isRecording());
    // The player is told to stop although it never confirmed the start, because it may be writing
    // already.
    QCOMPARE(callsOf(*process, "recordStop"), 1);
    QVERIFY(!QFile::exists(raw));

    // True means that the player still passed the confirmation on, so what follows tests how the
    // process treats it and not its absence.
    QVERIFY(m_player.fireRecordStarted(relayHandle(*process)));
    QCoreApplication::processEvents();
    QVERIFY(!process->isRecording());
    QVERIFY(process->recordJson().isEmpty());
    // The start's thumbnail is taken on confirmation. A confirmation that comes after the end must
    // not take one.
    QCOMPARE(callsOf(*process, "snapshotStart"), 0);
    QCOMPARE(fails.size(), 1);
}

// The counterpart of the bounded wait: the confirmation comes while the stop is still waiting, and
// the stop goes to the player then, without a second request.
void TestCamProcessRecord::stopGoesOutWithALateStart()
{
    m_player.setRecordBytes(100);
    auto process = playingRelay();
    QVERIFY(process);
    process->slCallStartRecord(location("late-start/Record1"));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "recordStart"), 1, EklvTest::kWaitMs);
    process->slCallStopRecord();
    QCoreApplication::processEvents();
    // A stop sent now could overtake the start, so it is held back until the player confirms.
    QCOMPARE(callsOf(*process, "recordStop"), 0);

    QSignalSpy ended(process.get(), &ZEBCamProcessV2::snRecordFail);
    QVERIFY(m_player.fireRecordStarted(relayHandle(*process)));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "recordStop"), 1, EklvTest::kWaitMs);
    // A hundred bytes are no video: the conversion fails and the recording ends as not saved.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, EklvTest::kWaitMs);
    QVERIFY(!process->isRecording());
}

// A process records again: the start of its earlier recording says nothing of this one, whose stop
// waits for its own start (a busy machine confirms it late) and stops what this start began.
void TestCamProcessRecord::nextDeviceRecordingStopsAfterItsOwnStart()
{
    // Reads the interval when it is made and puts it back when the test leaves, also when a failed
    // check returns early.
    struct Undo {
        int interval = ZEBSDKController::tuning().preRecordIntervalMs;
        ~Undo() { ZEBSDKController::tuning().preRecordIntervalMs = interval; }
    } undo;
    auto process = playingDevice(514, 614);
    QVERIFY(process);
    QSignalSpy fails(process.get(), &ZEBCamProcessV2::snRecordFail);
    // An empty raw file: each recording ends as not saved, which is enough here.
    process->slCallStartRecord(location("next-start/Record1"));
    QTRY_VERIFY_WITH_TIMEOUT(process->recordStarted(), EklvTest::kWaitMs);
    process->slCallStopRecord();
    QTRY_COMPARE_WITH_TIMEOUT(fails.size(), 1, EklvTest::kWaitMs);
    // The first recording accounts for one stop. The checks below build on this count.
    QCOMPARE(sdkCalls(*m_sdk, "stopRecord 614"), 1);

    // The device is not ready at once: this start is confirmed half a second later.
    ZEBSDKController::tuning().preRecordIntervalMs = 500;
    // One failure with two tries: the first try fails, 500 ms pass, the second succeeds. That
    // leaves time to ask for the stop before the start is confirmed.
    m_sdk->setPreRecordFailures(1);
    const QString second = location("next-start/Record2");
    process->slCallStartRecord(second);
    // The new start has cleared the flag of the first recording. Left set, it would let the next
    // stop go out at once.
    QVERIFY(!process->recordStarted());
    process->slCallStopRecord();
    QCoreApplication::processEvents();
    // Unchanged from the first recording: the second stop waits for its own start.
    QCOMPARE(sdkCalls(*m_sdk, "stopRecord 614"), 1);
    QVERIFY(process->isRecording());

    QTRY_COMPARE_WITH_TIMEOUT(sdkCalls(*m_sdk, "stopRecord 614"), 2, EklvTest::kWaitMs);
    const QStringList calls = m_sdk->calls();
    // The entry holds the raw file's full name, so it matches the second start and not the first,
    // which wrote Record1.
    const int started = calls.indexOf(QStringLiteral("startRecord 614 %1").arg(ZEBRecordFile::namesFor(second).h264));
    QVERIFY2(started >= 0, qPrintable(calls.join(" | ")));
    // Counting two stops would not show their order; this proves that the last one came after the
    // second start.
    QVERIFY(calls.lastIndexOf(QStringLiteral("stopRecord 614")) > started);
    QTRY_COMPARE_WITH_TIMEOUT(fails.size(), 2, EklvTest::kWaitMs);
    QVERIFY(!process->isRecording());
}

void TestCamProcessRecord::detachedProcessEndsWithItsRecording()
{
    // The start is never confirmed here, so this wait is what ends the recording, after 100 ms.
    ZEBCamProcessV2::timings().recordStartWaitMs = 100;
    m_player.setRecordBytes(100);
    auto process = playingRelay();
    QVERIFY(process);
    process->slCallStartRecord(location("detached/Record1"));
    QTRY_COMPARE_WITH_TIMEOUT(callsOf(*process, "recordStart"), 1, EklvTest::kWaitMs);
    // The cell shows another camera: the recording process is let go, not deleted.
    process->detachView();
    // Ownership is given up on purpose: a detached process must delete itself once its recording
    // is over. QPointer turns null when that happens, whereas a plain pointer would dangle.
    QPointer<ZEBCamProcessV2> alive(process.release());
    alive->slCallStopRecord();
    QTRY_VERIFY_WITH_TIMEOUT(!alive, EklvTest::kWaitMs);
}

void TestCamProcessRecord::noSwitchWhileRecording()
{
    auto process = playingDevice(513, 613);
    QVERIFY(process);
    // Two channels, switching allowed and the second channel chosen: both calls below would have
    // somewhere to go, so the recording is the one thing left to refuse them.
    process->setChannels({{0, "HD"}, {1, "FHD"}});
    process->setIsAllowSwitch(true);
    process->setStreamMode(1);
    process->slCallStartRecord(location("switch/Record1"));
    // Asked right after the start request, without waiting for the device: the refusal holds from
    // the request on.
    QVERIFY(!process->slCallSwitchStream());
    QVERIFY(!process->slCallBackToHD());
    QCOMPARE(process->streamMode(), 1);
    // A playing device process still reads WaitFrame, as playingDevice() left it; a switch would
    // have moved it on.
    QCOMPARE(process->status(), ZEBCamProcessV2::WaitFrame);
    // The stream itself was never closed, which would have cut the recording.
    QCOMPARE(sdkCalls(*m_sdk, "stopRealPlay 613"), 0);
}

void TestCamProcessRecord::recordingEndByStopReason_data()
{
    // The first two columns are the input, the other five the expected outcome. A stored moment is
    // not always announced: leaving or signing out keeps the row and the file but sends no
    // snMomentSaved.
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("insertFails");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("momentSaved");
    QTest::addColumn<bool>("notSavedToast");
    QTest::addColumn<bool>("signedOut");
    QTest::addColumn<bool>("windowClosed");

    QTest::newRow("page change, stored") << int(ZEBConfig::StopByPageChange) << false << true << true << false << false
                                         << false;
    QTest::newRow("page change, insert fails") << int(ZEBConfig::StopByPageChange) << true << false << false << true
                                               << false << false;
    QTest::newRow("exit") << int(ZEBConfig::StopByExit) << false << true << false << false << false << true;
    // Leaving, a moment that could not be kept is not reported either.
    QTest::newRow("exit, insert fails") << int(ZEBConfig::StopByExit) << true << false << false << false << false
                                        << true;
    QTest::newRow("sign-out") << int(ZEBConfig::StopByLogout) << false << true << false << false << true << false;
}

// Skips the recording and raises the process's own end signal with a ready-made file, so that what
// follows the end can be tested by itself. Results are checked without waiting, so the handling
// has to be complete when the emit returns.
void TestCamProcessRecord::recordingEndByStopReason()
{
    QFETCH(int, reason);
    QFETCH(bool, insertFails);
    QFETCH(bool, stored);
    QFETCH(bool, momentSaved);
    QFETCH(bool, notSavedToast);
    QFETCH(bool, signedOut);
    QFETCH(bool, windowClosed);

    FramelessWindow* window = FramelessWindow::instance();
    // Shown anew for each row, because an exit row has closed it.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A signed-in user whose login is not kept: only a sign-out clears it.
    ZEBSettingsStore* settings = ZEBSettingsStore::instance();
    // Must not be empty: an empty token at the end is the sign that a sign-out took place.
    settings->setString(settings->keyToken(), QStringLiteral("session-before-end"));
    // A toast stays up until the next one replaces it; a known one shows whether another came.
    ZEBNotificationSystem::setTimings(EklvTest::kWaitMs, 1, 1);
    const QString earlierToast = QStringLiteral("earlier toast");
    ZEBNotificationSystem::instance()->showNotificationSystem(earlierToast, QString());
    // Emptied so that a payload found later was set by this row and not by an earlier one.
    ZEBNotificationSystem::instance()->setPushPayload(ZEBResPayLoad());

    // The insert fails the way a full or damaged database makes it fail.
    const QString trigger = QStringLiteral("moment_insert_refused");
    if (insertFails) {
        const QSqlError error = DbManager::instance()->exec(
            {QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON tbl_user_moment BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(trigger),
             {}});
        QVERIFY2(error.type() == QSqlError::NoError, qPrintable(error.text()));
    }
    // The trigger lives in the database and the stop reason in a shared object, so both would
    // change the next rows. The destructor runs on an early return too, and after the process is
    // gone, as that is declared later.
    struct Undo {
        bool dropTrigger;
        QString trigger;
        ~Undo()
        {
            if (dropTrigger)
                DbManager::instance()->exec({QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger), {}});
            ZEBConfig::instance()->setStopReason(ZEBConfig::StopByPageChange);
            ZEBSettingsStore::instance()->setString(ZEBSettingsStore::instance()->keyToken(), QString());
            ZEBNotificationSystem::setTimings(1000, ZEBNotificationSystem::kFadeMs, ZEBNotificationSystem::kClickHideMs);
        }
    } undo{insertFails, trigger};

    // One recording file per row, named after the row.
    const QString file =
        QStringLiteral("Record_end_") + QString::fromLatin1(QTest::currentDataTag()).remove(QRegularExpression("[^a-z]"));
    // Built from the same folder and file name that the JSON below carries, so the video made here
    // is the one that the process keeps or removes.
    const QString fullName = expandStoredPath(m_dir.path(), file);
    QFile video(fullName + QStringLiteral(".mp4"));
    QVERIFY(video.open(QIODevice::WriteOnly));
    QVERIFY(video.write("mp4") > 0);
    video.close();
    const QString thumbnail = location(file + "_thumb.jpg");

    auto process = std::make_unique<ZEBCamProcessV2>(m_cell.winId());
    process->setSerial(QStringLiteral("CAM-END"), true);
    // Set before the signal, since the reason decides what the process does when the recording
    // ends.
    ZEBConfig::instance()->setStopReason(static_cast<ZEBConfig::eStopReason>(reason));
    QSignalSpy saved(process.get(), &ZEBCamProcessV2::snMomentSaved);
    // One value for end, creation and last change, with the start five seconds earlier, so a start
    // time used by mistake would show in the payload check.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    emit process->snRecordFinished(QJsonObject{{"path", m_dir.path()},
                                               {"file", file},
                                               {"userPhone", "0900000001"},
                                               {"thumnail", thumbnail},
                                               {"sttTime", QString::number(now - 5000)},
                                               {"endTime", QString::number(now)},
                                               {"createTime", QString::number(now)},
                                               {"lastMod", QString::number(now)}});

    const QList<ZEBDBMUserMoment> rows = momentRows(file);
    QCOMPARE(rows.size(), stored ? 1 : 0);
    if (stored) {
        QCOMPARE(rows.first().serial(), QStringLiteral("CAM-END"));
        QCOMPARE(rows.first().thumnails(), thumbnail);
        // A click on the toast opens this camera at this time.
        const ZEBResPayLoad payload = ZEBNotificationSystem::instance()->pushPayload();
        QCOMPARE(payload.serializer.attachment.cameraSerial, QStringLiteral("CAM-END"));
        // The JSON holds milliseconds and the payload seconds. The integer division drops the
        // rest: 1700000000800 becomes 1700000000.
        QCOMPARE(payload.serializer.attachment.motionTime, double(now / 1000));
    }
    // A moment not kept leaves no file behind.
    QCOMPARE(QFile::exists(fullName + QStringLiteral(".mp4")), stored);

    QCOMPARE(saved.size(), momentSaved ? 1 : 0);
    if (momentSaved)
        QCOMPARE(saved.first().first().toString(), thumbnail);
    // With a saved moment the earlier toast stays as well: the process reports success by its
    // signal, and a toast comes for a moment lost on a page change.
    QCOMPARE(ZEBNotificationSystem::instance()->title(), notSavedToast ? kNotSavedTitle : earlierToast);

    // Sign-out and exit are told apart here: the first clears the token and leaves the window
    // open, the second closes the window and keeps the token.
    QCOMPARE(settings->stringValue(settings->keyToken(), QString()).isEmpty(), signedOut);
    QCOMPARE(window->isVisible(), !windowClosed);
}

EKLV_TEST_MAIN(TestCamProcessRecord)
#include "tst_camprocessrecord.moc"

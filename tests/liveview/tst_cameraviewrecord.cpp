// A recording made from a camera cell end to end: the local service on 127.0.0.1, the simulated device
// SDK playing a generated clip, the recording indicator wired to the cell by its signal as the home
// section wires it. Each recording ends as an MP4 and a moment row and raises the toast with the
// recording's thumbnail.
#include "../streaming/CamProcessFixture.h"
#include "DbManager.h"
#include "MediaFixtures.h"
#include "ZEBApiHooks.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBConfig.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBNotificationSystem.h"
#include "ZEBRecordButtonV2.h"
#include "ZEBRecordThumnail.h"
#include "ZEBSDKController.h"
#include "ZEBStreamLiveBar.h"
#include "devicesdk/SimulatedDeviceSdk.h"

#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace CamProcessFixture;

class TestCameraViewRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void recordingFromTheCell_data();
    void recordingFromTheCell();

private:
    QTemporaryDir m_dir;
    Service m_service;
    std::shared_ptr<SimulatedDeviceSdk> m_sdk;
};

void TestCameraViewRecord::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!MediaFixtures::ffmpegProgram().isEmpty(), "ffmpeg is needed for media fixtures");
    QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("cam.mp4"), 4.0).isEmpty());
    DbManager::setPreferredFolderForTests(QDir::currentPath());

    const QJsonObject account{{"user", "admin"}, {"password", "cam-pass"}};
    const QJsonArray devices{
        QJsonObject{{"serial", "CAM-DEVICE"}, {"account", account}, {"media", QJsonObject{{"main", "cam.mp4"}}}}};
    QFile file(m_dir.filePath("devices.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"devices", devices}}).toJson());
    file.close();
    m_sdk = std::make_shared<SimulatedDeviceSdk>(file.fileName());
    DeviceSdk::setInstance(m_sdk);
    ZEBSDKController::tuning().useLocal = 0;
    ZEBSDKController::tuning().connectWaitMs = 500;
    QVERIFY(ZEBSDKController::instance()->isInitialised());
    QVERIFY(m_service.start(QJsonArray{camera("CAM-DEVICE", {{"admission", "allow_plain"}})}));

    ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
    ZEBApiHooks::instance().userPhone = [] { return ZEBConfig::instance()->userPhone(); };
    // A toast stays up until the next one replaces it, so that it can be looked at.
    ZEBNotificationSystem::setTimings(EklvTest::kWaitMs, 1, 1);
}

void TestCameraViewRecord::cleanupTestCase()
{
    ZEBRecordButtonV2::setCountdownMsForTest(0);
    m_service.stop();
    delete ZEBSDKController::instance().data();
    DeviceSdk::setInstance(nullptr);
    m_sdk->shutdown();
}

void TestCameraViewRecord::recordingFromTheCell_data()
{
    QTest::addColumn<bool>("timeLimit");
    QTest::newRow("stopped by the user at the stop icon") << false;
    QTest::newRow("stopped by the indicator's time limit") << true;
}

void TestCameraViewRecord::recordingFromTheCell()
{
    QFETCH(bool, timeLimit);
    ZEBConfig::instance()->setStopReason(ZEBConfig::StopByPageChange);
    // The whole 90 s of the indicator in three seconds: enough video for key frames and a length.
    ZEBRecordButtonV2::setCountdownMsForTest(timeLimit ? 3000 : 0);

    QWidget home;
    home.resize(640, 400);
    auto* indicator = new ZEBRecordButtonV2(&home);
    auto* cell = new ZEBComCameraView_V2(1, 0, QString(), false, &home);
    cell->setGeometry(0, 40, 640, 360);
    connect(indicator, &ZEBRecordButtonV2::snStop, cell, &ZEBComCameraView_V2::slCallStopRecord);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    // Enlarged as single live, the cell keeps the channel it opened.
    cell->setIsSingleLive(true);
    cell->setSerial(QStringLiteral("CAM-DEVICE"));
    QTRY_VERIFY(cell->status() == ZEBComCameraView_V2::Streaming);
    QPointer<ZEBCamProcessV2> process = cell->process();
    QTRY_VERIFY(process->streamRect()->framesPresented() > 0);

    QSignalSpy failed(process.data(), &ZEBCamProcessV2::snRecordFail);
    QJsonObject json;
    connect(process.data(), &ZEBCamProcessV2::snRecordFinished, this, [&json](QJsonObject j) { json = j; });
    indicator->start();
    cell->slCallStartRecord();
    QVERIFY(cell->isRecording());
    QVERIFY(!cell->liveBar()->isVisible());
    QTRY_VERIFY(process->recordStarted());
    const QString started = process->recordJson().value("path").toString();
    QCOMPARE(started, QStringLiteral("{%1}/Record").arg(QStandardPaths::displayName(QStandardPaths::AppDataLocation)));
    if (!timeLimit) {
        // A few seconds of video, so that the recording holds key frames and its length can be probed.
        QTest::qWait(2500);
        QTest::mousePress(indicator, Qt::LeftButton, Qt::NoModifier, indicator->stopIcon()->geometry().center());
    }
    QTRY_VERIFY(!json.isEmpty() || !failed.isEmpty());
    QVERIFY(failed.isEmpty());
    QVERIFY(!indicator->isRunning());
    QTRY_VERIFY(!cell->isRecording());

    const QString mp4 = expandStoredPath(json.value("path").toString(), json.value("file").toString()) + ".mp4";
    QVERIFY2(QFile::exists(mp4), qPrintable(mp4));
    QVERIFY(MediaFixtures::probe(mp4, "format=duration").toDouble() > 1.0);
    const QList<ZEBDBMUserMoment> rows = DbManager::instance()->selectAll(
        {QStringLiteral("SELECT * FROM tbl_user_moment WHERE file = :file AND type = 2"), {{":file", json.value("file")}}});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().serial(), QStringLiteral("CAM-DEVICE"));

    // The toast shows the recording's thumbnail under its play icon.
    ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
    QTRY_COMPARE(toast->title(), QStringLiteral("Khoảnh khắc đã được ghi lại"));
    auto* thumbnail = toast->findChild<ZEBRecordThumnail*>();
    QVERIFY(thumbnail);
    QCOMPARE(thumbnail->imagePath(), json.value("thumnail").toString());
    QCOMPARE(rows.first().thumnails(), thumbnail->imagePath());
    // The process belongs to a living cell: it stays and keeps playing.
    QVERIFY(process);
    QCOMPARE(cell->process(), process.data());
}

EKLV_TEST_MAIN(TestCameraViewRecord)
#include "tst_cameraviewrecord.moc"

// Cameras opened end to end: the local service's REST and WebSocket on 127.0.0.1, the simulated device
// SDK playing a clip, and the FFmpeg relay player playing the service's relay stream, each into the
// process's own stream widget.
#include "CamProcessFixture.h"
#include "DbManager.h"
#include "LiveRoads.h"
#include "MediaFixtures.h"
#include "ZEBConfig.h"
#include "ZEBDBMUserMoment.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace CamProcessFixture;

namespace {
const QJsonObject kAccount{{"user", "admin"}, {"password", "cam-pass"}};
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

private:
    std::unique_ptr<ZEBCamProcessV2> open(const QString& serial);

    QTemporaryDir m_dir;
    Service m_service;
    LiveRoads m_roads;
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
    QVERIFY(m_roads.install(m_dir.filePath("devices.json"), devices));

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
    m_roads.uninstall();
}

std::unique_ptr<ZEBCamProcessV2> TestCamProcessE2E::open(const QString& serial)
{
    auto process = std::make_unique<ZEBCamProcessV2>(WId(0));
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

    QTest::newRow("device, stopped by the user") << "CAM-DEVICE" << false;
    QTest::newRow("relay, stopped at the time limit") << "CAM-LINK" << true;
}

void TestCamProcessE2E::recordingBecomesAMoment()
{
    QFETCH(QString, serial);
    QFETCH(bool, timeOff);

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

    const QString location = m_dir.filePath(QStringLiteral("Record/%1").arg(serial));
    process->slCallStartRecord(location);
    QTRY_VERIFY_WITH_TIMEOUT(process->recordStarted(), EklvTest::kWaitMs);
    // A few seconds of video, so that the recording holds key frames and its length can be probed.
    QTest::qWait(2500);
    process->slCallStopRecord(timeOff);
    QTRY_VERIFY_WITH_TIMEOUT(!saved.isEmpty() || !failed.isEmpty(), EklvTest::kWaitMs);
    QVERIFY(failed.isEmpty());
    QVERIFY(!json.isEmpty());

    const QString mp4 = expandStoredPath(json.value("path").toString(), json.value("file").toString()) + ".mp4";
    QVERIFY2(QFile::exists(mp4), qPrintable(mp4));
    QVERIFY(MediaFixtures::probe(mp4, "format=duration").toDouble() > 1.0);
    QCOMPARE(saved.first().first().toString(), json.value("thumnail").toString());

    const QList<ZEBDBMUserMoment> rows = DbManager::instance()->selectAll(
        {QStringLiteral("SELECT * FROM tbl_user_moment WHERE serial = :serial AND type = 2"), {{":serial", serial}}});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().file(), json.value("file").toString());
    QCOMPARE(rows.first().user(), SocketService::kPhone);
    QCOMPARE(rows.first().end_time(), json.value("endTime").toString().toLongLong());
    QTRY_VERIFY_WITH_TIMEOUT(!process, EklvTest::kWaitMs);
}

EKLV_TEST_MAIN(TestCamProcessE2E)
#include "tst_camprocesse2e.moc"

// The on-camera player's rules against the scripted device SDK: end positions, a file of no length,
// rewind near the start, one jump per forward, pause and resume, speed, and a lost device.
#include "EklvTest.h"
#include "DbManager.h"
#include "ZEBComFullRecordError.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBComSDKPlayerControl.h"
#include "ZEBFullRecord.h"
#include "ZEBFullRecordTimings.h"
#include "devicesdk/ScriptedDeviceSdk.h"
#include "media/VideoFrameWidget.h"

#include <QSignalSpy>
#include <QSlider>

#include <memory>

namespace {
// Used both as the screen's stored login and as the argument of startPlay(); what matters is that
// it differs from -1, which means no login.
constexpr long kLogin = 77;

// Copies the time down to whole seconds; milliseconds are dropped.
SdkTime sdkTime(const QDateTime& t)
{
    SdkTime out;
    out.year = t.date().year();
    out.month = t.date().month();
    out.day = t.date().day();
    out.hour = t.time().hour();
    out.minute = t.time().minute();
    out.second = t.time().second();
    return out;
}

// A file's length is the distance from its begin to its end: fileOf(20) runs from 10:00:00 to
// 10:00:20, and fileOf(0) begins and ends at the same moment. The fixed start keeps the tests
// independent of the clock.
H264_DVR_FILE_DATA fileOf(int seconds)
{
    H264_DVR_FILE_DATA file;
    // qstrncpy() ends the text with a zero within the given size, so a longer name would be cut
    // and not overflow the field.
    qstrncpy(file.fileName, "rec.h264", sizeof(file.fileName));
    const QDateTime begin(QDate(2026, 3, 1), QTime(10, 0));
    file.begin = sdkTime(begin);
    file.end = sdkTime(begin.addSecs(seconds));
    return file;
}
} // namespace

class TestSdkPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        // A short interval lets the QTRY checks below see several position ticks without a long
        // wait.
        timings().sdkPositionMs = 10;
        // QSignalSpy can only record the status argument if its type is registered.
        qRegisterMetaType<QMediaPlayer::MediaStatus>();
    }
    void init()
    {
        // The scripted SDK and the login are in place before the player is built, and each test
        // gets a new SDK with an empty call list.
        m_sdk = std::make_shared<ScriptedDeviceSdk>();
        DeviceSdk::setInstance(m_sdk);
        ZEBFullRecord::deviceLoginId() = kLogin;
        m_player = std::make_unique<ZEBComSDKPlayer>();
        m_player->resize(640, 480);
        m_player->show();
    }
    void cleanup()
    {
        // The player goes first, while the SDK instance is still set, so it is never left running
        // without one.
        m_player.reset();
        DeviceSdk::setInstance(nullptr);
        ZEBFullRecord::deviceLoginId() = -1;
    }

    void controlBarIsTheOnCameraBar()
    {
        // The cast gives null for any other kind of control bar, which fails the check.
        QVERIFY(qobject_cast<ZEBComSDKPlayerControl*>(m_player->control()));
        QCOMPARE(m_player->control()->parentWidget(), m_player.get());
    }

    void endPositions_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<qint64>("end");
        // Short files end at 94 % of their length: 20000 ms gives 18800. The two-minute file keeps
        // its full 120000 ms, and the five-minute one loses 1000 ms and ends at 299000.
        QTest::newRow("20 s ends at 94 %") << 20 << qint64(18800);
        QTest::newRow("30 s ends at 94 %") << 30 << qint64(28200);
        QTest::newRow("2 min ends at its end") << 120 << qint64(120000);
        QTest::newRow("5 min ends a second early") << 300 << qint64(299000);
        QTest::newRow("no length") << 0 << qint64(0);
    }
    void endPositions()
    {
        QFETCH(int, seconds);
        QFETCH(qint64, end);
        QCOMPARE(ZEBComSDKPlayer::endPositionFor(seconds * 1000), end);
    }

    // A 20-second file: the list moves on once the position reaches 17800 ms, not before.
    void endOfFileMovesOn()
    {
        QSignalSpy status(m_player.get(), &ZEBComSDKPlayer::onPlayStatusChanged);
        m_player->setRecord(QStringLiteral("CAM"), fileOf(20));
        // 0.875 is exact in a float, so 20000 ms gives 17500 with no rounding, just below the
        // 17800 limit.
        m_sdk->setPosition(0.875f); // 17500 ms
        m_player->startPlay(3, kLogin);
        QVERIFY(m_player->playHandle() > 0);
        // The handle is also listed in a static table under the first argument of startPlay(),
        // here 3.
        QCOMPARE(ZEBComSDKPlayer::playHandles().value(3), m_player->playHandle());
        QVERIFY(m_sdk->calls().contains(QStringLiteral("playFile %1 rec.h264 %2")
                                            .arg(kLogin)
                                            .arg(m_player->videoWidget()->videoWindowId())));
        // At least two position reads must have passed before the zero count below says anything
        // about not moving on too early.
        QTRY_VERIFY(m_sdk->callCount(QStringLiteral("playPosition")) >= 2);
        QCOMPARE(status.count(), 0);
        QCOMPARE(m_player->control()->slider()->value(), 17500);
        // Also exact in a float: 20000 ms times 0.890625 is 17812.5, just past 17800, which is
        // 1000 ms before the end position of 18800.
        m_sdk->setPosition(0.890625f); // 17812 ms
        QTRY_COMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).value<QMediaPlayer::MediaStatus>(), QMediaPlayer::EndOfMedia);
        // The slider is put on the end position, not left at the 17812 last reported.
        QCOMPARE(m_player->control()->slider()->value(), 18800);
    }

    // A file of no length never divides: positions and seeks stay at 0.
    void fileOfNoLength()
    {
        QCOMPARE(ZEBComSDKPlayer::positionFor(0.5, 0), qint64(0));
        QCOMPARE(ZEBComSDKPlayer::fractionFor(1000, 0), 0.0);
        // Out-of-range input is limited as well: twice a 1000 ms file stays at 1000, and a
        // negative position becomes fraction 0.
        QCOMPARE(ZEBComSDKPlayer::positionFor(2.0, 1000), qint64(1000));
        QCOMPARE(ZEBComSDKPlayer::fractionFor(-5, 1000), 0.0);
        m_player->setRecord(QStringLiteral("CAM"), fileOf(0));
        m_sdk->setPosition(0.5f);
        m_player->startPlay(0, kLogin);
        QVERIFY(m_player->playHandle() > 0);
        QCOMPARE(m_player->duration(), qint64(0));
        m_player->seekTo(1000);
        // The requested 1000 ms turns into fraction 0, since there is no length to divide by.
        QVERIFY(m_sdk->calls().contains(QStringLiteral("seekPosition %1 0").arg(m_player->playHandle())));
        // Both steps work from the length too, so they are run here to show that zero is handled.
        m_player->forward();
        m_player->rewind();
        QTRY_VERIFY(m_sdk->callCount(QStringLiteral("playPosition")) >= 1);
        // The device reports half way, yet half of nothing is still 0.
        QCOMPARE(m_player->position(), qint64(0));
    }

    void rewindNearStartSeeksToZero()
    {
        m_player->setRecord(QStringLiteral("CAM"), fileOf(600));
        m_player->startPlay(0, kLogin);
        const long h = m_player->playHandle();
        // 0.015 of 600 s is 9 s, and 5 s back leaves 4 s. That is 4 / 600, about 0.0067 and so
        // under 0.01, which is sent as 0 and not as a tiny fraction.
        m_sdk->setPosition(0.015f); // 9 s in: 5 s back is within 1 % of the start
        m_player->rewind();
        QVERIFY(m_sdk->calls().contains(QStringLiteral("seekPosition %1 0").arg(h)));
        QCOMPARE(double(m_sdk->playPosition(h)), 0.0);
    }

    void forwardTwiceJumpsOnce()
    {
        m_player->setRecord(QStringLiteral("CAM"), fileOf(300));
        m_player->startPlay(0, kLogin);
        m_player->pause();
        m_sdk->setPosition(0.25f);
        m_player->forward();
        // The first jump moved the scripted position, so it is put back to look like a device that
        // has not yet followed. The second forward would then aim at the same place again and must
        // be dropped.
        m_sdk->setPosition(0.25f); // the device has not moved yet
        m_player->forward();
        QCOMPARE(m_sdk->callCount(QStringLiteral("seekPosition")), 1);
        // Still the value set by hand, which shows that no second seek reached the device.
        QCOMPARE(double(m_sdk->playPosition(m_player->playHandle())), 0.25);
    }

    void pauseKeepsHandle()
    {
        m_player->setRecord(QStringLiteral("CAM"), fileOf(60));
        m_player->startPlay(0, kLogin);
        const long h = m_player->playHandle();
        m_player->togglePlay();
        QVERIFY(!m_player->isPlayingFile());
        m_player->togglePlay();
        QVERIFY(m_player->isPlayingFile());
        QCOMPARE(m_player->playHandle(), h);
        // Resuming must go on with the open file: a second playFile would give a new handle and
        // start from the beginning.
        QCOMPARE(m_sdk->callCount(QStringLiteral("playFile")), 1);
        QVERIFY(m_sdk->calls().contains(QStringLiteral("playControl %1 0 0").arg(h)));
        QVERIFY(m_sdk->calls().contains(QStringLiteral("playControl %1 1 0").arg(h)));
    }

    void slowSpeedStartsSlow()
    {
        // Set while there is no handle yet, so startPlay() has to send the speed itself once the
        // file is open.
        m_player->setSpeed(ZEBPlayerControl::Slow);
        m_player->setRecord(QStringLiteral("CAM"), fileOf(60));
        m_player->startPlay(0, kLogin);
        QVERIFY(m_sdk->calls().contains(QStringLiteral("playControl %1 4 1").arg(m_player->playHandle())));
        m_player->setSpeed(ZEBPlayerControl::Normal);
    }

    // The screen forgets the login when the device disconnects: the next tick shows the offline page.
    void deviceDisconnectShowsOffline()
    {
        QSignalSpy status(m_player.get(), &ZEBComSDKPlayer::onPlayStatusChanged);
        m_player->setRecord(QStringLiteral("CAM"), fileOf(60));
        m_player->startPlay(0, kLogin);
        QVERIFY(!m_player->isOffline());
        // The player is not told anything; it has to notice the changed login by itself on a
        // position tick.
        ZEBFullRecord::deviceLoginId() = -1;
        QTRY_COMPARE(status.count(), 1);
        // InvalidMedia, unlike the EndOfMedia of a finished file, lets the receiver tell a lost
        // device from a file played to its end.
        QCOMPARE(status.at(0).at(0).value<QMediaPlayer::MediaStatus>(), QMediaPlayer::InvalidMedia);
        QVERIFY(m_player->isOffline());
        QVERIFY(m_player->offlinePage()->isVisible());
        QVERIFY(!m_player->videoWidget()->isVisible());
        QVERIFY(!m_player->isPlayingFile());
    }

    void noLoginShowsOffline()
    {
        m_player->setRecord(QStringLiteral("CAM"), fileOf(60));
        // The stored login is still valid here, so the -1 passed in is enough on its own to show
        // the offline page.
        m_player->startPlay(0, -1);
        QVERIFY(m_player->isOffline());
        // The check comes before the SDK is asked to open anything.
        QCOMPARE(m_sdk->callCount(QStringLiteral("playFile")), 0);
    }

private:
    std::shared_ptr<ScriptedDeviceSdk> m_sdk;
    std::unique_ptr<ZEBComSDKPlayer> m_player;
};

EKLV_TEST_MAIN(TestSdkPlayer)
#include "tst_sdkplayer.moc"

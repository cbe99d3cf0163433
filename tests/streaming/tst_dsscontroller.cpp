/*
 * Drives the relay controller against a scripted player: a test calls the controller's slots,
 * answers for the player with the fire calls and watches the signals that come out. Most tests
 * begin with streaming(), which brings a controller to a running stream. The player and the window
 * are new for each test, while the timings, the clock and the list of busy windows are shared by
 * all controllers. For that reason cleanup() waits until no window is busy before it drops the
 * window and the player. Time comes in two kinds: g_now moves when a test sets it and gives exact
 * timestamps, while timeouts and delays run in real time.
 */
#include "EklvTest.h"

#include "ZEBApiSession.h"
#include "ZEBConfig.h"
#include "ZEBDSSController.h"
#include "ZEBRecordConverter.h"
#include "media/VideoFrameWidget.h"
#include "relayplayer/ScriptedRelayPlayer.h"

#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace {
// Milliseconds, read by the controllers through clock(). It stands still until a test moves it.
// Atomic, because controllers are also called from a worker thread here.
std::atomic<qint64> g_now{1700000000000};
}

class TestDssController : public QObject
{
    Q_OBJECT
private:
    // New for each test, so call counts start at zero and can be compared with plain numbers.
    std::unique_ptr<ScriptedRelayPlayer> m_fake;
    std::unique_ptr<VideoFrameWidget> m_window;
    QTemporaryDir m_dir;

    long winId() const { return long(m_window->videoWindowId()); }

    // A controller on the test window whose stream is ok.
    std::unique_ptr<ZEBDSSController> streaming(int frameRate = 25)
    {
        auto c = std::make_unique<ZEBDSSController>(winId());
        c->setUrl("https://relay.example/live/abc");
        c->setSerial("CAM001");
        // Has to be connected before the stream can become ok, or the signal would be missed.
        QSignalSpy ok(c.get(), &ZEBDSSController::snDSSStreamOk);
        c->slDssPlay();
        const int handle = m_fake->lastHandle();
        // The handle is known as soon as slDssPlay() returns, but playing may begin later; an
        // answer fired before that would have no stream to belong to.
        if (!QTest::qWaitFor([&] { return m_fake->isPlaying(handle); }, EklvTest::kWaitMs))
            return nullptr;
        m_fake->fireStreamOk(handle, frameRate);
        // wait() looks for a signal that comes after it is called. This works because the
        // controller passes the player's answer on through the event loop and not inside
        // fireStreamOk().
        if (!ok.wait(EklvTest::kWaitMs))
            return nullptr;
        return c;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        auto& t = ZEBDSSController::timings();
        // The waits in the tests below are chosen to fit these values: 150 ms is still inside the
        // busy time of 400 ms, and 900 ms is past two of them. Change them together.
        t.busyReleaseMs = 400;
        t.busyPollMs = 50;
        t.captureTimeoutMs = 300;
        // From here on timestamps and latencies come from g_now, so they can be compared exactly.
        ZEBDSSController::clock() = [] { return g_now.load(); };
    }

    void init()
    {
        m_fake = std::make_unique<ScriptedRelayPlayer>();
        RelayPlayer::setInstance(m_fake.get());
        m_window = std::make_unique<VideoFrameWidget>();
        m_window->resize(320, 180);
        m_window->show();
    }

    void cleanup()
    {
        // Let busy windows from this test pass before the next one.
        QTRY_VERIFY(ZEBDSSController::busyWindowIds().isEmpty());
        // Dropped after the wait above, so that a new window that gets the same id is not taken
        // for a busy one.
        m_window.reset();
        // Unregistered first; the registered pointer would otherwise point to a deleted player.
        RelayPlayer::setInstance(nullptr);
        m_fake.reset();
        // The converter's programs are shared, so the ones a test has put in are cleared for the
        // next.
        ZEBRecordConverter::setPrograms(QString(), QString());
    }

    void playNeedsAWindowAndALink_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("url");
        QTest::newRow("window gone") << false << "https://relay.example/x";
        QTest::newRow("empty link") << true << "";
    }
    void playNeedsAWindowAndALink()
    {
        QFETCH(bool, window);
        QFETCH(QString, url);
        // An id that is expected to belong to no window; the last check of the test confirms that
        // the controller sees it as gone.
        ZEBDSSController c(window ? winId() : 0x7fff0001);
        c.setUrl(url);
        QSignalSpy fail(&c, &ZEBDSSController::snDSSStreamFail);
        c.slDssPlay();
        // Both refusals are reported inside slDssPlay(), before any event is handled.
        QCOMPARE(fail.count(), 1);
        // Gives a play call that was wrongly put off the time to show up.
        QTest::qWait(100);
        QCOMPARE(m_fake->count("playUrl"), 0);
        QCOMPARE(c.slIsWinIdAlive(), window);
    }

    void playsWithCopiesOnItsOwnThread()
    {
        auto c = streaming(20);
        QVERIFY(c);
        QCOMPARE(c->frameRate(), 20);
        QVERIFY(c->isStreamOk());
        // The log is copied once, so that begin() and end() below belong to the same list.
        const auto calls = m_fake->calls();
        const auto play = std::find_if(calls.begin(), calls.end(), [](const auto& call) { return call.name == "playUrl"; });
        QVERIFY(play != calls.end());
        QCOMPARE(play->argument, QStringLiteral("https://relay.example/live/abc"));
        QCOMPARE(long(play->window), winId());
    }

    void busyWindowIsWaitedFor()
    {
        {
            // Made and deleted at once. Even a controller that never played leaves its window
            // busy, since its player handle was destroyed.
            ZEBDSSController first(winId());
        }
        QCOMPARE(ZEBDSSController::busyWindowIds(), QList<long>({winId()}));
        QCOMPARE(m_fake->count("destroy"), 1);

        ZEBDSSController second(winId());
        second.setUrl("https://relay.example/live/abc");
        // Started before slDssPlay(), so the time measured covers the whole wait for the window.
        QElapsedTimer clock;
        clock.start();
        second.slDssPlay();
        QTest::qWait(150);
        // Only this thread releases the window: while it is still busy, nothing has played. (A loaded
        // machine may have stretched the wait past the release.)
        if (ZEBDSSController::busyWindowIds().contains(winId()))
            QCOMPARE(m_fake->count("playUrl"), 0);
        QTRY_COMPARE(m_fake->count("playUrl"), 1);
        // The window is released 400 ms after the first controller's end, which was slightly
        // before the clock started. The bound of 300 ms leaves room for that and for timer
        // tolerance.
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY(ZEBDSSController::busyWindowIds().isEmpty());
    }

    void controllerDeletedWhileWaitingNeverPlays()
    {
        {
            ZEBDSSController first(winId());
        }
        {
            ZEBDSSController waiting(winId());
            waiting.setUrl("https://relay.example/live/abc");
            waiting.slDssPlay();
            // Well inside the 400 ms of the first controller, so the second is deleted while it
            // still waits. Its own release then comes about 500 ms after the first one's start.
            QTest::qWait(100);
        }
        QTest::qWait(900);   // both release timers have fired
        QCOMPARE(m_fake->count("playUrl"), 0);
    }

    // The same answer of the player means two things: before "stream ok" it is a failed start,
    // after it a lost connection. The test fires it in both states on one handle and checks that
    // just one of the two signals grows each time.
    void failBeforeAndDisconnectAfterStreamOk()
    {
        ZEBDSSController c(winId());
        c.setUrl("https://relay.example/live/abc");
        QSignalSpy fail(&c, &ZEBDSSController::snDSSStreamFail);
        QSignalSpy disconnected(&c, &ZEBDSSController::snDSSDisconnected);
        QSignalSpy ok(&c, &ZEBDSSController::snDSSStreamOk);
        c.slDssPlay();
        const int handle = m_fake->lastHandle();
        QTRY_VERIFY(m_fake->isPlaying(handle));

        QVERIFY(m_fake->fireFailed(handle));
        QTRY_COMPARE(fail.count(), 1);
        QCOMPARE(disconnected.count(), 0);

        // A failure does not close the handle for good: a later "stream ok" on it is accepted.
        QVERIFY(m_fake->fireStreamOk(handle, 15));
        QTRY_COMPARE(ok.count(), 1);
        QVERIFY(m_fake->fireFailed(handle));
        QTRY_COMPARE(disconnected.count(), 1);
        QCOMPARE(fail.count(), 1);
        QVERIFY(!c.isStreamOk());

        // The flag was cleared: the next failure is a failure again.
        QVERIFY(m_fake->fireFailed(handle));
        QTRY_COMPARE(fail.count(), 2);
        QCOMPARE(disconnected.count(), 1);
    }

    // Thumbnail locations come in the Windows form (".\user\..."); the files are written with "/", as the
    // device SDK controller writes them.
    void captureSavesAJpegAndRemovesTheBmp_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << m_dir.filePath("cap/one") << m_dir.filePath("cap/one");
        QTest::newRow("windows form") << QStringLiteral(".\\user\\0901234567\\thumnails\\CAM001_1")
                                      << QStringLiteral("./user/0901234567/thumnails/CAM001_1");
    }
    // Follows one capture through its files: the player writes a .bmp, and after its answer the
    // controller turns that into a .jpg, reports the .jpg and deletes the .bmp.
    void captureSavesAJpegAndRemovesTheBmp()
    {
        QFETCH(QString, location);
        QFETCH(QString, written);
        auto c = streaming();
        QVERIFY(c);
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(qRgb(200, 10, 10));
        m_fake->setSnapshotImage(image);
        QSignalSpy success(c.get(), &ZEBDSSController::snDSSCaptureSuccess);
        c->slDssCapture(location);
        c->slDssCapture(location);   // pending: does nothing
        QCOMPARE(m_fake->count("snapshotStart"), 1);
        QCOMPARE(m_fake->calls().last().argument, written + ".bmp");
        // The scripted player writes the picture at the request, so the file is there before the
        // answer that allows it to be converted.
        QVERIFY(QFile::exists(written + ".bmp"));
        QVERIFY(m_fake->fireCaptureDone(m_fake->lastHandle()));
        // Awaited, not checked at once, because the conversion follows the answer later.
        QTRY_COMPARE(success.count(), 1);
        QCOMPARE(success.first().first().toString(), written + ".jpg");
        QCOMPARE(QImage(written + ".jpg").size(), QSize(64, 36));
        QVERIFY(!QFile::exists(written + ".bmp"));
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter("\\").size(), 0);
    }

    void lateCaptureCallbackIsIgnored()
    {
        auto c = streaming();
        QVERIFY(c);
        QSignalSpy success(c.get(), &ZEBDSSController::snDSSCaptureSuccess);
        QSignalSpy fail(c.get(), &ZEBDSSController::snDSSCaptureFail);
        // Left without an answer, so the capture times out after 300 ms and reports its one
        // failure.
        c->slDssCapture(m_dir.filePath("cap/late"));
        QTRY_COMPARE(fail.count(), 1);
        QVERIFY(!c->isCapturePending());
        // The player still delivers the answer, so it is the controller that has to drop it. With
        // the capture no longer pending, neither signal may follow.
        QVERIFY(m_fake->fireCaptureDone(m_fake->lastHandle()));
        QTest::qWait(200);
        QCOMPARE(fail.count(), 1);
        QCOMPARE(success.count(), 0);
    }

    // The controller was never told to play. The failure comes at once, and the player is not
    // asked.
    void captureWhileNotStreamingFails()
    {
        ZEBDSSController c(winId());
        QSignalSpy fail(&c, &ZEBDSSController::snDSSCaptureFail);
        c.slDssCapture(m_dir.filePath("cap/none"));
        QCOMPARE(fail.count(), 1);
        QCOMPARE(m_fake->count("snapshotStart"), 0);
    }

    void recordStartRules()
    {
        ZEBDSSController idle(winId());
        QSignalSpy idleFail(&idle, &ZEBDSSController::snDSSStartRecordFail);
        idle.slDssRecordStart(m_dir.filePath("rec/idle"));
        QCOMPARE(idleFail.count(), 1);
        QCOMPARE(m_fake->count("recordStart"), 0);

        auto c = streaming();
        QVERIFY(c);
        QSignalSpy started(c.get(), &ZEBDSSController::snDSSStartRecordOk);
        QSignalSpy fail(c.get(), &ZEBDSSController::snDSSStartRecordFail);
        // The time of the request. The answer below comes 800 ms later by this clock, and that
        // difference is the start latency.
        g_now = 1700000000000;
        ZEBApiSession::instance()->setLicense("LIC-7");
        ZEBConfig::instance()->setCurrentPlaceId("PLACE-3");
        ZEBConfig::instance()->setUserPhone("0901234567");
        const QString location = m_dir.filePath("rec/sub/CAM001_1");
        c->slDssRecordStart(location);
        QCOMPARE(m_fake->count("recordStart"), 1);
        QCOMPARE(m_fake->calls().last().argument, location + ".h264");
        // The folder did not exist: the start has to create it, or the player would have nowhere
        // to write.
        QVERIFY(QDir(m_dir.filePath("rec/sub")).exists());
        c->slDssRecordStart(location);   // already recording
        // The second start is refused with a failure signal, and the first recording goes on to
        // its confirmation below.
        QCOMPARE(fail.count(), 1);

        ZEBApiSession::instance()->setLicense("LIC-OTHER");
        ZEBConfig::instance()->setCurrentPlaceId("PLACE-OTHER");
        // License and place were changed just above and must not appear in the result, while
        // sttTime and createTime must show this later moment: the recording begins when the player
        // answers.
        g_now = 1700000000800;
        QVERIFY(m_fake->fireRecordStarted(m_fake->lastHandle()));
        QTRY_COMPARE(started.count(), 1);
        const QJsonObject json = started.first().first().toJsonObject();
        QVERIFY(!json.contains("streamMode"));
        // Taken when the start was requested, not when the player answered.
        QCOMPARE(json["att_license"].toString(), QStringLiteral("LIC-7"));
        QCOMPARE(json["att_place_id"].toString(), QStringLiteral("PLACE-3"));
        QCOMPARE(json["userPhone"].toString(), QStringLiteral("0901234567"));
        QCOMPARE(json["path"].toString(), m_dir.filePath("rec/sub"));
        QCOMPARE(json["file"].toString(), QStringLiteral("CAM001_1"));
        QCOMPARE(json["sttTime"].toString(), QStringLiteral("1700000000800"));
        QCOMPARE(json["createTime"].toString(), QStringLiteral("1700000000800"));
        QCOMPARE(c->startLatencyMs(), qint64(800));
    }

    // The stop is put off by the start latency, but by no more than the recording's length. The
    // smaller value wins: 2000 of 2000 and 5000, 1500 of 60000 and 1500, 0 of 4000 and 0.
    void recordStopDelay_data()
    {
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<qint64>("latencyMs");
        QTest::addColumn<qint64>("delayMs");
        QTest::newRow("stopped after 2 s, latency 5 s") << qint64(2000) << qint64(5000) << qint64(2000);
        QTest::newRow("stopped after 60 s, latency 1.5 s") << qint64(60000) << qint64(1500) << qint64(1500);
        QTest::newRow("no start seen") << qint64(4000) << qint64(0) << qint64(0);
    }
    void recordStopDelay()
    {
        QFETCH(qint64, lengthMs);
        QFETCH(qint64, latencyMs);
        QFETCH(qint64, delayMs);
        // Checks the formula alone first; the rest of the test shows that a real stop uses it.
        QCOMPARE(ZEBDSSController::stopDelayMs(lengthMs, latencyMs), delayMs);

        auto c = streaming();
        QVERIFY(c);
        m_fake->setRecordBytes(6000);
        QSignalSpy started(c.get(), &ZEBDSSController::snDSSStartRecordOk);
        const qint64 t0 = 1700000100000;
        g_now = t0;
        c->slDssRecordStart(m_dir.filePath("rec/delay"));
        // Made by hand for the row without a confirmed start, where no signal delivers one.
        QJsonObject json{{"path", m_dir.filePath("rec")}, {"file", "delay"}};
        // In the first row the answer comes at t0 + 5000 but the stop is stamped t0 + 2000. The
        // delay of 2000 therefore counts the length from the request, not from the answer.
        if (latencyMs > 0) {
            g_now = t0 + latencyMs;
            QVERIFY(m_fake->fireRecordStarted(m_fake->lastHandle()));
            QTRY_COMPARE(started.count(), 1);
            json = started.first().first().toJsonObject();
        }
        // Asked from a worker thread, as the camera process does.
        std::thread([&] { c->slDssRecordStop(json, t0 + lengthMs, false); }).join();
        // The stop was asked for on another thread, so its delay may be worked out after join()
        // has returned.
        QTRY_COMPARE(c->lastStopDelayMs(), delayMs);
        // Delays of 1.5 and 2 seconds are not sat through: 300 ms without a stop call shows that
        // it is being held back.
        if (delayMs >= 1000) {
            QTest::qWait(300);
            QCOMPARE(m_fake->count("recordStop"), 0);   // not yet
        } else {
            QTRY_COMPARE(m_fake->count("recordStop"), 1);
        }
    }

    void delayedStopConvertsOffTheGuiThreadAndKeepsTheRawFile()
    {
        auto c = streaming(25);
        QVERIFY(c);
        m_fake->setRecordBytes(6000);   // not H.264: ffmpeg fails on it, the raw file is kept
        // Programs that end with an error at once, so the conversion fails whatever the file
        // holds.
        ZEBRecordConverter::setPrograms("/bin/false", "/bin/false");
        QSignalSpy started(c.get(), &ZEBDSSController::snDSSStartRecordOk);
        QSignalSpy stopped(c.get(), &ZEBDSSController::snDSSStopRecordOk);
        QSignalSpy stopFail(c.get(), &ZEBDSSController::snDSSStopRecordFail);
        const qint64 t0 = 1700000200000;
        g_now = t0;
        c->slDssRecordStart(m_dir.filePath("rec/kept"));
        // A latency of 150 ms against a length of 20 seconds: the smaller one, 150 ms, becomes the
        // delay.
        g_now = t0 + 150;
        QVERIFY(m_fake->fireRecordStarted(m_fake->lastHandle()));
        QTRY_COMPARE(started.count(), 1);
        QElapsedTimer clock;
        clock.start();
        c->slDssRecordStop(started.first().first().toJsonObject(), t0 + 20000, false);
        QTRY_COMPARE(m_fake->count("recordStop"), 1);
        // The delay is 150 ms; 10 ms are allowed for timer tolerance.
        QVERIFY(clock.elapsed() >= 140);
        QVERIFY(!c->isRecording());
        QTRY_COMPARE(stopped.count(), 1);
        // A failed conversion is still a successful stop: the recording exists as its raw file,
        // which is why .h264 remains and .mp4 does not.
        QCOMPARE(stopFail.count(), 0);
        const QJsonObject json = stopped.first().first().toJsonObject();
        // The stop returns the start's JSON with these two added.
        QVERIFY(json.contains("endTime"));
        QVERIFY(json.contains("lastMod"));
        QCOMPARE(json["file"].toString(), QStringLiteral("kept"));
        QVERIFY(QFile::exists(m_dir.filePath("rec/kept.h264")));
        QVERIFY(!QFile::exists(m_dir.filePath("rec/kept.mp4")));
    }

    void conversionNeverBlocksTheGuiThread()
    {
        const QString slow = m_dir.filePath("slow-ffmpeg");
        QFile script(slow);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nsleep 1\nexit 1\n");
        // Closed before it is run: a system may refuse to execute a file that is still open for
        // writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ZEBRecordConverter::setPrograms("/bin/false", slow);

        auto c = streaming();
        QVERIFY(c);
        m_fake->setRecordBytes(6000);
        QSignalSpy stopped(c.get(), &ZEBDSSController::snDSSStopRecordOk);
        c->slDssRecordStart(m_dir.filePath("rec/slow"));
        // The start was never confirmed, so there is no latency and the stop is not put off; the
        // time measured below is the conversion's.
        c->slDssRecordStop(QJsonObject{{"path", m_dir.filePath("rec")}, {"file", "slow"}}, g_now.load(), false);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(20);
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE(stopped.count(), 1);
        // Shows that the slow script really ran. Without this, a conversion that was skipped would
        // pass as one that does not block.
        QVERIFY(clock.elapsed() >= 900);
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));   // the event loop kept running
    }

    // The stop looks for the raw file first. Without it the stop fails, the player is not called
    // and the controller still counts as recording.
    void stopWithoutRawFileFailsAndStopsNothing()
    {
        auto c = streaming();
        QVERIFY(c);
        QSignalSpy fail(c.get(), &ZEBDSSController::snDSSStopRecordFail);
        c->slDssRecordStart(m_dir.filePath("rec/missing"));   // the fake writes no file
        c->slDssRecordStop(QJsonObject{{"path", m_dir.filePath("rec")}, {"file", "missing"}}, g_now.load(), false);
        QTRY_COMPARE(fail.count(), 1);
        QCOMPARE(m_fake->count("recordStop"), 0);
        QVERIFY(c->isRecording());
    }

    void noCallbackAfterDestroy()
    {
        auto c = streaming();
        QVERIFY(c);
        // Taken while the controller lives, to fire at the same handle after its end.
        const int handle = m_fake->lastHandle();
        c.reset();
        // False means that the player no longer has anyone to call for this handle: the destructor
        // has taken the controller out, so a late answer cannot reach a deleted object.
        QVERIFY(!m_fake->fireFailed(handle));
        QVERIFY(!m_fake->fireCaptureDone(handle));
    }
};

EKLV_TEST_MAIN(TestDssController)
#include "tst_dsscontroller.moc"

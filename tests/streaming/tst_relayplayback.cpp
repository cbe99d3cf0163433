/*
 * Plays generated clips from an in-process HTTP server on loopback and checks both the
 * controller's signals and what the window presents. The media, server thread and installed player
 * are set up once and shared by the whole run, while init() and cleanup() give each test a window
 * of its own. A test starts a link with play(), attaches its spies to the returned controller and
 * then waits, so it relies on the outcome being signalled after play() has returned.
 */
#include "EklvTest.h"

#include "MediaFixtures.h"
#include "RelayPlaybackFixture.h"
#include "ZEBFakePatience.h"
#include "ZEBRecordFile.h"

#include <httplib.h>

#include <QTemporaryDir>

#include <memory>
#include <thread>

// The relay player for real: FFmpeg over HTTP from a local server, frames into a widget through the
// window registry, snapshot, a recording converted by the real ffmpeg.
class TestRelayPlayback : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    httplib::Server m_server;
    std::thread m_serverThread;
    // Stays 0 until initTestCase() has bound the server, so url() gives usable links only after
    // that.
    int m_port = 0;
    RelayPlaybackFixture m_relay;

    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    VideoFrameWidget* window() const { return m_relay.window(); }
    // The caller owns the controller; letting go of it ends the playback.
    std::unique_ptr<ZEBDSSController> play(const QString& link) const { return m_relay.play(link); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // No pictures out of their order, as cameras send them: a raw recording keeps their times.
        QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("media/clip.ts"), 15.0, QStringLiteral("640x360"), 25, 25, false)
                     .isEmpty());
        QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("media/hls/index.m3u8"), 3.0).isEmpty());
        // A remote playlist whose segments are local files.
        QFile evil(m_dir.filePath("media/evil.m3u8"));
        QVERIFY(evil.open(QIODevice::WriteOnly));
        // The segments name a clip that plays when fetched over HTTP, so a failure of this link
        // cannot come from broken media.
        evil.write(QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\nfile://%1\n"
                                  "#EXTINF:1.0,\nfile://%1\n#EXT-X-ENDLIST\n")
                       .arg(m_dir.filePath("media/clip.ts"))
                       .toUtf8());
        evil.close();

        // Mounting fails for a directory that does not exist, so the clips, which create it, are
        // made first.
        QVERIFY(m_server.set_mount_point("/media", m_dir.filePath("media").toStdString()));
        ZEBFakePatience::apply(m_server);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        QVERIFY(m_port > 0);
        // listen_after_bind() blocks until stop() is called, hence a thread of its own. The port
        // is bound before it starts, so url() can use it at once.
        m_serverThread = std::thread([this] { m_server.listen_after_bind(); });

        m_relay.installPlayer();
    }

    void cleanupTestCase()
    {
        m_relay.removePlayer();
        m_server.stop();
        // A setup that failed early never started the thread, and joining it then would throw.
        if (m_serverThread.joinable())
            m_serverThread.join();
    }

    // 400x225 has the 16:9 shape of the 640x360 clip, so a scaled picture fills the window
    // exactly.
    void init() { QVERIFY(m_relay.showWindow(QSize(400, 225))); }

    void cleanup() { QVERIFY(m_relay.closeWindow()); }

    void playsSnapshotsAndRecordsAnHttpStream()
    {
        auto c = play(url("/media/clip.ts"));
        QSignalSpy ok(c.get(), &ZEBDSSController::snDSSStreamOk);
        QSignalSpy fail(c.get(), &ZEBDSSController::snDSSStreamFail);
        QVERIFY(ok.wait(EklvTest::kWaitMs));
        QCOMPARE(c->frameRate(), 25);
        QCOMPARE(fail.count(), 0);

        // The first frame reaches the widget through the registry, already at its size.
        QTRY_VERIFY(window()->framesPresented() > 0);
        // Frames are measured in device pixels: at a ratio of 2 this expects 800x450.
        QCOMPARE(window()->currentFrame().size(), QSize(400, 225) * window()->devicePixelRatioF());
        QVERIFY(VideoWindowRegistry::instance()->stats(window()->videoWindowId()).shown > 0);

        QSignalSpy captured(c.get(), &ZEBDSSController::snDSSCaptureSuccess);
        c->slDssCapture(m_dir.filePath("out/cap/CAM900_snap"));
        QVERIFY(captured.wait(EklvTest::kWaitMs));
        const QString jpg = captured.first().first().toString();
        QCOMPARE(jpg, m_dir.filePath("out/cap/CAM900_snap.jpg"));
        // The snapshot has the stream's size, not that of the scaled frame in the window.
        QCOMPARE(QImage(jpg).size(), QSize(640, 360));
        QVERIFY(!QFile::exists(m_dir.filePath("out/cap/CAM900_snap.bmp")));

        QSignalSpy recordOk(c.get(), &ZEBDSSController::snDSSStartRecordOk);
        QSignalSpy stopOk(c.get(), &ZEBDSSController::snDSSStopRecordOk);
        QSignalSpy stopFail(c.get(), &ZEBDSSController::snDSSStopRecordFail);
        const QString location = m_dir.filePath("out/rec/CAM900_1");
        c->slDssRecordStart(location);
        QVERIFY(recordOk.wait(EklvTest::kWaitMs));
        // Three seconds at 25 a second make about 75 pictures; the floor of 50 below leaves room
        // for a slow start or stop.
        QTest::qWait(3000);
        const QJsonObject started = recordOk.first().first().toJsonObject();
        // Stopping takes back the object that the start signalled, along with the current time in
        // milliseconds.
        c->slDssRecordStop(started, QDateTime::currentMSecsSinceEpoch(), false);
        QVERIFY(stopOk.wait(EklvTest::kWaitMs));
        QCOMPARE(stopFail.count(), 0);
        QVERIFY(stopOk.first().first().toJsonObject().contains("lastMod"));
        QVERIFY(QFile::exists(location + ".mp4"));
        QVERIFY(!QFile::exists(location + ".h264"));
        // It plays at the stream's own speed: as long as its pictures at 25 a second.
        QVERIFY(MediaFixtures::pictureCount(location + ".mp4") >= 50);
        const QString speed = MediaFixtures::speedMismatch(location + ".mp4", 25);
        QVERIFY2(speed.isEmpty(), qPrintable(speed));
        QCOMPARE(MediaFixtures::probe(location + ".mp4", "stream=width,height"), QStringLiteral("640,360"));
    }

    void hlsPlaysThenDisconnectsAtItsEnd()
    {
        auto c = play(url("/media/hls/index.m3u8"));
        QSignalSpy ok(c.get(), &ZEBDSSController::snDSSStreamOk);
        QSignalSpy disconnected(c.get(), &ZEBDSSController::snDSSDisconnected);
        QSignalSpy fail(c.get(), &ZEBDSSController::snDSSStreamFail);
        QVERIFY(ok.wait(EklvTest::kWaitMs));
        QTRY_VERIFY(window()->framesPresented() > 0);
        // wait() sees only signals emitted after it is called, so the playlist must outlast the
        // check for the first frame.
        QVERIFY(disconnected.wait(EklvTest::kWaitMs));
        QCOMPARE(fail.count(), 0);
    }

    void refusesLocalAndBadLinks_data()
    {
        QTest::addColumn<QString>("link");
        const QString clip = m_dir.filePath("media/clip.ts");
        // The clip exists and is playable, so the rows that name it directly test the form of the
        // link, not a missing file.
        QTest::newRow("file:") << QStringLiteral("file://") + clip;
        QTest::newRow("plain path") << clip;
        QTest::newRow("concat:") << QStringLiteral("concat:%1|%1").arg(clip);
        QTest::newRow("remote playlist of local files") << url("/media/evil.m3u8");
        QTest::newRow("nothing listening") << QStringLiteral("http://127.0.0.1:1/none.ts");
        QTest::newRow("not found") << url("/media/none.ts");
    }
    void refusesLocalAndBadLinks()
    {
        QFETCH(QString, link);
        auto c = play(link);
        QSignalSpy ok(c.get(), &ZEBDSSController::snDSSStreamOk);
        QSignalSpy fail(c.get(), &ZEBDSSController::snDSSStreamFail);
        QVERIFY(fail.wait(EklvTest::kWaitMs));
        // Keeps the event loop running a little longer, so that a late success or a queued frame
        // would still be caught.
        QTest::qWait(200);
        QCOMPARE(ok.count(), 0);
        QCOMPARE(window()->framesPresented(), quint64(0));
    }

    void destroyWhilePlayingEndsEverything()
    {
        auto c = play(url("/media/clip.ts"));
        QSignalSpy ok(c.get(), &ZEBDSSController::snDSSStreamOk);
        QVERIFY(ok.wait(EklvTest::kWaitMs));
        QTRY_VERIFY(window()->framesPresented() > 0);
        QElapsedTimer clock;
        clock.start();
        c.reset();
        QVERIFY(clock.elapsed() < FFmpegRelayPlayer::kReadTimeoutMs);   // not held by the read time-out
        const quint64 shown = window()->framesPresented();
        // At 25 pictures a second a stream still running would add about seven in this time, well
        // over the one allowed.
        QTest::qWait(300);
        QVERIFY(window()->framesPresented() <= shown + 1);   // at most one frame already queued
    }
};

EKLV_TEST_MAIN(TestRelayPlayback)
#include "tst_relayplayback.moc"

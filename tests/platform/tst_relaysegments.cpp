// A live HLS relay read through its segment changes: the read time-out ends a relay that goes silent,
// not one whose connections answer slowly one after another. The local service serves the relay with
// its clock held by the test and chosen segments answered late.
#include "EklvTest.h"
#include "MediaFixtures.h"
#include "OneCameraScenario.h"
#include "ZEBFakeLiveRelay.h"
#include "ZEBFakeService.h"
#include "media/MediaStream.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <atomic>
#include <memory>

class TestRelaySegments : public QObject
{
    Q_OBJECT
private:
    // One segment a second; the player reloads the list as often.
    static constexpr double kClipSeconds = 1.0;
    static constexpr int kReadTimeoutMs = 8000;
    // Each slow answer within the time-out; two of them and the list's reload past it.
    static constexpr int kSlowAnswerMs = 5000;

    std::unique_ptr<ZEBFakeService> m_service;
    std::atomic<qint64> m_relayMs{500};

    void slowSegment(int n)
    {
        ZEBFakeScript s;
        s.method = QStringLiteral("GET");
        s.path = QStringLiteral("/relay/CAM1/live0-%1.ts").arg(n);
        s.status = 0;
        s.delayMs = kSlowAnswerMs;
        s.times = 1;
        m_service->addScript(s);
    }

private slots:
    void initTestCase()
    {
        const QString folder = EklvTestEnv::root() + QStringLiteral("/service");
        QVERIFY(!MediaFixtures::makeClip(folder + "/media/clip.ts", kClipSeconds, QStringLiteral("320x180"), 25, 25,
                                         false)
                     .isEmpty());
        const QJsonObject camera{
            {"serial", "CAM1"}, {"name", "Gate"}, {"place", "place-1"}, {"relay", QJsonObject{{"0", "clip.ts"}}}};
        ZEBFakeService::Options o;
        o.scenario = oneCameraScenario(camera);
        o.mediaDir = folder + "/media";
        o.httpPort = 0;
        m_service.reset(new ZEBFakeService(o));
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        ZEBFakeLiveRelay::setClockForTest([this] { return m_relayMs.load(); });
    }

    void cleanupTestCase()
    {
        ZEBFakeLiveRelay::setClockForTest(nullptr);
        m_service.reset();
    }

    // The player opens on a list of one segment. Once it plays, two more are out: at the change it
    // reloads the list, opens the next segment and already the one after, both answering late; it plays
    // on through them. Then the list stops growing, and the read time-out ends the stream.
    void slowAnswersAreNotSilence()
    {
        slowSegment(1);
        slowSegment(2);
        MediaOptions o = MediaOptions::networkOnly(m_service->httpUrl() + QStringLiteral("relay/CAM1/live0.m3u8"));
        o.pace = false;
        o.readTimeoutMs = kReadTimeoutMs;
        std::atomic<qint64> firstUs{-1};
        std::atomic<qint64> lastUs{-1};
        std::atomic<int> reason{-1};
        MediaStream::Callbacks cb;
        cb.firstFrame = [this](const MediaStreamInfo&) { m_relayMs = 2500; };
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> lastFrameMs{-1};
        std::atomic<qint64> endedMs{-1};
        cb.frame = [&](const QImage&, int64_t ptsUs) {
            if (firstUs.load() < 0)
                firstUs = ptsUs;
            lastUs = qMax<qint64>(lastUs.load(), ptsUs);
            lastFrameMs = clock.elapsed();
        };
        cb.ended = [&](MediaEnd r, bool) {
            endedMs = clock.elapsed();
            reason = int(r);
        };
        MediaStream stream(o, cb);
        stream.start();

        // Halfway into the second segment: the change of segments is behind.
        const auto played = [&] { return firstUs.load() >= 0 && lastUs.load() - firstUs.load() >= 1500000; };
        QVERIFY2(QTest::qWaitFor([&] { return played() || reason.load() >= 0; }, 3 * (kReadTimeoutMs + kSlowAnswerMs)),
                 "neither played on nor ended");
        QVERIFY2(played(), qPrintable(QStringLiteral("ended (%1) after %2 ms of the relay")
                                          .arg(reason.load())
                                          .arg((lastUs.load() - firstUs.load()) / 1000)));
        QCOMPARE(reason.load(), -1);

        // The demuxer reports the interrupted wait for the list as its end or as the time-out; either way
        // it comes from the bound, not sooner.
        QTRY_VERIFY_WITH_TIMEOUT(reason.load() >= 0, 3 * kReadTimeoutMs);
        QVERIFY2(reason.load() == int(MediaEnd::Timeout) || reason.load() == int(MediaEnd::EndOfStream),
                 qPrintable(QString::number(reason.load())));
        QVERIFY2(endedMs.load() - lastFrameMs.load() >= kReadTimeoutMs - 1000,
                 qPrintable(QStringLiteral("ended %1 ms after the last frame").arg(endedMs.load() - lastFrameMs.load())));
        stream.stop();
    }
};

EKLV_TEST_MAIN(TestRelaySegments)
#include "tst_relaysegments.moc"

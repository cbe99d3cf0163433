// A live HLS relay read through its segment changes: the read time-out ends a relay that goes silent,
// not one whose connections answer slowly one after another, and a paced relay that fell behind its
// list plays on at its live edge. The local service serves the relay with its clock set by the test and
// chosen segments answered late.
#include "EklvTest.h"
#include "MediaFixtures.h"
#include "OneCameraScenario.h"
#include "ZEBFakeLiveRelay.h"
#include "ZEBFakeService.h"
#include "media/MediaStream.h"
#include "media/VideoWindowRegistry.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

class TestRelaySegments : public QObject
{
    Q_OBJECT
private:
    // One segment a second; the player reloads the list as often.
    static constexpr double kClipSeconds = 1.0;
    static constexpr int kReadTimeoutMs = 8000;
    // Each slow answer within the time-out; two of them and the list's reload past it.
    static constexpr int kSlowAnswerMs = 5000;
    // Paced rows: how long the list stops growing (the player waits past its last segment, within the
    // time-out), how long segments answer late, and how long a caught-up player is watched.
    static constexpr int kStallMs = 6000;
    static constexpr int kSpellMs = 12000;
    static constexpr int kWatchSegments = 8;

    std::unique_ptr<ZEBFakeService> m_service;
    std::atomic<qint64> m_relayMs{500};
    // Paced rows: the relay's time runs with the wall clock, except while held.
    QElapsedTimer m_wall;
    std::atomic<bool> m_live{false};
    std::atomic<qint64> m_wallToRelayMs{0};
    std::atomic<qint64> m_heldAtMs{-1};

    qint64 relayNow() const
    {
        if (!m_live.load())
            return m_relayMs.load();
        if (m_heldAtMs.load() >= 0)
            return m_heldAtMs.load();
        return m_wallToRelayMs.load() + m_wall.elapsed();
    }

    void slowSegment(qint64 n, int delayMs = kSlowAnswerMs)
    {
        ZEBFakeScript s;
        s.method = QStringLiteral("GET");
        s.path = QStringLiteral("/relay/CAM1/live0-%1.ts").arg(n);
        s.status = 0;
        s.delayMs = delayMs;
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
        m_wall.start();
        ZEBFakeLiveRelay::setClockForTest([this] { return relayNow(); });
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

    // Played as the relay player plays it, paced into a window, on a relay whose time runs with the
    // wall clock. After a slow spell (segments answered 2-4 s late) or a list that stops growing for a
    // while and resumes at the present, the list has dropped segments the player had not read: the
    // demuxer skips them and the timestamps jump ahead. Once the relay answers at once again, the
    // picture keeps moving and stays within a segment of where a newly opened player would start.
    void pacedRelayCatchesUpWithItsLiveEdge_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::newRow("slow spell") << false;
        QTest::newRow("list stalls and resumes") << true;
    }

    void pacedRelayCatchesUpWithItsLiveEdge()
    {
        QFETCH(bool, stall);
        struct Surface : VideoSurface
        {
            const QElapsedTimer* wall = nullptr;
            std::vector<qint64> shownAt;   // GUI thread, as the test
            void presentFrame(QImage) override { shownAt.push_back(wall->elapsed()); }
        } surface;
        surface.wall = &m_wall;
        const WId window = stall ? 0x7102 : 0x7101;
        auto* registry = VideoWindowRegistry::instance();
        registry->registerWindow(window, &surface, QSize(64, 36));
        const auto unregister = qScopeGuard([&] {
            registry->unregisterWindow(window);
            m_live = false;
        });
        QVERIFY(m_service->reset());
        const qint64 segmentMs = qint64(kClipSeconds * 1000);
        // A list of kWindow segments from the start.
        m_wallToRelayMs = 20 * segmentMs - m_wall.elapsed();
        m_heldAtMs = -1;
        m_live = true;

        MediaOptions o = MediaOptions::networkOnly(m_service->httpUrl() + QStringLiteral("relay/CAM1/live0.m3u8"));
        o.pace = true;
        o.live = true;
        o.window = window;
        o.readTimeoutMs = kReadTimeoutMs;
        std::atomic<int> reason{-1};
        MediaStream::Callbacks cb;
        cb.ended = [&](MediaEnd r, bool) { reason = int(r); };
        MediaStream stream(o, cb);
        const qint64 openedAt = m_wall.elapsed();
        stream.start();
        QTRY_VERIFY(!surface.shownAt.empty() || reason.load() >= 0);
        QCOMPARE(reason.load(), -1);
        // What landing on a segment costs this machine: the list, the segment and its first pictures.
        const qint64 landingMs = surface.shownAt.front() - openedAt;
        // The stream's positions count from the first segment it read.
        qint64 firstSegment = -1;
        const QRegularExpression segmentPath(QStringLiteral("^/relay/CAM1/live0-(\\d+)\\.ts$"));
        for (const ZEBFakeLogEntry& e : m_service->requestLog()) {
            const auto m = segmentPath.match(e.path);
            if (m.hasMatch()) {
                firstSegment = m.captured(1).toLongLong();
                break;
            }
        }
        QVERIFY(firstSegment >= 0);
        // How far the picture is behind the oldest segment the list offers, where a player opened now
        // would start.
        const auto behindMs = [&] {
            const qint64 oldest = relayNow() / segmentMs - (ZEBFakeLiveRelay::kWindow - 1);
            return oldest * segmentMs - (firstSegment * segmentMs + stream.positionMs());
        };
        QTest::qWait(int(3 * segmentMs));

        if (stall) {
            m_heldAtMs = relayNow();
            QTest::qWait(kStallMs);
            m_heldAtMs = -1;
        } else {
            const qint64 newest = relayNow() / segmentMs;
            for (qint64 n = newest - ZEBFakeLiveRelay::kWindow; n <= newest + kSpellMs / segmentMs + 1; ++n)
                slowSegment(n, 2000 + 1000 * int(n % 3));
            QTest::qWait(kSpellMs);
            QVERIFY(m_service->reset());
        }

        const bool caughtUp = QTest::qWaitFor([&] { return behindMs() <= segmentMs || reason.load() >= 0; },
                                              EklvTest::kWaitMs);
        QCOMPARE(reason.load(), -1);
        QVERIFY2(caughtUp, qPrintable(QStringLiteral("still %1 ms behind").arg(behindMs())));
        // Caught up: it stays so, and the picture moves all the while.
        const qint64 from = m_wall.elapsed();
        const size_t shownBefore = surface.shownAt.size();
        std::vector<qint64> behind;
        while (m_wall.elapsed() - from < kWatchSegments * segmentMs) {
            QTest::qWait(100);
            behind.push_back(behindMs());
        }
        std::sort(behind.begin(), behind.end());
        qint64 longestStill = 0;
        qint64 previous = from;
        for (size_t i = shownBefore; i < surface.shownAt.size(); ++i) {
            longestStill = qMax(longestStill, surface.shownAt[i] - previous);
            previous = surface.shownAt[i];
        }
        longestStill = qMax(longestStill, m_wall.elapsed() - previous);
        QCOMPARE(reason.load(), -1);
        // Mostly within a segment of where a player opened now would be. Such a player lands on the
        // oldest segment some time after the list last moved on, and shows it only after landing, so it
        // is up to a segment plus its landing behind that segment's start; a player that skipped to it is
        // the same. A machine too busy to decode for a while makes the player fall further behind, and
        // the list's dropping segments brings it back with a skip: never as far as the list reaches.
        const qint64 typical = behind[behind.size() / 2];
        QVERIFY2(typical <= segmentMs + landingMs,
                 qPrintable(QStringLiteral("mostly %1 ms behind (landing on a segment took %2 ms)")
                                .arg(typical)
                                .arg(landingMs)));
        QVERIFY2(behind.back() < ZEBFakeLiveRelay::kWindow * segmentMs,
                 qPrintable(QStringLiteral("once %1 ms behind").arg(behind.back())));
        QVERIFY2(longestStill <= 2 * segmentMs,
                 qPrintable(QStringLiteral("the picture stood still for %1 ms").arg(longestStill)));
        stream.stop();
    }
};

EKLV_TEST_MAIN(TestRelaySegments)
#include "tst_relaysegments.moc"

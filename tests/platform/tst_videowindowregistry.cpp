/*
 * Checks the registry that takes frames posted for a window id and presents them to that window's
 * surface on the GUI thread. The tests run on that thread themselves, so posted frames stay queued
 * until a test runs the event loop, and the queue can be inspected in between. Surfaces made for
 * the tests note what they are given, and the counters are then compared with it: a posted frame
 * is shown, dropped, still queued or taken back. The registry is one instance for the process, so
 * each test uses window ids of its own and takes them out again at the end.
 */
#include "EklvTest.h"

#include "MediaFixtures.h"
#include "media/MediaStream.h"
#include "media/VideoFrameWidget.h"
#include "media/VideoWindowRegistry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The colour serves as a label: the tests read a pixel back to learn which frame was shown. RGB32
// takes four bytes a pixel and reads back as opaque, so it compares equal to a qRgb value.
QImage solid(const QSize& size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Records which thread presented each frame.
class RecordingSurface : public VideoSurface
{
public:
    // The three lists grow together, so one index gives a frame, its thread and its time. There is
    // no lock: presentation and the tests' reads are both on the GUI thread.
    void presentFrame(QImage frame) override
    {
        frames.append(frame);
        threads.append(QThread::currentThread());
        times.append(VideoWindowRegistry::Clock::now());
    }
    QList<QImage> frames;
    QList<QThread*> threads;
    QList<VideoWindowRegistry::Clock::time_point> times;
};

// A window registered for a scope: a failed check leaves no surface of the stack in the registry.
class Registration
{
public:
    // The surface is not owned and has to outlive this object, so the tests declare it first.
    Registration(WId id, VideoSurface* surface, const QSize& size) : m_id(id)
    {
        VideoWindowRegistry::instance()->registerWindow(id, surface, size);
    }
    ~Registration() { VideoWindowRegistry::instance()->unregisterWindow(m_id); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    WId m_id;
};

// Keeps only the frame shown last, as a stream widget does.
class CountingSurface : public VideoSurface
{
public:
    void presentFrame(QImage frame) override
    {
        // Replaces the frame before, so a long run holds one picture per surface instead of a
        // growing list.
        last = std::move(frame);
        ++count;
    }
    QImage last;
    int count = 0;
};

} // namespace

class TestVideoWindowRegistry : public QObject
{
    Q_OBJECT
private slots:
    void newestFrameWinsAndStaleOnesAreCounted()
    {
        auto* registry = VideoWindowRegistry::instance();
        RecordingSurface surface;
        const WId id = 0x5001;
        registry->registerWindow(id, &surface, QSize(64, 36));
        QCOMPARE(registry->windowSize(id), QSize(64, 36));

        // Red, green, blue: only the last may be shown, the two before it count as dropped.
        QVERIFY(registry->post(id, solid(QSize(64, 36), qRgb(255, 0, 0))));
        QVERIFY(registry->post(id, solid(QSize(64, 36), qRgb(0, 255, 0))));
        QVERIFY(registry->post(id, solid(QSize(64, 36), qRgb(0, 0, 255))));
        QVERIFY(surface.frames.isEmpty());   // nothing shown outside the GUI event loop
        QCoreApplication::processEvents();
        QCOMPARE(surface.frames.size(), 1);
        QCOMPARE(surface.frames.first().pixel(1, 1), qRgb(0, 0, 255));
        const auto stats = registry->stats(id);
        QCOMPARE(stats.posted, quint64(3));
        QCOMPARE(stats.shown, quint64(1));
        QCOMPARE(stats.dropped, quint64(2));
        registry->unregisterWindow(id);
    }

    void framesWaitForTheirTime()
    {
        using Clock = VideoWindowRegistry::Clock;
        using std::chrono::milliseconds;
        auto* registry = VideoWindowRegistry::instance();
        RecordingSurface surface;
        const WId id = 0x5004;
        registry->registerWindow(id, &surface, QSize(8, 8));
        const auto start = Clock::now();
        // Posted out of order: shown by time, not by arrival. A busy GUI thread may reach both at one
        // flush; then only the later one is shown, the other counts as dropped.
        QVERIFY(registry->postAt(id, solid(QSize(8, 8), qRgb(2, 0, 0)), start + milliseconds(300)));
        QVERIFY(registry->postAt(id, solid(QSize(8, 8), qRgb(1, 0, 0)), start + milliseconds(150)));
        // Waits for the sum, because either outcome makes it 2: both shown, or one shown and one
        // dropped.
        QTRY_COMPARE(registry->stats(id).shown + registry->stats(id).dropped, quint64(2));
        QCOMPARE(surface.frames.last().pixel(0, 0), qRgb(2, 0, 0));
        QVERIFY(surface.times.last() >= start + milliseconds(300) - milliseconds(2));
        if (surface.frames.size() == 2) {
            QCOMPARE(surface.frames.first().pixel(0, 0), qRgb(1, 0, 0));
            QVERIFY(surface.times.first() >= start + milliseconds(150) - milliseconds(2));
            QCOMPARE(registry->stats(id).dropped, quint64(0));
        } else {
            QCOMPARE(surface.frames.size(), 1);
            QCOMPARE(registry->stats(id).dropped, quint64(1));
        }
        const int shown = surface.frames.size();
        const quint64 dropped = registry->stats(id).dropped;

        // Queued frames can be taken back; that is not a drop.
        QVERIFY(registry->postAt(id, solid(QSize(8, 8), qRgb(3, 0, 0)), Clock::now() + std::chrono::milliseconds(100)));
        registry->discardQueued(id);
        QTest::qWait(250);
        QCOMPARE(surface.frames.size(), shown);
        QCOMPARE(registry->stats(id).dropped, dropped);
        // A frame taken back stays in posted, so here 3 = 2 shown or dropped + 1 taken back.
        QCOMPARE(registry->stats(id).posted, quint64(3));
        registry->unregisterWindow(id);
    }

    void dueFramesCollapseWhereTheyArePosted_data()
    {
        // Due frames have a time already past, ahead ones a time to come; queued is how many may
        // remain. With 8 and 3 that is the newest due frame and the three ahead, 4.
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("ahead");
        QTest::addColumn<int>("queued");
        QTest::newRow("due only") << 10 << 0 << 1;
        QTest::newRow("due and decoded ahead") << 8 << 3 << 4;
        // Holds only while the bound is no greater than 40, the number posted.
        QTest::newRow("ahead past the bound") << 0 << 40 << VideoWindowRegistry::kMaxQueuedFrames;
    }

    // Frames the GUI thread has not taken yet: of those due only the newest waits for it, frames decoded
    // ahead wait for their time, and never more than the bound. What goes is counted where it is posted.
    void dueFramesCollapseWhereTheyArePosted()
    {
        using Clock = VideoWindowRegistry::Clock;
        using std::chrono::milliseconds;
        QFETCH(int, due);
        QFETCH(int, ahead);
        QFETCH(int, queued);
        auto* registry = VideoWindowRegistry::instance();
        RecordingSurface surface;
        const WId id = 0x5005;
        const QSize size(8, 8);
        Registration window(id, &surface, size);
        // Ahead by far more than posting takes, even on a loaded machine.
        const auto start = Clock::now();
        const auto firstAhead = start + milliseconds(2000);
        std::vector<Clock::time_point> dueTimes;
        // Past times that rise with i: with 10 frames, from 200 ms to 191 ms before start. The
        // last one is thus the newest.
        for (int i = 0; i < due; ++i)
            dueTimes.push_back(start - milliseconds(200 - i));
        for (int i = 0; i < ahead; ++i)
            dueTimes.push_back(firstAhead + milliseconds(10 * i));
        // The index goes into the red channel, which holds up to 255, so a shown frame leads back
        // to its entry in dueTimes.
        for (int i = 0; i < int(dueTimes.size()); ++i)
            QVERIFY(registry->postAt(id, solid(size, qRgb(i, 0, 0)), dueTimes[size_t(i)]));

        const int posted = due + ahead;
        // Read before the event loop runs, so nothing is shown yet and all drops were made by
        // postAt.
        const auto waiting = registry->stats(id);
        QCOMPARE(waiting.posted, quint64(posted));
        QCOMPARE(waiting.queuedFrames, queued);
        QCOMPARE(waiting.queuedBytes, qint64(queued) * solid(size, 0).sizeInBytes());
        QCOMPARE(waiting.dropped, quint64(posted - queued));
        QCOMPARE(waiting.shown, quint64(0));

        QTRY_COMPARE(registry->stats(id).shown + registry->stats(id).dropped, quint64(posted));
        QCOMPARE(registry->stats(id).queuedFrames, 0);
        QCOMPARE(surface.frames.last().pixel(0, 0), qRgb(posted - 1, 0, 0));
        // Only the kept frames are shown (a busy GUI thread may still skip some), each not before its time.
        for (int k = 0; k < surface.frames.size(); ++k) {
            const int index = qRed(surface.frames[k].pixel(0, 0));
            // The survivors are the last ones posted: with 8 due and 3 ahead, 11 - 4 = 7, so index
            // 7, the newest due frame, and 8 to 10 may appear.
            QVERIFY2(index >= posted - queued, qPrintable(QStringLiteral("frame %1 shown").arg(index)));
            QVERIFY(surface.times[k] >= dueTimes[size_t(index)] - milliseconds(2));
        }
        if (ahead == 0)
            QCOMPARE(surface.frames.size(), 1);
    }

    // Sixteen paced streams post on while the GUI thread takes nothing for seconds: the frames waiting
    // for it stay within the bound, the rest are counted as dropped, and once it runs again every
    // window shows new frames.
    void heldGuiThreadIsLeftNoBacklog()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY2(!MediaFixtures::ffmpegProgram().isEmpty(), "ffmpeg is needed for media fixtures");
        const QString clip = MediaFixtures::makeClip(dir.filePath("clip.mp4"), 2.0, QStringLiteral("320x180"));
        QVERIFY(!clip.isEmpty());
        constexpr int kStreams = 16;
        const QSize cell(291, 162);
        auto* registry = VideoWindowRegistry::instance();
        // Destroyed in reverse order: the streams stop posting, then the windows leave the
        // registry, then the surfaces go.
        std::array<CountingSurface, kStreams> surfaces;
        std::vector<std::unique_ptr<Registration>> windows;
        std::vector<std::unique_ptr<MediaStream>> streams;   // stopped first, whatever fails
        for (int i = 0; i < kStreams; ++i) {
            windows.push_back(std::make_unique<Registration>(WId(0x6000 + i), &surfaces[size_t(i)], cell));
            MediaOptions o;
            o.source = clip;
            o.loop = true;
            o.window = WId(0x6000 + i);
            streams.push_back(std::make_unique<MediaStream>(o, MediaStream::Callbacks()));
            streams.back()->start();
        }
        // True once each surface has had more frames than its entry in counts; {} is all zeros, so
        // it asks for a first frame from every stream.
        const auto allShownAfter = [&](const std::array<int, kStreams>& counts) {
            for (int i = 0; i < kStreams; ++i)
                if (surfaces[size_t(i)].count <= counts[size_t(i)])
                    return false;
            return true;
        };
        QTRY_VERIFY(allShownAfter({}));

        // Held: this thread runs no event loop until every stream has posted some four seconds more.
        const auto held = registry->totals();
        // 16 streams with 100 frames each make 1600 more posts, 4 s at 25 fps.
        const quint64 until = held.posted + kStreams * 100;
        int mostFrames = 0;
        qint64 mostBytes = 0;
        // Ends the loop if the streams stall; the check after it then reports how many were
        // posted.
        QDeadlineTimer bound(EklvTest::kWaitMs);
        auto now = held;
        while (now.posted < until && !bound.hasExpired()) {
            // A plain sleep, since QTest::qWait would run the event loop and let the frames
            // through.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            now = registry->totals();
            mostFrames = std::max(mostFrames, now.queuedFrames);
            mostBytes = std::max(mostBytes, now.queuedBytes);
        }
        QVERIFY2(now.posted >= until, qPrintable(QStringLiteral("%1 posted").arg(now.posted - held.posted)));
        QCOMPARE(now.shown, held.shown);
        // 291 x 162 x 4 = 188568 bytes for a frame of the window's size.
        const int frameBytes = cell.width() * cell.height() * 4;
        const int mostAllowed = kStreams * VideoWindowRegistry::kMaxQueuedFrames;
        QVERIFY2(mostFrames <= mostAllowed && mostBytes <= qint64(mostAllowed) * frameBytes,
                 qPrintable(QStringLiteral("%1 frames, %2 MB waiting").arg(mostFrames).arg(mostBytes >> 20)));
        // What was posted meanwhile either waits or was counted as dropped.
        QVERIFY(now.dropped > held.dropped);
        // Frames already queued at the start are subtracted: with 4 then, 40 now and 1564 dropped
        // since, 1564 + 40 - 4 = 1600 posted.
        QCOMPARE(now.dropped - held.dropped + quint64(now.queuedFrames) - quint64(held.queuedFrames),
                 now.posted - held.posted);

        // Taken before the event loop runs again, so any rise comes from after the hold.
        std::array<int, kStreams> counts{};
        for (int i = 0; i < kStreams; ++i)
            counts[size_t(i)] = surfaces[size_t(i)].count;
        QTRY_VERIFY(allShownAfter(counts));
        for (const CountingSurface& surface : surfaces)
            QCOMPARE(surface.last.size(), cell);
    }

    void unknownOrRemovedWindowGetsNothing()
    {
        auto* registry = VideoWindowRegistry::instance();
        RecordingSurface surface;
        const WId id = 0x5002;
        QVERIFY(!registry->contains(id));
        // An unknown id is refused by post() and has an invalid size, so a caller can tell it from
        // a small window.
        QVERIFY(!registry->post(id, solid(QSize(8, 8), qRgb(1, 2, 3))));
        QVERIFY(!registry->windowSize(id).isValid());

        registry->registerWindow(id, &surface, QSize(8, 8));
        QVERIFY(registry->post(id, solid(QSize(8, 8), qRgb(1, 2, 3))));
        registry->unregisterWindow(id);   // before the GUI thread delivered it
        QCoreApplication::processEvents();
        QVERIFY(surface.frames.isEmpty());
        QVERIFY(!registry->contains(id));
    }

    void framesFromWorkerThreadsArePresentedOnTheGuiThread()
    {
        auto* registry = VideoWindowRegistry::instance();
        RecordingSurface surface;
        const WId id = 0x5003;
        registry->registerWindow(id, &surface, QSize(16, 16));
        std::atomic<int> posted{0};
        std::thread worker([&] {
            for (int i = 0; i < 200; ++i) {
                if (registry->contains(id) && registry->post(id, solid(registry->windowSize(id), qRgb(i, 0, 0))))
                    ++posted;
            }
        });
        // Blocks the GUI thread, so no frame is presented while the 200 are posted; QTRY_VERIFY
        // below runs the loop.
        worker.join();
        QCOMPARE(posted.load(), 200);
        QTRY_VERIFY(!surface.frames.isEmpty());
        for (QThread* t : surface.threads)
            QCOMPARE(t, qApp->thread());
        const auto stats = registry->stats(id);
        QCOMPARE(stats.posted, quint64(200));
        // 200 posts may reach the surface as a few frames or as one, so only the sum is fixed.
        QCOMPARE(stats.shown + stats.dropped, quint64(200));
        QCOMPARE(stats.shown, quint64(surface.frames.size()));
        QCOMPARE(surface.frames.last().pixel(0, 0), qRgb(199, 0, 0));
        registry->unregisterWindow(id);
    }

    void frameWidgetRegistersFollowsItsSizeAndLeaves()
    {
        auto* registry = VideoWindowRegistry::instance();
        WId id = 0;
        {
            VideoFrameWidget widget;
            widget.resize(320, 180);
            widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&widget));
            id = widget.videoWindowId();
            QVERIFY(id != 0);
            QCOMPARE(id, widget.winId());
            QVERIFY(registry->contains(id));
            // The registry keeps device pixels: 320x180 at a ratio of 2 is 640x360.
            QCOMPARE(registry->windowSize(id), QSize(320, 180) * widget.devicePixelRatioF());

            // Set up before the post, or the signal could be missed.
            QSignalSpy first(&widget, &VideoFrameWidget::firstFrame);
            QVERIFY(registry->post(id, solid(registry->windowSize(id), qRgb(10, 20, 30))));
            QTRY_COMPARE(first.count(), 1);
            // Presenting and painting are separate steps, so each is waited for.
            QTRY_COMPARE(widget.framesPainted(), quint64(1));
            QCOMPARE(widget.grab().toImage().pixel(5, 5), qRgb(10, 20, 30));

            widget.resize(200, 100);
            QCoreApplication::processEvents();
            QCOMPARE(registry->windowSize(id), QSize(200, 100) * widget.devicePixelRatioF());
        }
        QVERIFY(!registry->contains(id));
    }
};

EKLV_TEST_MAIN(TestVideoWindowRegistry)
#include "tst_videowindowregistry.moc"

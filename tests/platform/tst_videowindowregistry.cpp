#include "EklvTest.h"

#include "media/VideoFrameWidget.h"
#include "media/VideoWindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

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
        QCOMPARE(registry->stats(id).posted, quint64(3));
        registry->unregisterWindow(id);
    }

    void unknownOrRemovedWindowGetsNothing()
    {
        auto* registry = VideoWindowRegistry::instance();
        RecordingSurface surface;
        const WId id = 0x5002;
        QVERIFY(!registry->contains(id));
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
        worker.join();
        QCOMPARE(posted.load(), 200);
        QTRY_VERIFY(!surface.frames.isEmpty());
        for (QThread* t : surface.threads)
            QCOMPARE(t, qApp->thread());
        const auto stats = registry->stats(id);
        QCOMPARE(stats.posted, quint64(200));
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
            QCOMPARE(registry->windowSize(id), QSize(320, 180) * widget.devicePixelRatioF());

            QSignalSpy first(&widget, &VideoFrameWidget::firstFrame);
            QVERIFY(registry->post(id, solid(registry->windowSize(id), qRgb(10, 20, 30))));
            QTRY_COMPARE(first.count(), 1);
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

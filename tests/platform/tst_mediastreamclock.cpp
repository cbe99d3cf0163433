// The clock of a paced stream on recorded files, played as the on-camera player and the device's motion
// clips play them: every picture is shown at its own time, through a camera's slow stretch and across
// a gap in the recording.
#include "EklvTest.h"

#include "MediaFixtures.h"
#include "devicesdk/SimulatedRecordingPlayer.h"
#include "media/MediaTypes.h"
#include "media/VideoWindowRegistry.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

class TestMediaStreamClock : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // The timestamps of the file's pictures in seconds, in order.
    static std::vector<double> pictureTimes(const QString& file)
    {
        std::vector<double> times;
        const QString lines = MediaFixtures::probe(file, QStringLiteral("packet=pts_time"));
        // MPEG-TS packets may carry side data: a field more, and a line of their own.
        for (const QString& line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString pts = line.section(QLatin1Char(','), 0, 0).trimmed();
            if (!pts.isEmpty())
                times.push_back(pts.toDouble());
        }
        std::sort(times.begin(), times.end());
        return times;
    }

    // The picture rate the stream takes from the file, as it reads it.
    static double pictureRate(const QString& file)
    {
        const auto ratio = [&](const char* entry) {
            const QString value = MediaFixtures::probe(file, QString::fromLatin1(entry)).section(QLatin1Char('\n'), 0, 0);
            const QStringList r = value.trimmed().split(QLatin1Char('/'));
            return r.size() == 2 ? std::make_pair(r[0].toInt(), r[1].toInt()) : std::make_pair(0, 0);
        };
        const auto average = ratio("stream=avg_frame_rate");
        const auto base = ratio("stream=r_frame_rate");
        return MediaRates::pictureRate(average.first, average.second, base.first, base.second);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!MediaFixtures::ffmpegProgram().isEmpty(), "ffmpeg is needed for media fixtures");
    }

    void recordedFilePlaysAtItsSpan_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QString>("secondsOfN");
        // 2 s at 25 a second, five pictures 1.52 s apart (a camera slowing down for a dark scene), 1 s at
        // 25 again: 80 pictures in 9 s, a higher average rate than the stretch's.
        const QString slow = QStringLiteral("if(lt(N,50),N*0.04,if(lt(N,55),2+(N-50)*1.52,8.08+(N-54)*0.04))");
        // 2 s, nothing for 5 s, 2 s.
        const QString gap = QStringLiteral("N*0.04+if(lt(N,50),0,5)");
        QTest::newRow("slow stretch") << QStringLiteral("slow.mp4") << 80 << slow;
        QTest::newRow("gap") << QStringLiteral("gap.mp4") << 100 << gap;
        QTest::newRow("gap, MPEG-TS") << QStringLiteral("gap.ts") << 100 << gap;
    }

    void recordedFilePlaysAtItsSpan()
    {
        QFETCH(QString, name);
        QFETCH(int, pictures);
        QFETCH(QString, secondsOfN);
        const QString file = MediaFixtures::makeRetimedClip(m_dir.filePath(name), pictures, secondsOfN);
        QVERIFY(!file.isEmpty());
        const std::vector<double> times = pictureTimes(file);
        QCOMPARE(int(times.size()), pictures);
        // The file holds a step between pictures longer than a second and one picture of its rate: the
        // stream must hold it, not take it for a live source's skip.
        double longestStep = 0;
        for (size_t i = 1; i < times.size(); ++i)
            longestStep = std::max(longestStep, times[i] - times[i - 1]);
        const double rate = pictureRate(file);
        QVERIFY2(rate > 0 && longestStep > 1.0 + 1.0 / rate,
                 qPrintable(QStringLiteral("longest step %1 s at %2 pictures a second").arg(longestStep).arg(rate)));

        QElapsedTimer wall;
        wall.start();
        struct Surface : VideoSurface
        {
            WId window = 0;
            const QElapsedTimer* wall = nullptr;
            // When each shown picture came (µs) and its number in the file (GUI thread, as the test).
            std::vector<std::pair<qint64, qint64>> shown;
            void presentFrame(QImage) override
            {
                const auto s = VideoWindowRegistry::instance()->stats(window);
                shown.emplace_back(wall->nsecsElapsed() / 1000, qint64(s.shown + s.dropped) - 1);
            }
        } surface;
        surface.window = 0x7201;
        surface.wall = &wall;
        auto* registry = VideoWindowRegistry::instance();
        registry->registerWindow(surface.window, &surface, QSize(64, 36));
        const auto unregister = qScopeGuard([&] { registry->unregisterWindow(surface.window); });

        SimulatedRecordingPlayer player;
        const long handle = 1;
        QVERIFY(player.play(handle, file, surface.window));
        // Ended, and every picture handed on has reached the window.
        const auto settled = [&] {
            const auto s = registry->stats(surface.window);
            return player.position(handle) == 1.f && s.posted > 0 && s.shown + s.dropped == s.posted;
        };
        QTRY_VERIFY(settled());
        QCOMPARE(registry->stats(surface.window).posted, quint64(pictures));
        QCOMPARE(surface.shown.back().second, qint64(pictures - 1));

        // A busy GUI thread may show the first picture late, but before the next one is due: from the
        // next one on, the file's time is a bound that holds on any machine (less the registry's 2 ms
        // early and the timestamps' rounding).
        const qint64 firstShown = surface.shown.front().second;
        const double from = times[size_t(std::min<qint64>(firstShown + 1, pictures - 1))];
        const double span = times.back() - from;
        const double played = double(surface.shown.back().first - surface.shown.front().first) / 1e6;
        const QString report = QStringLiteral("pictures %1 to %2 (%3 s apart) shown in %4 s")
                                   .arg(firstShown)
                                   .arg(pictures - 1)
                                   .arg(times.back() - times[size_t(firstShown)])
                                   .arg(played);
        QVERIFY2(played >= span - 0.005, qPrintable(report));
        QVERIFY2(played <= 2 * span + 10, qPrintable(report));
        player.stop(handle);
    }
};

EKLV_TEST_MAIN(TestMediaStreamClock)
#include "tst_mediastreamclock.moc"

/*
 * Makes a short clip, scans it, and checks the segments built from it both directly and as a
 * running service serves them. The service reads the same clip.ts that m_clip was made from, so
 * served bytes can be compared with segments computed here. The playlist depends on the relay's
 * clock, which playlistSlides replaces with a fixed time and cleanupTestCase clears again.
 */
#include "EklvTest.h"
#include "FakeServiceClient.h"
#include "MediaFixtures.h"
#include "OneCameraScenario.h"
#include "ZEBFakeLiveRelay.h"
#include "ZEBFakeService.h"

#include <QDir>
#include <QJsonArray>

#include <algorithm>
#include <memory>

// Relay clips served live: every pass of the clip is a segment whose timestamps and continuity counters
// follow on from the pass before, listed by a sliding playlist without an end; ffprobe reads the joined
// passes as one stream.
class TestFakeLiveRelay : public QObject
{
    Q_OBJECT
private:
    // The times in playlistSlides_data and the durations in the expected playlist are written out
    // for two seconds, so they must change together with this value.
    static constexpr double kClipSeconds = 2.0;
    QString m_folder;
    std::shared_ptr<const ZEBFakeLiveRelay::Clip> m_clip;
    std::unique_ptr<ZEBFakeService> m_service;

    // Every PID's counter steps by one from each packet with payload to the next (none for the others).
    static QString counterBreak(const QByteArray& ts)
    {
        // Holds the last counter seen for each PID. The first packet of a PID is accepted with
        // whatever counter it has.
        QHash<int, int> last;
        for (int i = 0; i + 188 <= ts.size(); i += 188) {
            const auto* p = reinterpret_cast<const uchar*>(ts.constData() + i);
            // The PID is 13 bits wide: the low five bits of the second byte, then the whole third
            // byte. Bytes 0x41 0x00 give 0x100, or 256.
            const int pid = ((p[1] & 0x1f) << 8) | p[2];
            const bool payload = p[3] & 0x10;
            const int cc = p[3] & 0x0f;
            // Null packets are padding, and their counters carry no meaning.
            if (pid == 0x1fff)
                continue;
            // The counter has four bits, so after 15 the next packet with payload must have 0: (15
            // + 1) & 15. A packet without payload repeats the last value.
            if (last.contains(pid) && cc != (payload ? (last[pid] + 1) & 15 : last[pid]))
                return QStringLiteral("pid %1 at packet %2: %3 after %4").arg(pid).arg(i / 188).arg(cc).arg(last[pid]);
            last[pid] = cc;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        m_folder = EklvTestEnv::root() + QStringLiteral("/service");
        QVERIFY(!MediaFixtures::makeClip(m_folder + "/media/clip.ts", kClipSeconds).isEmpty());
        m_clip = ZEBFakeLiveRelay::clip(m_folder + "/media/clip.ts");
        QVERIFY(m_clip);

        // Streams 0 and 1 both play the one clip. There is no stream 2, and playlistSlides expects
        // 404 for it.
        const QJsonObject camera{{"serial", "CAM1"},
                                 {"name", "Gate"},
                                 {"place", "place-1"},
                                 {"relay", QJsonObject{{"0", "clip.ts"}, {"1", "clip.ts"}}}};
        ZEBFakeService::Options o;
        o.scenario = oneCameraScenario(camera);
        o.mediaDir = m_folder + "/media";
        // Port 0 leaves the choice of a free port to the system, so the tests take the address
        // from httpUrl() after the start.
        o.httpPort = 0;
        m_service.reset(new ZEBFakeService(o));
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
    }

    void cleanupTestCase() { ZEBFakeLiveRelay::setClockForTest(nullptr); }

    // MPEG timestamps run at 90000 ticks a second, so two seconds are 180000 ticks.
    void passLastsTheClip() { QCOMPARE(m_clip->durationTicks, qint64(kClipSeconds * 90000)); }

    void notAClip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray(188 * 4, 'x');
        // Sync bytes without any timed video.
        QByteArray nulls(188 * 4, '\xff');
        // With 0x47 at the start of each packet and 0xff everywhere else, all PID bits are set,
        // which gives 0x1fff, the null packet.
        for (int i = 0; i < nulls.size(); i += 188)
            nulls[i] = 0x47;
        QTest::newRow("null packets") << nulls;
    }
    void notAClip()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!ZEBFakeLiveRelay::scan(data).isValid());
    }

    // Three passes joined: one stream of three clip lengths, a frame every 40 ms without gap or overlap,
    // every counter continuous.
    void passesFollowOn()
    {
        QByteArray joined;
        for (int pass = 0; pass < 3; ++pass)
            joined += ZEBFakeLiveRelay::segment(*m_clip, pass);
        // The first pass is the clip byte for byte; only later passes have their timestamps and
        // counters moved on.
        QCOMPARE(ZEBFakeLiveRelay::segment(*m_clip, 0), m_clip->data);
        const QString broken = counterBreak(joined);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));

        const QString path = m_folder + "/joined.ts";
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(joined);
        out.close();
        std::vector<double> pts;
        for (const QString& line : MediaFixtures::probe(path, "packet=pts_time").split('\n', Qt::SkipEmptyParts))
            pts.push_back(line.trimmed().remove(',').toDouble());
        // Three passes of two seconds at 25 frames a second make 150 packets.
        QCOMPARE(int(pts.size()), int(3 * kClipSeconds * 25));
        // Packets are listed in stream order, which can differ from display order, so the times
        // are sorted before the gaps are measured.
        std::sort(pts.begin(), pts.end());
        for (size_t i = 1; i < pts.size(); ++i)
            QVERIFY2(qAbs(pts[i] - pts[i - 1] - 0.04) < 0.001, qPrintable(QStringLiteral("frame %1").arg(i)));
    }

    void playlistSlides_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("newest");
        QTest::newRow("start") << qint64(0) << 0 << 0;
        QTest::newRow("end of the first pass") << qint64(1999) << 0 << 0;
        QTest::newRow("second pass") << qint64(2000) << 0 << 1;
        QTest::newRow("window full") << qint64(4500) << 0 << 2;
        // At 11000 ms five passes of 2000 ms are over, so pass 5 is the newest. The list holds at
        // most three, which makes 3 the first.
        QTest::newRow("window slid") << qint64(11000) << 3 << 5;
    }
    void playlistSlides()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(int, first);
        QFETCH(int, newest);
        // The clock stands still, so the playlist and the segment requests after it see the same
        // moment.
        ZEBFakeLiveRelay::setClockForTest([elapsedMs] { return elapsedMs; });
        FakeServiceClient client(m_service->httpUrl());
        const FakeServiceAnswer list = client.get("relay/CAM1/live1.m3u8");
        QCOMPARE(list.status, 200);
        QString expected = QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:%1\n")
                               .arg(first);
        for (int n = first; n <= newest; ++n)
            expected += QStringLiteral("#EXTINF:2.000,\n%1relay/CAM1/live1-%2.ts\n").arg(m_service->httpUrl()).arg(n);
        QCOMPARE(QString::fromUtf8(list.body), expected);

        // Listed segments are the passes; one not made yet is not there.
        const FakeServiceAnswer segment = client.get(QStringLiteral("relay/CAM1/live1-%1.ts").arg(newest));
        QCOMPARE(segment.status, 200);
        QVERIFY(segment.body == ZEBFakeLiveRelay::segment(*m_clip, newest));
        // The next pass has not begun at this time, so asking for it ahead must fail.
        QCOMPARE(client.get(QStringLiteral("relay/CAM1/live1-%1.ts").arg(newest + 1)).status, 404);
        // A numbered name belongs to a segment and must not be answered as a playlist.
        QCOMPARE(client.get(QStringLiteral("relay/CAM1/live1-%1.m3u8").arg(newest)).status, 404);
        QCOMPARE(client.get(QStringLiteral("relay/CAM1/live2-%1.ts").arg(newest)).status, 404);
    }
};

EKLV_TEST_CORE_MAIN(TestFakeLiveRelay)
#include "tst_fakeliverelay.moc"

#include "EklvTest.h"

#include "EndlessServer.h"

#include "FullDisk.h"
#include "MediaFixtures.h"
#include "media/AnnexBWriter.h"
#include "media/FramePool.h"
#include "media/MediaStream.h"
#include "media/VideoFrameWidget.h"
#include "media/VideoWindowRegistry.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif


class TestMediaStream : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_mp4;   // 2 s, key frame every 25
    QString m_ts;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!MediaFixtures::ffmpegProgram().isEmpty(), "ffmpeg is needed for media fixtures");
        m_mp4 = MediaFixtures::makeClip(m_dir.filePath("clip.mp4"), 2.0);
        m_ts = MediaFixtures::makeClip(m_dir.filePath("clip.ts"), 2.0);
        QVERIFY(!m_mp4.isEmpty());
        QVERIFY(!m_ts.isEmpty());
    }

    void playsIntoWindowAtItsSize()
    {
        VideoFrameWidget widget;
        widget.resize(400, 225);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        MediaOptions o;
        o.source = m_mp4;
        o.window = widget.videoWindowId();
        std::atomic<int> firstFrames{0};
        MediaStreamInfo firstInfo;
        std::mutex lock;
        MediaStream::Callbacks cb;
        cb.firstFrame = [&](const MediaStreamInfo& info) {
            std::lock_guard<std::mutex> g(lock);
            firstInfo = info;
            ++firstFrames;
        };
        MediaStream stream(o, cb);
        stream.start();
        QTRY_COMPARE(widget.framesPresented() > 0, true);
        QCOMPARE(widget.currentFrame().size(), QSize(400, 225) * widget.devicePixelRatioF());
        QTRY_COMPARE(firstFrames.load(), 1);
        {
            std::lock_guard<std::mutex> g(lock);
            QCOMPARE(firstInfo.width, 640);
            QCOMPARE(firstInfo.height, 360);
            QCOMPARE(qRound(firstInfo.frameRate), 25);
            QCOMPARE(firstInfo.codec, QByteArray("h264"));
            QVERIFY(!firstInfo.parameterSets.isEmpty());
        }
        // Resizing the window changes the size the decoder scales to.
        widget.resize(320, 180);
        QTRY_COMPARE(widget.currentFrame().size(), QSize(320, 180) * widget.devicePixelRatioF());
        stream.stop();
        QVERIFY(!stream.isRunning());
    }

    void pacedByTimestampsAndLooping()
    {
        MediaOptions o;
        o.source = m_mp4;
        o.loop = true;
        o.frameSize = QSize(64, 36);
        std::atomic<int> frames{0};
        std::atomic<int> ended{0};
        MediaStream::Callbacks cb;
        cb.frame = [&](const QImage& image, int64_t) {
            if (image.size() == QSize(64, 36))
                ++frames;
        };
        cb.ended = [&](MediaEnd, bool) { ++ended; };
        MediaStream stream(o, cb);
        QElapsedTimer clock;
        clock.start();
        stream.start();
        QTRY_VERIFY(frames.load() > 0);
        // About 25 frames a second, not the whole clip at decoding speed. Counted against the time that
        // really passed: a loaded machine may stretch the wait.
        QElapsedTimer second;
        second.start();
        const int before = frames.load();
        QTest::qWait(1000);
        const int shown = frames.load() - before;
        const qint64 allowed = 25 * second.elapsed() / 1000 + 10;
        QVERIFY2(shown > 0 && shown <= allowed, qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(allowed)));
        // Past the 2-second end it goes on from the start.
        QTRY_VERIFY(frames.load() >= 65);
        QVERIFY(clock.elapsed() >= 2400);
        QCOMPARE(ended.load(), 0);
        QCOMPARE(stream.durationMs() / 100, qint64(20));
        stream.stop();
    }

    void endOfStreamReportedOnceWithoutLoop()
    {
        MediaOptions o;
        o.source = m_ts;
        o.pace = false;
        std::atomic<int> ended{0};
        std::atomic<bool> hadFrame{false};
        std::atomic<int> reason{-1};
        MediaStream::Callbacks cb;
        cb.ended = [&](MediaEnd r, bool had) {
            reason = int(r);
            hadFrame = had;
            ++ended;
        };
        MediaStream stream(o, cb);
        stream.start();
        QTRY_COMPARE(ended.load(), 1);
        QCOMPARE(reason.load(), int(MediaEnd::EndOfStream));
        QVERIFY(hadFrame.load());
        QCOMPARE(stream.stats().decoded, quint64(50));
        QCOMPARE(stream.grabFrame().size(), QSize(640, 360));
        stream.stop();
        QCOMPARE(ended.load(), 1);
    }

    void annexBPacketsAndRecordingFromKeyFrame_data()
    {
        QTest::addColumn<bool>("fromMp4");
        QTest::newRow("mp4 (avcC converted)") << true;
        QTest::newRow("mpeg-ts (Annex-B already)") << false;
    }

    void annexBPacketsAndRecordingFromKeyFrame()
    {
        QFETCH(bool, fromMp4);
        MediaOptions o;
        o.source = fromMp4 ? m_mp4 : m_ts;
        o.loop = true;
        MediaStream stream(o, {});
        std::atomic<int> packets{0};
        std::atomic<int> badStart{0};
        stream.setPacketCallback([&](const MediaPacket& p) {
            ++packets;
            const bool startCode = p.size > 4 && p.data[0] == 0 && p.data[1] == 0
                && (p.data[2] == 1 || (p.data[2] == 0 && p.data[3] == 1));
            if (!startCode)
                ++badStart;
        });
        stream.start();
        QTRY_VERIFY(packets.load() >= 10);
        // Start in the middle of a GOP: the file must still begin at a key frame with SPS/PPS.
        QTest::qWait(200);
        const QString path = m_dir.filePath(fromMp4 ? "rec/a.h264" : "rec/b.h264");
        std::atomic<int> started{0};
        std::atomic<int> packetsAtKey{0};
        QVERIFY(stream.startRecording(path, [&] {
            packetsAtKey = packets.load();
            ++started;
        }));
        QVERIFY(!stream.startRecording(path + ".2"));
        QVERIFY(stream.isRecording());
        QTRY_COMPARE(started.load(), 1);
        // The started callback runs just before the key frame's packet callback: packets counted after
        // it were all written. Stopped after about a second of them, however long that takes.
        const int atKey = packetsAtKey.load();
        QTRY_VERIFY(packets.load() - atKey >= 30);
        const int writtenBefore = packets.load() - atKey;
        const MediaStream::RecordingEnd end = stream.stopRecording();
        QVERIFY(end.ran);
        QVERIFY(!end.cutShort);
        const int writtenAfter = packets.load() - atKey + 1;   // one written, its callback not yet run
        QVERIFY(!stream.isRecording());
        // Closed and complete on return: what is on disk now is what stays.
        const qint64 size = QFileInfo(path).size();
        QTest::qWait(200);
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(badStart.load(), 0);
        stream.setPacketCallback({});

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        QVERIFY(data.startsWith(QByteArray("\x00\x00\x00\x01", 4)) || data.startsWith(QByteArray("\x00\x00\x01", 3)));
        // Before the first slice: SPS and PPS, and that slice is an IDR one.
        bool sps = false, pps = false;
        int firstSlice = -1;
        for (int i = 0; i + 3 < data.size() && firstSlice < 0; ++i) {
            if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
                const int type = data[i + 3] & 0x1f;
                sps = sps || type == 7;
                pps = pps || type == 8;
                if (type == 1 || type == 5)
                    firstSlice = type;
            }
        }
        QVERIFY(sps && pps);
        QCOMPARE(firstSlice, 5);
        const int frames = MediaFixtures::probe(path, "stream=nb_read_packets", true).toInt();
        QVERIFY2(frames >= writtenBefore && frames <= writtenAfter,
                 qPrintable(QStringLiteral("%1 not in %2..%3").arg(frames).arg(writtenBefore).arg(writtenAfter)));
        // By their own timestamps, 40 ms each, the clip's loop back to its start included.
        QCOMPARE(end.spanMs, int64_t(frames) * 40);
        QCOMPARE(MediaFixtures::probe(path, "stream=width,height"), QStringLiteral("640,360"));
        stream.stop();
    }

    // The disk fills during a recording: the file ends at the first write it refuses and holds an
    // unbroken start of the stream, whole pictures only: what the disk took of the picture it refused
    // goes again, with the parameter sets written in front of the key frame (a cut picture decodes
    // broken). Nothing later is written, not even once there is room again (a gap would break the
    // pictures after it); the close tells it. The recording begins at its key frame even when the
    // disk refuses that one.
    void writerEndsAtTheFirstRefusedWrite_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<bool>("setsApart");   // the key frame lacks its parameter sets: written in front
        QTest::newRow("room for it all") << 1000000 << false;
        QTest::newRow("fills inside a picture") << 10500 << false;
        QTest::newRow("fills after a picture") << 7000 << false;
        QTest::newRow("fills inside the key frame") << 500 << false;
        QTest::newRow("full from the start") << 0 << false;
        QTest::newRow("sets apart: room for it all") << 1000000 << true;
        QTest::newRow("sets apart: fills inside the sets") << 50 << true;
        QTest::newRow("sets apart: fills between sets and key frame") << 116 << true;
        QTest::newRow("sets apart: fills inside the key frame") << 500 << true;
        QTest::newRow("sets apart: fills inside a picture") << 10500 << true;
        QTest::newRow("sets apart: fills after a picture") << 7116 << true;
    }

    void writerEndsAtTheFirstRefusedWrite()
    {
        QFETCH(int, room);
        QFETCH(bool, setsApart);
        const QByteArray sets = QByteArray::fromHex("0000000167640016") + QByteArray(100, '\x11')
            + QByteArray::fromHex("0000000168ee3c80");
        QCOMPARE(sets.size(), 116);
        const QByteArray slice = QByteArray::fromHex("0000000165") + QByteArray(879, '\x22');
        const QByteArray keyFrame = setsApart ? slice + QByteArray(116, '\x22') : sets + slice;
        QCOMPARE(keyFrame.size(), 1000);
        QList<QByteArray> pictures{keyFrame};
        for (int i = 1; i < 20; ++i)
            pictures << QByteArray::fromHex("0000000141") + QByteArray(995, char(i));
        // What the file holds of each picture: the first one with the sets written in front.
        QList<QByteArray> units = pictures;
        if (setsApart)
            units.first().prepend(sets);
        const QByteArray all = units.join();
        // The refused picture is the first that does not fit whole; the file ends before it.
        int refused = -1;
        int kept = 0;
        for (int i = 0; i < units.size() && refused < 0; ++i) {
            if (kept + units.at(i).size() > room)
                refused = i;
            else
                kept += units.at(i).size();
        }
        const QString path = m_dir.filePath(QStringLiteral("full/%1-%2.h264").arg(room).arg(int(setsApart)));

        AnnexBWriter writer;
        QVERIFY(writer.open(path));
        FullDisk disk(room);
        QVERIFY(disk.isSet());
        int failedAt = -1;
        for (int i = 0; i < pictures.size(); ++i) {
            const QByteArray& p = pictures.at(i);
            const bool began = writer.write(reinterpret_cast<const uint8_t*>(p.constData()), p.size(), i == 0,
                                            setsApart ? sets : QByteArray());
            QCOMPARE(began, i == 0);
            if (writer.hasFailed() && failedAt < 0)
                failedAt = i;
        }
        QCOMPARE(failedAt, refused);
        QCOMPARE(QFileInfo(path).size(), qint64(kept));
        QCOMPARE(writer.bytesWritten(), qint64(kept));

        // Room again: the writer has ended and stays so.
        disk.freeUp();
        if (refused >= 0) {
            const QByteArray& late = pictures.last();
            QVERIFY(!writer.write(reinterpret_cast<const uint8_t*>(late.constData()), late.size(), false, QByteArray()));
        }
        QCOMPARE(writer.close(), refused < 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), all.left(kept));
    }

    // The disk fills while a stream records: its recording ends there, at the last picture written
    // whole, and its end tells that it was cut short and what the pictures in the file cover. The file
    // does not grow again once there is room. A disk full before the first key frame still begins the
    // recording (so that its end is reported) and leaves the file empty.
    void recordingEndsWhereTheDiskFilled_data()
    {
        QTest::addColumn<bool>("fullAtStart");
        QTest::newRow("fills after a second of pictures") << false;
        QTest::newRow("full before its key frame") << true;
    }

    void recordingEndsWhereTheDiskFilled()
    {
        QFETCH(bool, fullAtStart);
        MediaOptions o;
        o.source = m_mp4;
        o.loop = true;
        MediaStream stream(o, {});
        std::atomic<int> packets{0};
        stream.setPacketCallback([&](const MediaPacket&) { ++packets; });
        stream.start();
        QTRY_VERIFY(packets.load() >= 10);

        const QString path = m_dir.filePath(QStringLiteral("full/stream-%1.h264").arg(int(fullAtStart)));
        std::unique_ptr<FullDisk> disk;
        if (fullAtStart)
            disk = std::make_unique<FullDisk>(0);
        std::atomic<int> started{0};
        QVERIFY(stream.startRecording(path, [&] { ++started; }));
        QTRY_COMPARE(started.load(), 1);
        std::atomic<qint64> room{0};
        if (!fullAtStart) {
            QTRY_VERIFY(QFileInfo(path).size() > 0);
            // Between two packets, where nothing is being written: the size read is the size then.
            std::atomic<bool> full{false};
            stream.post([&] {
                room = QFileInfo(path).size() + 20000;
                disk = std::make_unique<FullDisk>(room.load());
                full = true;
            });
            QTRY_VERIFY(full.load());
        }
        QVERIFY(disk->isSet());
        // The stream goes on, the file does not: a packet handled after the size was read between two
        // packets left it as it was.
        const auto sizeBetweenPackets = std::make_shared<std::atomic<qint64>>(-1);
        const auto packetsThen = std::make_shared<std::atomic<int>>(0);
        for (qint64 before = -2; before != QFileInfo(path).size();) {
            sizeBetweenPackets->store(-1);
            stream.post([&packets, path, sizeBetweenPackets, packetsThen] {
                packetsThen->store(packets.load());
                sizeBetweenPackets->store(QFileInfo(path).size());
            });
            QTRY_VERIFY(sizeBetweenPackets->load() >= 0 && packets.load() > packetsThen->load());
            before = sizeBetweenPackets->load();
        }
        const qint64 filled = QFileInfo(path).size();
        QVERIFY2(filled <= room.load(), qPrintable(QStringLiteral("%1 of %2").arg(filled).arg(room.load())));
        disk->freeUp();
        const int after = packets.load();
        QTRY_VERIFY(packets.load() >= after + 25);
        QCOMPARE(QFileInfo(path).size(), filled);
        QVERIFY(stream.isRecording());

        const MediaStream::RecordingEnd end = stream.stopRecording();
        QVERIFY(end.ran);
        QVERIFY(end.cutShort);
        QVERIFY(!stream.isRecording());
        if (fullAtStart) {
            QCOMPARE(filled, qint64(0));
            QCOMPARE(end.spanMs, int64_t(0));
        } else {
            // Whole pictures only, each of them counted in the span, and none more.
            QVERIFY(filled > 0);
            const QString errors = MediaFixtures::decodeErrors(path);
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
            const int pictures = MediaFixtures::pictureCount(path);
            QVERIFY(pictures > 0);
            QVERIFY2(end.spanMs == int64_t(pictures) * 40,
                     qPrintable(QStringLiteral("%1 ms for %2 pictures").arg(end.spanMs).arg(pictures)));
        }
        stream.stop();
    }

    // The rate a stream reports: its average, else its base rate, never the time base a probe that could
    // not settle the rate falls back on (kept relay recordings are made at the reported rate).
    void pictureRateOfAProbedStream_data()
    {
        QTest::addColumn<int>("averageNum");
        QTest::addColumn<int>("averageDen");
        QTest::addColumn<int>("baseNum");
        QTest::addColumn<int>("baseDen");
        QTest::addColumn<double>("rate");
        QTest::newRow("average") << 25 << 1 << 90000 << 1 << 25.0;
        QTest::newRow("average of NTSC") << 30000 << 1001 << 30000 << 1001 << 30000.0 / 1001;
        QTest::newRow("no average: base rate") << 0 << 0 << 25 << 1 << 25.0;
        QTest::newRow("probe unsettled: the time base only") << 0 << 0 << 90000 << 1 << 0.0;
        QTest::newRow("average beyond any camera, base a rate") << 90000 << 1 << 25 << 1 << 25.0;
        QTest::newRow("nothing") << 0 << 1 << 0 << 0 << 0.0;
    }

    void pictureRateOfAProbedStream()
    {
        QFETCH(int, averageNum);
        QFETCH(int, averageDen);
        QFETCH(int, baseNum);
        QFETCH(int, baseDen);
        QFETCH(double, rate);
        QCOMPARE(MediaRates::pictureRate(averageNum, averageDen, baseNum, baseDen), rate);
    }

    void refusesLocalSourcesUnderTheNetworkPolicy_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("plain path") << QStringLiteral("%1");
        QTest::newRow("file:") << QStringLiteral("file:%1");
        QTest::newRow("file://") << QStringLiteral("file://%1");
        QTest::newRow("concat:") << QStringLiteral("concat:%1|%1");
        QTest::newRow("subfile") << QStringLiteral("subfile,,start,0,end,0,,:%1");
    }

    void refusesLocalSourcesUnderTheNetworkPolicy()
    {
        QFETCH(QString, url);
        MediaOptions o = MediaOptions::networkOnly(url.arg(m_ts));
        std::atomic<int> reason{-1};
        std::atomic<int> frames{0};
        MediaStream::Callbacks cb;
        cb.ended = [&](MediaEnd r, bool) { reason = int(r); };
        cb.firstFrame = [&](const MediaStreamInfo&) { ++frames; };
        MediaStream stream(o, cb);
        stream.start();
        QTRY_COMPARE(reason.load(), int(MediaEnd::Refused));
        QCOMPARE(frames.load(), 0);
    }

    // A silent peer meets two bounds in the open: the open's own, and the read bound the transport
    // keeps by itself, whichever runs out first. Each is a time-out.
    void openTimeoutEndsASilentPeer_data()
    {
        QTest::addColumn<int>("openMs");
        QTest::addColumn<int>("readMs");
        const int far = 4 * EklvTest::kWaitMs;
        QTest::newRow("open bound") << 300 << far;
        QTest::newRow("transport's read bound") << far << 300;
        QTest::newRow("both alike") << 300 << 300;
    }

    void openTimeoutEndsASilentPeer()
    {
        QFETCH(int, openMs);
        QFETCH(int, readMs);
        QTcpServer server;   // accepts and never answers
        QVERIFY(server.listen(QHostAddress::LocalHost));
        MediaOptions o = MediaOptions::networkOnly(QStringLiteral("http://127.0.0.1:%1/live.ts").arg(server.serverPort()));
        o.openTimeoutMs = openMs;
        o.readTimeoutMs = readMs;
        std::atomic<int> reason{-1};
        MediaStream::Callbacks cb;
        cb.ended = [&](MediaEnd r, bool) { reason = int(r); };
        MediaStream stream(o, cb);
        QElapsedTimer clock;
        clock.start();
        stream.start();
        QTRY_COMPARE(reason.load(), int(MediaEnd::Timeout));
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY(clock.elapsed() < MediaTimings::kOpenTimeoutMs);   // ours, not the default
    }

    // An HLS playlist whose segment list never ends is cut at the playlist bound: the source fails
    // (not by its open time-out, set far away here), the connection is closed, and the process grew by
    // little more than the bound.
    void endlessPlaylistIsCut()
    {
        EndlessServer peer;
        QVERIFY(peer.valid());
        MediaOptions o = MediaOptions::networkOnly(peer.url("/endless.m3u8"));
        QCOMPARE(o.maxPlaylistBytes, MediaLimits::kMaxPlaylistBytes);
        o.openTimeoutMs = 10 * 60 * 1000;
        o.readTimeoutMs = 10 * 60 * 1000;
        std::atomic<int> reason{-1};
        MediaStream::Callbacks cb;
        cb.ended = [&](MediaEnd r, bool) { reason = int(r); };
        MediaStream stream(o, cb);
        peer.startMeasuring();
        stream.start();
        QTRY_VERIFY_WITH_TIMEOUT(reason.load() >= 0, 120000);
        const qint64 grown = peer.peakGrowth();
        QCOMPARE(reason.load(), int(MediaEnd::OpenFailed));
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), 1, 60000);
        QVERIFY2(peer.sent() < 64 * 1024 * 1024, qPrintable(QString::number(peer.sent())));
        if (!EklvTest::kAddressSanitizer)
            QVERIFY2(grown < 64 * 1024 * 1024, qPrintable(QString::number(grown)));
        qInfo("endless playlist: process peak grew by %lld KiB; %lld KiB sent before the client closed", grown / 1024,
              peer.sent() / 1024);
    }

    void stopInterruptsABlockedOpenAndCallsNothing()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        MediaOptions o = MediaOptions::networkOnly(QStringLiteral("http://127.0.0.1:%1/live.ts").arg(server.serverPort()));
        // Far beyond any wait of the test: a delete that waited for the open to time out would show.
        o.openTimeoutMs = 4 * EklvTest::kWaitMs;
        std::atomic<int> calls{0};
        MediaStream::Callbacks cb;
        cb.ended = [&](MediaEnd, bool) { ++calls; };
        cb.opened = [&](const MediaStreamInfo&) { ++calls; };
        auto* stream = new MediaStream(o, cb);
        stream->start();
        QTest::qWait(100);
        QElapsedTimer clock;
        clock.start();
        delete stream;
        QVERIFY(clock.elapsed() < EklvTest::kWaitMs);
        QCOMPARE(calls.load(), 0);
    }

    void seekPauseAndPosition()
    {
        MediaOptions o;
        o.source = m_mp4;
        o.frameSize = QSize(32, 18);
        std::mutex lock;
        QList<int64_t> shownPts;
        std::atomic<int> frames{0};
        MediaStream::Callbacks cb;
        cb.frame = [&](const QImage&, int64_t ptsUs) {
            std::lock_guard<std::mutex> g(lock);
            shownPts.append(ptsUs);
            ++frames;
        };
        MediaStream stream(o, cb);
        stream.start();
        QTRY_VERIFY(frames.load() > 0);
        // Seeking 1 s ahead: the target's frame comes next (a frame or two may be on their way), not
        // after the 25 frames that playing there would take. One second is left to play after it.
        const int atSeek = frames.load();
        stream.seekTo(1000);
        QTRY_VERIFY(stream.positionMs() >= 1000);
        {
            std::lock_guard<std::mutex> g(lock);
            int reached = atSeek;
            while (reached < shownPts.size() && shownPts.at(reached) < 980000)
                ++reached;
            QVERIFY2(reached < shownPts.size() && reached <= atSeek + 2,
                     qPrintable(QStringLiteral("target's frame is frame %1, seek asked at %2").arg(reached).arg(atSeek)));
        }
        stream.setPaused(true);
        QTest::qWait(150);
        const int pausedAt = frames.load();
        QTest::qWait(400);
        QVERIFY(frames.load() <= pausedAt + 1);
        stream.setPaused(false);
        QTRY_VERIFY(frames.load() > pausedAt + 2);
        QCOMPARE(stream.grabFrame().size(), QSize(640, 360));
    }

    // A pause stops what a window is handed at once, frames decoded before it but not handed on included.
    void pauseHandsNothingMoreToTheWindow()
    {
        struct NullSurface : VideoSurface
        {
            void presentFrame(QImage) override {}
        } surface;
        auto* registry = VideoWindowRegistry::instance();
        const WId id = 0x6001;
        registry->registerWindow(id, &surface, QSize(32, 18));
        MediaOptions o;
        o.source = m_mp4;
        o.window = id;
        o.decodeAhead = 1;
        MediaStream stream(o, {});
        std::atomic<int> packets{0};
        std::atomic<quint64> postedAtPause{0};
        stream.setPacketCallback([&](const MediaPacket&) {
            // On the stream's thread, just before the packet's frame is decoded and handed on.
            if (++packets == 10) {
                stream.setPaused(true);
                postedAtPause = registry->stats(id).posted;
            }
        });
        stream.start();
        QTRY_VERIFY(packets.load() >= 10);
        QTest::qWait(300);
        QCOMPARE(packets.load(), 10);
        QCOMPARE(registry->stats(id).posted, postedAtPause.load());
        stream.setPaused(false);
        QTRY_VERIFY(registry->stats(id).posted > postedAtPause.load());
        stream.stop();
        registry->unregisterWindow(id);
    }

    void framePoolRecyclesBuffers()
    {
        auto pool = std::make_shared<FramePool>(2);
        const uchar* first = nullptr;
        {
            QImage a = pool->image(QSize(32, 18));
            QCOMPARE(a.format(), QImage::Format_RGB32);
            QCOMPARE(a.size(), QSize(32, 18));
            a.fill(Qt::red);
            first = a.constBits();
            QImage copy = a;   // shared: the buffer waits for the last copy
            a = QImage();
            QCOMPARE(pool->idleBuffers(), 0);
        }
        QCOMPARE(pool->idleBuffers(), 1);
        QImage again = pool->image(QSize(32, 18));
        QCOMPARE(again.constBits(), first);
        QImage other = pool->image(QSize(32, 18));
        QVERIFY(other.constBits() != first);
        // A new size drops the buffers of the old one.
        QImage resized = pool->image(QSize(16, 9));
        again = QImage();
        other = QImage();
        QCOMPARE(pool->idleBuffers(), 0);
        resized = QImage();
        QCOMPARE(pool->idleBuffers(), 1);
        // Images may outlive the pool's owner.
        QImage survivor = pool->image(QSize(16, 9));
        pool.reset();
        survivor.fill(Qt::blue);
        QCOMPARE(survivor.pixel(0, 0), qRgb(0, 0, 255));
    }

    void pictureBuffersStayOutOfMallocHeaps_data()
    {
        QTest::addColumn<QSize>("freed");
        QTest::addColumn<QSize>("picture");
        QTest::newRow("720p frame freed, 360p image") << QSize(1280, 720) << QSize(640, 360);
        QTest::newRow("1080p frame freed, 720p image") << QSize(1920, 1080) << QSize(1280, 720);
        QTest::newRow("16-cell image") << QSize(640, 360) << QSize(291, 162);
    }

    // Once streams exist, a picture-sized block freed must not move malloc's mmap threshold: the next
    // picture is mapped on its own (and given back when freed), not carved from a thread's heap where
    // a stopped stream's pictures would stay resident.
    void pictureBuffersStayOutOfMallocHeaps()
    {
#ifndef __GLIBC__
        QSKIP("glibc's allocator only");
#else
        if (EklvTest::kAddressSanitizer)
            QSKIP("glibc's allocator only; AddressSanitizer replaces it");
        QFETCH(QSize, freed);
        QFETCH(QSize, picture);
        MediaOptions o;
        o.source = m_ts;
        MediaStream stream(o, MediaStream::Callbacks());
        // Through a volatile pointer, so that the compiler keeps the allocations.
        void* (*volatile allocate)(size_t) = std::malloc;
        const auto bytes = [](const QSize& s) { return size_t(s.width()) * size_t(s.height()) * 4; };
        void* big = allocate(bytes(freed));
        QVERIFY(big);
        std::free(big);
        const size_t mappedBefore = mallinfo2().hblkhd;
        void* image = allocate(bytes(picture));
        QVERIFY(image);
        const size_t mappedAfter = mallinfo2().hblkhd;
        std::free(image);
        QVERIFY2(mappedAfter >= mappedBefore + bytes(picture),
                 qPrintable(QStringLiteral("mapped %1 -> %2").arg(mappedBefore).arg(mappedAfter)));
#endif
    }

    void parameterSetsFromAvcC()
    {
        // avcC: version 1, profile, compat, level, 0xff, 0xe1 + SPS, 1 + PPS.
        const QByteArray sps("\x67\x42\x00\x1e\xab", 5);
        const QByteArray pps("\x68\xce\x38\x80", 4);
        QByteArray avcc("\x01\x42\x00\x1e\xff\xe1", 6);
        avcc += char(0) + QByteArray(1, char(sps.size())) + sps;
        avcc += QByteArray("\x01", 1) + char(0) + QByteArray(1, char(pps.size())) + pps;
        const QByteArray annexB = AnnexBWriter::parameterSetsFromExtradata(
            reinterpret_cast<const uint8_t*>(avcc.constData()), avcc.size());
        const QByteArray start("\x00\x00\x00\x01", 4);
        QCOMPARE(annexB, start + sps + start + pps);
        QVERIFY(AnnexBWriter::containsParameterSets(reinterpret_cast<const uint8_t*>(annexB.constData()), annexB.size()));
        const QByteArray onlySps = start + sps;
        QVERIFY(!AnnexBWriter::containsParameterSets(reinterpret_cast<const uint8_t*>(onlySps.constData()), onlySps.size()));
    }
};

EKLV_TEST_MAIN(TestMediaStream)
#include "tst_mediastream.moc"

/*
 * Plays, records, seeks and downloads through the simulated device SDK, and checks what arrives in
 * a window, at a callback and in a file. Clips and a devices file are made once; a new SDK and a
 * new login are then set up for each test and destroyed after it. A live test starts a stream on a
 * shown widget, passes the address of a Sink as the user value, and waits on the Sink's counters
 * or the widget's frame count. Counts are read again a short while after a stop or a drop, to show
 * that the stream has really ended.
 */
#include "EklvTest.h"

#include "MediaFixtures.h"
#include "devicesdk/SimulatedDeviceSdk.h"
#include "media/VideoFrameWidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace {
// What the SDK's callbacks saw; user values point here.
struct Sink
{
    // Atomic, so a callback may count on one thread while the test reads on another. Raised for
    // each data call whatever its kind; startCodes is raised for kind 0 alone.
    std::atomic<int> data{0};
    std::atomic<int> packets{0};
    std::atomic<int> startCodes{0};
    std::atomic<long> dropped{0};

    // The length is tested before any byte is read, so a short buffer is not read past its end. A
    // start code must have something behind it: 00 00 01 65 passes with n = 4, a bare 00 00 00 01
    // does not.
    static bool startsWithStartCode(const uint8_t* b, long n)
    {
        return (n > 4 && b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 1) || (n > 3 && b[0] == 0 && b[1] == 0 && b[2] == 1);
    }
    static int onData(long, int kind, const uint8_t* buffer, long length, qintptr user)
    {
        auto* s = reinterpret_cast<Sink*>(user);
        if (kind == 0 && startsWithStartCode(buffer, length))
            ++s->startCodes;
        ++s->data;
        return 1;
    }
    static int onPacket(long, const PACKET_INFO_EX* p, qintptr user)
    {
        auto* s = reinterpret_cast<Sink*>(user);
        if (p && p->length > 0)
            ++s->packets;
        return 1;
    }
    static void onDrop(long loginId, const char*, long, qintptr user)
    {
        reinterpret_cast<Sink*>(user)->dropped = loginId;
    }
};
} // namespace

class TestSimulatedSdkPlay : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_devices;
    std::unique_ptr<SimulatedDeviceSdk> m_sdk;
    long m_login = 0;

    // Returns null if the window is not exposed in time. QVERIFY returns without a value and so
    // can't be used in here; the caller has to check the pointer.
    std::unique_ptr<VideoFrameWidget> shownWidget(QSize size = QSize(320, 180))
    {
        auto w = std::make_unique<VideoFrameWidget>();
        w->resize(size);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

    // Starts a live stream of the current login into the widget; kind 0 is the main stream, 1 the
    // sub stream. The caller keeps the widget alive for as long as it wants the stream, since the
    // SDK ends one whose window is gone.
    long play(VideoFrameWidget* w, int kind = 0)
    {
        SdkClientInfo client;
        client.streamKind = kind;
        client.window = w->videoWindowId();
        return m_sdk->realPlay(m_login, client);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!MediaFixtures::ffmpegProgram().isEmpty(), "ffmpeg is needed for media fixtures");
        // The clips differ where tests must tell them apart: main and sub in picture size, while
        // rec is 4 s long, which at 25 fps gives the 100 packets expected of the download.
        QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("main.mp4"), 3.0).isEmpty());
        QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("sub.mp4"), 3.0, "320x180").isEmpty());
        QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("rec.mp4"), 4.0).isEmpty());
        // playFile and download ask for the recording by its file entry, rec-0001.h264; its media
        // is rec.mp4, which is as long as the span from begin to end.
        const QJsonObject cam{
            {"serial", "SIM0001"},
            {"lan_address", "192.168.1.21"},
            {"account", QJsonObject{{"user", "admin"}, {"password", "cam-pass"}}},
            {"media", QJsonObject{{"main", "main.mp4"}, {"sub", "sub.mp4"}}},
            {"recordings", QJsonArray{QJsonObject{{"file", "rec-0001.h264"}, {"begin", "2024-05-01 10:00:00"},
                                                  {"end", "2024-05-01 10:00:04"}, {"media", "rec.mp4"}}}},
        };
        m_devices = m_dir.filePath("devices.json");
        QFile f(m_devices);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when f leaves scope; init() opens the SDK on it only
        // after that.
        f.write(QJsonDocument(QJsonObject{{"devices", QJsonArray{cam}}}).toJson());
    }

    void init()
    {
        // A new SDK each time, so that a changed timing or a handle left open by a failed test
        // doesn't reach the next one.
        m_sdk = std::make_unique<SimulatedDeviceSdk>(m_devices);
        QVERIFY(m_sdk->init(QString()));
        m_login = m_sdk->loginCloud("SIM0001", 34567, "admin", "cam-pass", nullptr);
        QVERIFY(m_login > 0);
    }

    void cleanup()
    {
        m_sdk.reset();
    }

    void playsIntoWindowWithDataCallbacks()
    {
        auto widget = shownWidget();
        QVERIFY(widget);
        Sink sink;
        const long handle = play(widget.get());
        QVERIFY(handle > 0);
        QVERIFY(m_sdk->setRealDataCallback(handle, &Sink::onData, reinterpret_cast<qintptr>(&sink)));
        QTRY_VERIFY(widget->framesPresented() > 0);
        // Frames come in device pixels: a 320x180 widget at a ratio of 2 gets 640x360.
        QCOMPARE(widget->currentFrame().size(), widget->size() * widget->devicePixelRatioF());
        QTRY_VERIFY(sink.data.load() > 5);
        QCOMPARE(sink.startCodes.load(), sink.data.load()); // Annex-B

        // The packet callback takes the stream over; after stop nothing more arrives.
        QVERIFY(m_sdk->setPacketCallback(handle, &Sink::onPacket, reinterpret_cast<qintptr>(&sink)));
        const int dataBefore = sink.data.load();
        QTRY_VERIFY(sink.packets.load() > 2);
        // One data call may already be under way when the packet callback is set, hence the 1.
        QVERIFY(sink.data.load() <= dataBefore + 1);
        QVERIFY(m_sdk->stopRealPlay(handle));
        const int packets = sink.packets.load();
        // The stop takes back what was handed to the window and not shown yet.
        const quint64 frames = widget->framesPresented();
        // qWait runs the event loop, so a frame still queued for the window would be presented now
        // and show up in the count.
        QTest::qWait(300);
        QCOMPARE(sink.packets.load(), packets);
        QCOMPARE(widget->framesPresented(), frames);
        QVERIFY(!m_sdk->stopRealPlay(handle));
    }

    void captureWritesBmpOfTheStreamSize_data()
    {
        QTest::addColumn<int>("kind");
        // The size is that of the stream, not of the widget. The test shows a 200x100 widget,
        // which matches neither row, so a picture taken at the window's size would fail.
        QTest::addColumn<QSize>("size");
        QTest::newRow("main") << 0 << QSize(640, 360);
        QTest::newRow("sub") << 1 << QSize(320, 180);
    }

    void captureWritesBmpOfTheStreamSize()
    {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        auto widget = shownWidget(QSize(200, 100));
        QVERIFY(widget);
        const long handle = play(widget.get(), kind);
        QVERIFY(handle > 0);
        const QString bmp = m_dir.filePath(QString("capture-%1.bmp").arg(kind));
        QTRY_VERIFY(m_sdk->capturePicture(handle, bmp));
        QImage picture(bmp, "BMP");
        QCOMPARE(picture.size(), size);
        QVERIFY(m_sdk->stopRealPlay(handle));
    }

    void recordWritesPlayableH264()
    {
        auto widget = shownWidget();
        QVERIFY(widget);
        const long handle = play(widget.get());
        QVERIFY(handle > 0);
        Sink sink;
        QVERIFY(m_sdk->setRealDataCallback(handle, &Sink::onData, reinterpret_cast<qintptr>(&sink)));
        QVERIFY(m_sdk->preRecord(m_login, 0, 0));
        const QString h264 = m_dir.filePath("record.h264");
        // Packets keep coming during startRecord and stopRecord, so the count is read on both
        // sides of each call. The inner pair gives the fewest packets the file may hold, the outer
        // pair the most.
        const int beforeStart = sink.data.load();
        QVERIFY(m_sdk->startRecord(handle, h264));
        const int afterStart = sink.data.load();
        QVERIFY(!m_sdk->startRecord(handle, m_dir.filePath("second.h264"))); // one recording at a time
        // Two seconds of packets, however long they take to come: a key frame (every 25) and what follows.
        QTRY_VERIFY(sink.data.load() - afterStart >= 50);
        const int beforeStop = sink.data.load();
        QVERIFY(m_sdk->stopRecord(handle));
        const int afterStop = sink.data.load();
        // Closed and complete on return: readable at once, and it no longer grows.
        const qint64 size = QFileInfo(h264).size();
        QVERIFY(size > 1000);
        QFile f(h264);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(4);
        // The length is given because the literal starts with a zero byte and would otherwise be
        // taken as empty.
        QCOMPARE(head, QByteArray("\x00\x00\x00\x01", 4));
        QCOMPARE(MediaFixtures::probe(h264, "stream=codec_name"), QString("h264"));
        const int packets = MediaFixtures::probe(h264, "stream=nb_read_packets", true).toInt();
        // Written from the first key frame after the start: at most a group of 25 is skipped, and a packet
        // is written just before its callback runs.
        const int least = beforeStop - afterStart - 25;
        // With counts of 9 and 10 around the start and 60 and 61 around the stop, least is 60 - 10
        // - 25 = 25 and most is 61 - 9 + 1 = 53.
        const int most = afterStop - beforeStart + 1;
        QVERIFY2(packets >= least && packets <= most,
                 qPrintable(QStringLiteral("%1 not in %2..%3").arg(packets).arg(least).arg(most)));
        QTest::qWait(200);
        QCOMPARE(QFileInfo(h264).size(), size);
        QVERIFY(!m_sdk->stopRecord(handle));
        QVERIFY(m_sdk->stopRealPlay(handle));
    }

    void playFileWithControlAndSeek()
    {
        auto widget = shownWidget();
        QVERIFY(widget);
        H264_DVR_FILE_DATA file;
        std::strcpy(file.fileName, "rec-0001.h264");
        file.window = uint32_t(widget->videoWindowId());
        H264_DVR_FILE_DATA unknown = file;
        std::strcpy(unknown.fileName, "nope.h264");
        QCOMPARE(m_sdk->playFile(m_login, unknown, 0), 0L);

        const long handle = m_sdk->playFile(m_login, file, 0);
        QVERIFY(handle > 0);
        QTRY_VERIFY(widget->framesPresented() > 0);
        QTRY_VERIFY(m_sdk->playPosition(handle) > 0.05f);

        QVERIFY(m_sdk->playControl(handle, DeviceSdk::Pause, 0));
        // Lets a step already under way finish before the position is read. Unpaused, the next 400
        // ms would move it by about 0.1 of the 4 s recording.
        QTest::qWait(150);
        const float paused = m_sdk->playPosition(handle);
        QTest::qWait(400);
        QCOMPARE(m_sdk->playPosition(handle), paused);
        QVERIFY(m_sdk->playControl(handle, DeviceSdk::Resume, 0));
        QTRY_VERIFY(m_sdk->playPosition(handle) > paused);

        QVERIFY(m_sdk->seekPosition(handle, 0.75f));
        // 0.75 is 3 s into the 4 s recording; 0.7 leaves 0.2 s for a seek that lands a little
        // earlier.
        QTRY_VERIFY(m_sdk->playPosition(handle) >= 0.7f);
        QVERIFY(m_sdk->playControl(handle, DeviceSdk::Fast, 1));
        // Played to the end: the position reads 1.
        QTRY_COMPARE(m_sdk->playPosition(handle), 1.f);
        QVERIFY(m_sdk->stopFile(handle));
        QVERIFY(!m_sdk->stopFile(handle));
    }

    void downloadReportsProgressAndWritesH264()
    {
        H264_DVR_FILE_DATA file;
        std::strcpy(file.fileName, "rec-0001.h264");
        const QString target = m_dir.filePath("download.h264");
        const long handle = m_sdk->download(m_login, file, target, 0);
        QVERIFY(handle > 0);
        int last = 0;
        QTRY_VERIFY((last = m_sdk->downloadProgress(handle)) == 100);
        QVERIFY(m_sdk->stopDownload(handle));
        QCOMPARE(MediaFixtures::probe(target, "stream=codec_name"), QString("h264"));
        QCOMPARE(MediaFixtures::probe(target, "stream=nb_read_packets", true).toInt(), 100); // 4 s at 25 fps
    }

    void droppedDeviceEndsItsStreams_data()
    {
        QTest::addColumn<int>("dropAfterMs");
        // The devices file's timer counts from the login, so on a busy machine it may fire before the
        // first packet: that row asks only that the drop ends the stream. Dropped once data flows,
        // the stream is known to have played before it ended.
        QTest::newRow("by the device's timer") << 700;
        QTest::newRow("once playing") << 0;
    }

    void droppedDeviceEndsItsStreams()
    {
        QFETCH(int, dropAfterMs);
        QJsonObject behaviour;
        if (dropAfterMs > 0)
            behaviour.insert("drop_after_ms", dropAfterMs);
        QJsonObject cam{{"serial", "DROP1"},
                        {"account", QJsonObject{{"user", "u"}, {"password", "p"}}},
                        {"media", QJsonObject{{"main", m_dir.filePath("main.mp4")}}},
                        {"behaviour", behaviour}};
        const QString path = m_dir.filePath("drop.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(QJsonObject{{"devices", QJsonArray{cam}}}).toJson());
        f.close();
        SimulatedDeviceSdk sdk(path);
        QVERIFY(sdk.init(QString()));
        Sink sink;
        // Set before the login, because the drop timer starts with it.
        QVERIFY(sdk.setDisconnectCallback(&Sink::onDrop, reinterpret_cast<qintptr>(&sink)));
        const long login = sdk.loginCloud("DROP1", 34567, "u", "p", nullptr);
        auto widget = shownWidget();
        QVERIFY(widget);
        SdkClientInfo client;
        client.window = widget->videoWindowId();
        const long handle = sdk.realPlay(login, client);
        QVERIFY(handle > 0);
        QVERIFY(sdk.setRealDataCallback(handle, &Sink::onData, reinterpret_cast<qintptr>(&sink)));
        if (dropAfterMs == 0) {
            QTRY_VERIFY(sink.data.load() > 0);
            sdk.dropConnection(login);
        }
        QTRY_COMPARE(sink.dropped.load(), login);
        const int data = sink.data.load();
        QTest::qWait(200);
        QCOMPARE(sink.data.load(), data);
        QVERIFY(!sdk.stopRealPlay(handle)); // already ended with the connection
    }

    void playWithoutWindowEnds()
    {
        // Shortened so that the stream without a window ends well within the wait below; set
        // before the stream starts.
        m_sdk->timing().windowGoneMs = 200;
        Sink sink;
        long handle;
        {
            auto widget = shownWidget();
            QVERIFY(widget);
            handle = play(widget.get());
            QVERIFY(handle > 0);
            QVERIFY(m_sdk->setRealDataCallback(handle, &Sink::onData, reinterpret_cast<qintptr>(&sink)));
            QTRY_VERIFY(sink.data.load() > 0);
            // Checked while the window lives: once it is gone the handle may end at any moment.
            QTRY_VERIFY(m_sdk->capturePicture(handle, m_dir.filePath("live.bmp")));
        }
        // The window is gone: the SDK ends the stream itself, and its handle with it.
        const QString bmp = m_dir.filePath("gone.bmp");
        // A failed capture alone wouldn't prove the end; the error must also say that the handle
        // is no longer known.
        QTRY_VERIFY(!m_sdk->capturePicture(handle, bmp) && m_sdk->lastError() == DeviceSdkError::InvalidHandle);
        const int data = sink.data.load();
        QTest::qWait(200);
        QCOMPARE(sink.data.load(), data);
    }
};

EKLV_TEST_MAIN(TestSimulatedSdkPlay)
#include "tst_simulatedsdkplay.moc"

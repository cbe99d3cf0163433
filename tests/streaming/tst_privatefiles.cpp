/*
 * Drives seven ways of writing a media file and reads the resulting file and folder modes back
 * from disk. initTestCase clears the umask, makes the clips, logs in to a simulated device, starts
 * its live view and plays a stream from a loopback HTTP server in the relay player. The handles it
 * stores are what write() needs, so the test slots depend on it having succeeded. The data rows
 * pass a writer's name to write(), which turns it into calls and waits for the result.
 * cleanupTestCase takes the setup down and puts the umask back.
 */
#include "EklvTest.h"

#include "MediaFixtures.h"
#include "ZEBCapturePicture.h"
#include "ZEBFakePatience.h"
#include "ZEBRecordConverter.h"
#include "ZEBRecordFile.h"
#include "devicesdk/SimulatedDeviceSdk.h"
#include "media/VideoFrameWidget.h"
#include "relayplayer/FFmpegRelayPlayer.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include <sys/stat.h>

namespace {
// Gives the permission bits, or -1 when stat fails, which matches none of the expected modes. stat
// follows links, so a link reports the mode of its target.
int modeOf(const QString& path)
{
    struct stat st;
    // The mask drops the file type: a regular file of mode 0600 has st_mode 0100600 and gives
    // 0600.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// What the relay player's callbacks reported; the user value points here.
struct RelayEvents
{
    // Atomic, so the counters can be raised on one thread while the test polls them on another.
    // They only go up, so a waiter compares with a value it read earlier.
    std::atomic<int> streamOk{0};
    std::atomic<int> captured{0};
    std::atomic<int> recordStarted{0};
    // The callbacks are static and have no object of their own; they find the counters through the
    // user pointer handed to playUrl.
    static void onStreamOk(void* user, const RelayStreamInfo*) { ++static_cast<RelayEvents*>(user)->streamOk; }
    // Nothing is counted for a failure: it shows as streamOk staying 0, and initTestCase then
    // times out.
    static void onFail(void*) {}
    static void onCaptured(void* user) { ++static_cast<RelayEvents*>(user)->captured; }
    static void onRecordStarted(void* user) { ++static_cast<RelayEvents*>(user)->recordStarted; }
};
} // namespace

// Every writer of recordings, captures and downloads makes its file readable and writable by its user
// only, and the folders it makes only usable by that user, even with a umask that would let anyone in.
class TestPrivateFiles : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    httplib::Server m_server;
    // Must be joined before the object goes, as destroying a joinable std::thread ends the
    // process.
    std::thread m_serverThread;
    int m_port = 0;
    std::unique_ptr<VideoFrameWidget> m_sdkWindow;
    std::unique_ptr<VideoFrameWidget> m_relayWindow;
    std::unique_ptr<SimulatedDeviceSdk> m_sdk;
    long m_login = 0;
    long m_sdkPlay = 0;
    std::unique_ptr<FFmpegRelayPlayer> m_relay;
    int m_relayHandle = 0;
    RelayEvents m_relayEvents;
    // The umask found at the start, kept for cleanupTestCase.
    mode_t m_umask = 0;

    // Null when the window was not exposed in time, so callers check the result before they take
    // its window id.
    static std::unique_ptr<VideoFrameWidget> shownWidget()
    {
        auto w = std::make_unique<VideoFrameWidget>();
        w->resize(320, 180);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }

    // Runs one writer on target; false when it did not write.
    bool write(const QString& writer, const QString& target)
    {
        if (writer == QLatin1String("SDK record")) {
            if (!m_sdk->startRecord(m_sdkPlay, target))
                return false;
            // Waits for the first bytes, since stopping at once could leave an empty file. A new
            // QFileInfo at each poll reads the size afresh. stopRecord stands first in the return,
            // so the recording is ended even if nothing came.
            const bool grew = QTest::qWaitFor([&] { return QFileInfo(target).size() > 0; }, EklvTest::kWaitMs);
            return m_sdk->stopRecord(m_sdkPlay) && grew;
        }
        if (writer == QLatin1String("SDK capture")) {
            // The capture's folder is made as the controllers make it.
            if (!ZEBCapturePicture::makeFolder(target))
                return false;
            // A refused capture is tried again until the time is up, so asking before the view is
            // ready does not fail the row.
            return QTest::qWaitFor([&] { return m_sdk->capturePicture(m_sdkPlay, target); }, EklvTest::kWaitMs);
        }
        if (writer == QLatin1String("SDK download")) {
            H264_DVR_FILE_DATA file;
            // Must match the "file" of the recording listed in devices.json.
            std::strcpy(file.fileName, "rec-0001.h264");
            const long handle = m_sdk->download(m_login, file, target, 0);
            // Progress is polled only for a valid handle, and 100 means complete. The stop below
            // runs whether or not that was reached.
            const bool done = handle > 0 && QTest::qWaitFor([&] { return m_sdk->downloadProgress(handle) == 100; }, EklvTest::kWaitMs);
            return m_sdk->stopDownload(handle) && done;
        }
        if (writer == QLatin1String("relay snapshot")) {
            if (!ZEBCapturePicture::makeFolder(target))
                return false;
            // Read before the request: the callback could come before a later reading, and the
            // wait would then look for one more that never comes. With 1 already counted, the wait
            // ends at 2.
            const int before = m_relayEvents.captured;
            m_relay->snapshotStart(m_relayHandle, target);
            return QTest::qWaitFor([&] { return m_relayEvents.captured > before; }, EklvTest::kWaitMs) && QFile::exists(target);
        }
        if (writer == QLatin1String("relay record")) {
            const int before = m_relayEvents.recordStarted;
            m_relay->recordStart(m_relayHandle, target);
            const bool started = QTest::qWaitFor([&] { return m_relayEvents.recordStarted > before; }, EklvTest::kWaitMs);
            // Stopped even when the start was never reported, so the shared stream is not left
            // recording for the next row.
            m_relay->recordStop(m_relayHandle);
            return started;
        }
        if (writer == QLatin1String("capture kept as .jpg")) {
            // A picture written by the player as "<location>.bmp", kept as "<location>.jpg".
            const QString location = target.left(target.size() - 4);
            if (!ZEBCapturePicture::makeFolder(location))
                return false;
            QImage picture(64, 36, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            // The BMP has to exist before it can be turned into the JPEG; a failed save skips the
            // conversion.
            return picture.save(ZEBCapturePicture::bmp(location), "BMP") && ZEBCapturePicture::bmpToJpg(location);
        }
        if (writer == QLatin1String("conversion to .mp4")) {
            // The .h264 of a recording, made by the test itself; the converter makes the .mp4.
            const QString location = target.left(target.size() - 4);
            // Made by the test under umask 0, so these folders are open to all; that is why
            // ownerOnly checks no folder modes for this writer.
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (MediaFixtures::makeClip(location + QStringLiteral(".h264"), 2.0, QStringLiteral("320x180")).isEmpty())
                return false;
            ZEBRecordConverter::Job job;
            job.json = ZEBRecordFile::sdkJson(location, 0, {}, 0, 0);
            job.lengthMs = 2000;
            // A conversion may also end with the raw file kept, and then there is no .mp4 to look
            // at, so only Mp4 counts as written.
            return ZEBRecordConverter::convert(job).kept == ZEBRecordFile::Keep::Mp4;
        }
        return false;
    }

private slots:
    // A failed check here keeps the test slots from running, but cleanupTestCase is still called,
    // so it must cope with a half-made setup.
    void initTestCase()
    {
        // Nothing narrowed by the process: whatever is private was made so by the writer.
        m_umask = ::umask(0);
        QVERIFY(m_dir.isValid());
        QVERIFY2(!MediaFixtures::ffmpegProgram().isEmpty(), "ffmpeg is needed for media fixtures");
        // Four seconds, to agree with the begin and end times of the recording below.
        QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("media/cam.mp4"), 4.0, QStringLiteral("320x180")).isEmpty());
        QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("media/clip.ts"), 15.0, QStringLiteral("320x180")).isEmpty());

        const QJsonObject cam{
            {"serial", "PRIV0001"},
            {"account", QJsonObject{{"user", "admin"}, {"password", "cam-pass"}}},
            {"media", QJsonObject{{"main", "cam.mp4"}}},
            {"recordings", QJsonArray{QJsonObject{{"file", "rec-0001.h264"}, {"begin", "2024-05-01 10:00:00"},
                                                  {"end", "2024-05-01 10:00:04"}, {"media", "cam.mp4"}}}},
        };
        const QString devices = m_dir.filePath("media/devices.json");
        QFile f(devices);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"devices", QJsonArray{cam}}}).toJson());
        f.close();
        m_sdk = std::make_unique<SimulatedDeviceSdk>(devices);
        QVERIFY(m_sdk->init(QString()));
        m_login = m_sdk->loginCloud("PRIV0001", 34567, "admin", "cam-pass", nullptr);
        QVERIFY(m_login > 0);
        m_sdkWindow = shownWidget();
        QVERIFY(m_sdkWindow);
        SdkClientInfo client;
        client.window = m_sdkWindow->videoWindowId();
        m_sdkPlay = m_sdk->realPlay(m_login, client);
        QVERIFY(m_sdkPlay > 0);

        QVERIFY(m_server.set_mount_point("/media", m_dir.filePath("media").toStdString()));
        ZEBFakePatience::apply(m_server);
        // The port is fixed before the thread starts, so the URL can be built without waiting for
        // the server loop.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        QVERIFY(m_port > 0);
        m_serverThread = std::thread([this] { m_server.listen_after_bind(); });
        m_relayWindow = shownWidget();
        QVERIFY(m_relayWindow);
        m_relay = std::make_unique<FFmpegRelayPlayer>();
        m_relayHandle = m_relay->create(0, &RelayEvents::onStreamOk, &RelayEvents::onFail, &RelayEvents::onCaptured,
                                        &RelayEvents::onRecordStarted);
        QVERIFY(m_relayHandle > 0);
        m_relay->playUrl(m_relayHandle, QStringLiteral("http://127.0.0.1:%1/media/clip.ts").arg(m_port).toUtf8(),
                         &m_relayEvents, m_relayWindow->videoWindowId());
        // The snapshot and record rows need a stream that is already playing.
        QTRY_VERIFY(m_relayEvents.streamOk > 0);
    }

    void cleanupTestCase()
    {
        // The player goes before the server it reads from. stop() makes the listening call return,
        // and only then can the join finish.
        if (m_relay && m_relayHandle > 0)
            m_relay->destroy(m_relayHandle);
        m_relay.reset();
        m_server.stop();
        if (m_serverThread.joinable())
            m_serverThread.join();
        m_sdk.reset();
        ::umask(m_umask);
    }

    void ownerOnly_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("file");
        QTest::newRow("SDK record") << "SDK record" << "rec.h264";
        QTest::newRow("SDK capture") << "SDK capture" << "cap.bmp";
        QTest::newRow("SDK download") << "SDK download" << "download.h264";
        QTest::newRow("relay snapshot") << "relay snapshot" << "snap.bmp";
        QTest::newRow("relay record") << "relay record" << "relay.h264";
        QTest::newRow("capture kept as .jpg") << "capture kept as .jpg" << "cap.jpg";
        QTest::newRow("conversion to .mp4") << "conversion to .mp4" << "rec.mp4";
    }

    void ownerOnly()
    {
        QFETCH(QString, writer);
        QFETCH(QString, file);
        // Two levels of folders that do not exist yet.
        const QString root = m_dir.filePath(QStringLiteral("out/") + QString::fromLatin1(QTest::currentDataTag()));
        // The row's tag is part of the path, so no row finds folders made by another, as in
        // "out/SDK capture/made/deeper/cap.bmp".
        const QString target = root + QStringLiteral("/made/deeper/") + file;
        QVERIFY(QFileInfo::exists(m_dir.path()));
        // Had the folder been there already, its mode would say nothing about the writer.
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/made")));
        QVERIFY(write(writer, target));
        QVERIFY(QFileInfo(target).size() > 0);
        // Compared as octal text, so a failure reads 666 and not 438.
        QCOMPARE(QString::number(modeOf(target), 8), QStringLiteral("600"));
        // The conversion writes beside its .h264, whose folders the recording made.
        if (writer != QLatin1String("conversion to .mp4")) {
            QCOMPARE(QString::number(modeOf(root + QStringLiteral("/made")), 8), QStringLiteral("700"));
            QCOMPARE(QString::number(modeOf(root + QStringLiteral("/made/deeper")), 8), QStringLiteral("700"));
        }
    }

    // A file of ours left wider open (an older version, another tool) is narrowed when written again;
    // a link planted in its place is not followed.
    void existingFilesAreNarrowed()
    {
        const QString wide = m_dir.filePath("out/again/rec.h264");
        QVERIFY(QDir().mkpath(QFileInfo(wide).absolutePath()));
        QFile old(wide);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        // Mode 0644, which the writer has to bring down to 0600 although it did not create the
        // file.
        QVERIFY(QFile::setPermissions(wide, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                                | QFileDevice::ReadGroup));
        QVERIFY(write(QStringLiteral("SDK record"), wide));
        QCOMPARE(QString::number(modeOf(wide), 8), QStringLiteral("600"));

        const QString elsewhere = m_dir.filePath("out/again/elsewhere.txt");
        QFile other(elsewhere);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("keep");
        other.close();
        // Mode 0604 differs from both 0600 and 0644, so a change made through the link would show.
        QVERIFY(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        const QString link = m_dir.filePath("out/again/link.h264");
        QVERIFY(QFile::link(elsewhere, link));
        // The recording must be refused outright; the mode and the content checked next prove that
        // the link's target was neither narrowed nor emptied.
        QVERIFY(!m_sdk->startRecord(m_sdkPlay, link));
        QCOMPARE(QString::number(modeOf(elsewhere), 8), QStringLiteral("604"));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("keep"));
    }
};

EKLV_TEST_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"

// Cloud recordings against hostile and plain local peers on 127.0.0.1: a download or a played recording
// whose reply announces 1 TiB, runs past its length or never ends fails with its failure look, leaves no
// file behind and keeps memory flat; a body within the bound comes whole; the player's temporary file
// lasts only while its recording is played.
#include "EklvTest.h"
#include "DbManager.h"
#include "EndlessServer.h"
#include "LocalRestServer.h"
#include "MediaFixtures.h"
#include "ZEBComFullRecordDownloadBar.h"
#include "ZEBComFullRecordDownloadTask.h"
#include "ZEBComFullRecordPlayer.h"
#include "ZEBFullRecordTimings.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>


namespace {
// What the process's peak memory may grow by while a hostile reply streams: far below what streams.
constexpr qint64 kMemorySlack = 32 * 1024 * 1024;
// A bound short enough for many MB to stream through to it quickly.
constexpr qint64 kShortBound = 64 * 1024 * 1024;

// Files of the temporary folder, named or still open without a name (Qt makes a temporary file
// without a name until it is asked for one), each counted once.
int temporaryFiles()
{
    const QString temp = QDir::tempPath();
    QSet<quint64> files;
    auto note = [&files](const QString& path) {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            files.insert(quint64(st.st_ino));
    };
    for (const QString& name : QDir(temp).entryList({QStringLiteral("eklv-recording-*")}, QDir::Files))
        note(QDir(temp).filePath(name));
    QDirIterator fds(QStringLiteral("/proc/self/fd"), QDir::System | QDir::Files);
    while (fds.hasNext()) {
        const QString fd = fds.next();
        if (QFile::symLinkTarget(fd).startsWith(temp + QLatin1Char('/')))
            note(fd);
    }
    return files.size();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestRecordingBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        m_clipPath = MediaFixtures::makeClip(m_dir.filePath("clip.mp4"), 1.0, QStringLiteral("320x180"));
        QVERIFY(!m_clipPath.isEmpty());
        m_clip = fileBytes(m_clipPath);
        QVERIFY(m_clip.size() > 300);
        m_server = std::make_unique<LocalRestServer>(std::make_unique<httplib::Server>());
        QVERIFY(m_server->valid());
        m_server->script("/clip.mp4", ScriptedReply{200, m_clip.toStdString(), "video/mp4", "", 0});
        m_server->script("/other.mp4", ScriptedReply{200, m_clip.toStdString(), "video/mp4", "", 0});
        m_server->script("/missing.mp4", ScriptedReply{404, std::string(400, 'x'), "text/plain", "", 0});
    }

    void cleanup()
    {
        timings().maxRecordingBytes = ZEBFullRecordTimings().maxRecordingBytes;
        ZEBComFullRecordDownloadBar::closeAndReset();
        QDir folder(ZEBComFullRecordDownloadTask::downloadsFolder());
        for (const QString& name : folder.entryList(QDir::Files))
            folder.remove(name);
    }

    void downloadOfHostileReplyFails_data() { hostileReplies(); }

    void downloadOfHostileReplyFails()
    {
        QFETCH(QString, path);
        EndlessServer peer;
        QVERIFY(peer.valid());
        ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
        ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
        // Without a length only the bound ends the download: shortened, so that it comes soon also on
        // a busy machine (streaming the real 2 GiB took longer than the wait there).
        timings().maxRecordingBytes = kShortBound;
        peer.startMeasuring();
        task->startCloudDownload({peer.url(path)}, QStringLiteral("hostile"));
        QTRY_VERIFY(bar->isFailedShown());
        const qint64 grown = peer.peakGrowth();
        QVERIFY(!task->isDownloading());
        QVERIFY(!task->outputPath().isEmpty());
        QVERIFY(!QFileInfo::exists(task->outputPath()));
        QVERIFY2(EklvTest::kAddressSanitizer || grown < kMemorySlack, qPrintable(QString::number(grown)));
        // The client closed the connection, which ended the answer.
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), 1, 60000);
        qInfo("%s: peak grew by %lld KiB, %lld KiB sent", qPrintable(path), grown / 1024, peer.sent() / 1024);
    }

    // A recording of exactly the bound comes whole; one byte less of bound and it fails, its file removed.
    void downloadAtTheBound_data()
    {
        QTest::addColumn<int>("slack");
        QTest::addColumn<bool>("whole");
        QTest::newRow("exactly the bound") << 0 << true;
        QTest::newRow("one byte over") << -1 << false;
    }

    void downloadAtTheBound()
    {
        QFETCH(int, slack);
        QFETCH(bool, whole);
        timings().maxRecordingBytes = m_clip.size() + slack;
        ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
        ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
        task->startCloudDownload({m_server->url("http", "/clip.mp4")}, QStringLiteral("clip"));
        QTRY_VERIFY(bar->isSuccessShown() || bar->isFailedShown());
        QCOMPARE(bar->isSuccessShown(), whole);
        QCOMPARE(fileBytes(task->outputPath()), whole ? m_clip : QByteArray());
        QCOMPARE(QFileInfo::exists(task->outputPath()), whole);
    }

    void playerOfHostileReplyFails_data() { hostileReplies(); }

    void playerOfHostileReplyFails()
    {
        QFETCH(QString, path);
        EndlessServer peer;
        QVERIFY(peer.valid());
        // Without a length only the bound ends the fetch: shortened, so that it comes soon.
        timings().maxRecordingBytes = kShortBound;
        ZEBComFullRecordPlayer player;
        peer.startMeasuring();
        player.loadUrl(peer.url(path));
        QTRY_VERIFY(player.isErrorShown());
        const qint64 grown = peer.peakGrowth();
        QVERIFY(!player.isFetching());
        QVERIFY(player.mediaPlayer()->media().isNull());
        QTRY_COMPARE(temporaryFiles(), 0);
        QVERIFY2(EklvTest::kAddressSanitizer || grown < kMemorySlack, qPrintable(QString::number(grown)));
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), 1, 60000);
        qInfo("%s: peak grew by %lld KiB, %lld KiB sent", qPrintable(path), grown / 1024, peer.sent() / 1024);
    }

    // The fetched recording is on disk while it is the player's, and only then: a new recording
    // replaces it, stop, a failure and the player's end remove it.
    void playerTemporaryFileLastsWhileItsRecordingPlays()
    {
        auto player = std::make_unique<ZEBComFullRecordPlayer>();
        auto load = [&](const char* path) {
            player->loadUrl(m_server->url("http", QString::fromLatin1(path)));
            return QTest::qWaitFor([&] { return !player->isFetching(); }, EklvTest::kWaitMs);
        };
        QVERIFY(load("/clip.mp4"));
        QVERIFY(!player->isErrorShown());
        QTRY_COMPARE(temporaryFiles(), 1);
        const QString first = player->mediaPlayer()->media().request().url().toLocalFile();
        QCOMPARE(fileBytes(first), m_clip);

        QVERIFY(load("/other.mp4"));
        QVERIFY(!player->isErrorShown());
        QVERIFY(!QFileInfo::exists(first));
        QTRY_COMPARE(temporaryFiles(), 1);

        player->stop();
        QTRY_COMPARE(temporaryFiles(), 0);

        QVERIFY(load("/clip.mp4"));
        QTRY_COMPARE(temporaryFiles(), 1);
        QVERIFY(load("/missing.mp4"));
        QVERIFY(player->isErrorShown());
        QTRY_COMPARE(temporaryFiles(), 0);

        QVERIFY(load("/clip.mp4"));
        QTRY_COMPARE(temporaryFiles(), 1);
        player.reset();
        QTRY_COMPARE(temporaryFiles(), 0);
    }

private:
    static void hostileReplies()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("1 TiB announced, streamed for ever") << "/announced";
        QTest::newRow("longer than announced") << "/overlong";
        QTest::newRow("no length, endless") << "/chunked";
    }

    QTemporaryDir m_dir;
    QString m_clipPath;
    QByteArray m_clip;
    std::unique_ptr<LocalRestServer> m_server;
};

EKLV_TEST_MAIN(TestRecordingBounds)
#include "tst_recordingbounds.moc"

// Recording downloads: file names, a cloud recording from the local service over HTTPS into the
// Downloads folder with the bar's looks, "open folder" reaching the desktop, cancel, failures, and a
// camera record through the scripted SDK and a real ffmpeg.
#include "EklvTest.h"
#include "DbManager.h"
#include "MediaFixtures.h"
#include "SocketServiceFixture.h"
#include "ZEBApiUrls.h"
#include "ZEBComFullRecordCircleProgress.h"
#include "ZEBComFullRecordDownloadBar.h"
#include "ZEBComFullRecordDownloadTask.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBFullRecord.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBNotificationSystem.h"
#include "ZEBConfig.h"
#include "ZEBQLabel.h"
#include "ZEBSDKController.h"
#include "devicesdk/ScriptedDeviceSdk.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QThreadPool>
#include <QToolButton>

#include <memory>

#include <sys/stat.h>

namespace {
// Releases a held request once it has reached the service (it may still be on its way); QTRY
// evaluates its condition once more after success, so the release is remembered.
struct HeldReply
{
    SocketService::Fixture& fixture;
    QString path;
    bool done = false;
    // The short circuit matters: with done set, releaseHeld() is not called again, so the extra
    // evaluation of QTRY cannot turn a success into a failure. Before that, each round asks the
    // service anew until the request has arrived.
    bool release() { return done || (done = fixture.service->releaseHeld(path)); }
};

// The path by which the service knows the clip. Scripts, call counts and releases go by it, while
// downloads ask for httpsUrl() + "media/rec.mp4", so the two must name the same resource.
const QString kMedia = QStringLiteral("/media/rec.mp4");
const QString kCamera = QStringLiteral("CAM");
// Differs from 42, the login startCamera() hands over, so that the text of a recorded SDK call
// tells which login was used: "download 77 ..." is the task's own, "download 42 ..." the one it
// was given.
constexpr long kOwnLogin = 77;

// The service fixture scripts and counts requests by path, so scheme and host are cut off the full
// URL.
QString detailsPath()
{
    return QUrl(urlCameraStreamingInfo()).path();
}

// The download camera, with the device account the service hands out for it.
QJsonObject scenario()
{
    QJsonObject s = SocketService::scenario();
    // toArray() gives a copy; the appended camera reaches the scenario only through the insert()
    // further down.
    QJsonArray cameras = s.value("cameras").toArray();
    cameras.append(QJsonObject{{"serial", kCamera},
                               {"name", "Cam"},
                               {"place", "p1"},
                               {"account", QJsonObject{{"username", "admin"}, {"password", "cam-pass"}}}});
    s.insert("cameras", cameras);
    return s;
}

QString downloads(const QString& name)
{
    return QDir(ZEBComFullRecordDownloadTask::downloadsFolder()).filePath(name);
}

// Permission bits of the file, or -1 if it cannot be examined. The mask drops the file type:
// 0100600 becomes 0600, which is 384 in decimal and reads "600" once printed in base 8. stat()
// follows links, so for a link the bits are those of its target.
int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Replaces whatever the file held. The data is on disk on return, as the QFile closes when it goes
// out of scope. A failed check in here marks the test as failed but leaves only this helper; the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), qint64(data.size()));
}
} // namespace

// What "open folder" would open, instead of a file manager.
class DesktopCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by its name, given as a string in initTestCase(), so it has to remain a slot called
    // open that takes a QUrl; a mismatch would not show at compile time.
    void open(const QUrl& url) { opened << url; }
};

// Runs the recording downloads through the process-wide bar and task, and checks the bar's look,
// the files left in the Downloads folder and the calls that reached the service or the scripted
// SDK. Because bar, task, controller and device SDK are shared by the tests, each test depends on
// cleanup() having put them back. A camera test first installs its SDK through startCamera(); the
// retry tests go on to failCameraWithStaleLogin(), which also remakes the controller over that
// SDK.
class TestRecordingDownloads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fileNames_data();
    void fileNames();
    void existingFileIsNeverOverwritten();
    void cloudDownloadEndToEnd();
    void cloudFailures_data();
    void cloudFailures();
    void cancelRemovesPartialFile();
    void cloudRetryKeepsTheCloseIcon();
    void lostNetworkSessionFails_data();
    void lostNetworkSessionFails();
    void unopenableFileFails();
    void cameraRecordConverts();
    void cameraRecordFfmpegFailureKeepsRaw();
    void cameraConversionRefusesPlantedLink();
    void cameraRecordStalls_data();
    void cameraRecordStalls();
    void cameraRetryLogsInItsOwn();
    void cameraRetryLoginFailures_data();
    void cameraRetryLoginFailures();
    void cameraRetryCancelledDuringLogin();

private:
    void startCamera(const QString& name);
    // A camera download that failed (refused by the device) with a login nobody holds any more.
    void failCameraWithStaleLogin(ZEBComFullRecordDownloadBar* bar);
    // The device SDK controller made afresh over the scripted SDK.
    void useScriptedController();

    // Holds the service's media folder and the targets of the links made by the tests, all outside
    // the Downloads folder that cleanup() empties.
    QTemporaryDir m_dir;
    // Started once for all tests. The exact call counts in the tests rely on the reset() in
    // cleanup().
    SocketService::Fixture m_fixture;
    DesktopCatcher m_desktop;
    // Set by startCamera() and shared with DeviceSdk, so a test can change the progress while the
    // download is running. cameraRecordConverts() uses a local one instead.
    std::shared_ptr<ScriptedDeviceSdk> m_sdk;
    // True from useScriptedController() until the next cleanup(), which deletes the controller
    // only then.
    bool m_controllerMade = false;
};

void TestRecordingDownloads::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    // Made before the service starts with this folder as its media. cloudDownloadEndToEnd()
    // compares the download with this file by size.
    QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("media/rec.mp4"), 1.0, QStringLiteral("320x180")).isEmpty());
    QVERIFY(m_fixture.start(true, scenario(), m_dir.filePath("media")));
    // The same place as that of the camera added in scenario().
    ZEBConfig::instance()->setCurrentPlaceId(QStringLiteral("p1"));
    ZEBSDKController::tuning().useLocal = 0;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_desktop, "open");
    // Keeps the camera tests short: the 17 polls that cameraRecordStalls() waits for take about 85
    // ms at this pace.
    timings().downloadPollMs = 5;
}

// The order counts: first the bar lets go of its download and login, then the thread pool finishes
// the work still queued, then the controller goes, and the scripted SDK is taken away last, when
// none of them can call into it any more.
void TestRecordingDownloads::cleanup()
{
    ZEBComFullRecordDownloadBar::closeAndReset();
    QThreadPool::globalInstance()->waitForDone();
    if (m_controllerMade)
        delete ZEBSDKController::instance().data();
    m_controllerMade = false;
    QDir folder(ZEBComFullRecordDownloadTask::downloadsFolder());
    // QDir::System brings in links whose target does not exist, such as the one
    // unopenableFileFails() leaves; QDir::Files alone would pass over them and the next test would
    // find them.
    for (const QString& name : folder.entryList(QDir::Files | QDir::System))
        folder.remove(name);
    QVERIFY(m_fixture.service->reset());
    DeviceSdk::setInstance(nullptr);
}

void TestRecordingDownloads::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    // The leading # goes, accents are folded to plain letters, capitals become small and the blank
    // becomes a hyphen.
    QTest::newRow("camera name") << QStringLiteral("#Phòng khách-14122026-101500") << "phong-khach-14122026-101500.mp4";
    QTest::newRow("last path part") << QStringLiteral("#Cổng/Sau-14122026-101500") << "sau-14122026-101500.mp4";
    QTest::newRow("stamp alone") << QStringLiteral("14122026-101500") << "14122026-101500.mp4";
    // Đ is a letter of its own in Unicode and does not decompose into D and a mark, so dropping
    // combining marks is not enough to turn it into d.
    QTest::newRow("all accents") << QStringLiteral("Đường Ấp Ưu Ỹ") << "duong-ap-uu-y.mp4";
    // Nothing usable is left of this name, so the fixed name takes its place.
    QTest::newRow("no escape") << QStringLiteral("..") << "recording.mp4";
    QTest::newRow("windows separators") << QStringLiteral("a\\b\\Cam 1") << "cam-1.mp4";
    // Control characters vanish without a hyphen in their place, unlike the blank in "Cam 1": the
    // letters and digits on both sides close up to cam1x.
    QTest::newRow("line breaks and tabs") << QStringLiteral("Cam\n1\r\tx\u001b") << "cam1x.mp4";
}

void TestRecordingDownloads::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    // makeFileName() returns the bare name without its folder, yet looks into the Downloads folder
    // for names in use; the rows get no number because cleanup() has emptied it.
    QCOMPARE(ZEBComFullRecordDownloadTask::makeFileName(name), file);
}

void TestRecordingDownloads::existingFileIsNeverOverwritten()
{
    writeFile(downloads("cam-1.mp4"), "first");
    QCOMPARE(ZEBComFullRecordDownloadTask::makeFileName("Cam 1"), QStringLiteral("cam-1(1).mp4"));
    // A kept raw file of a camera record holds its name too.
    writeFile(downloads("cam-1(1).h264"), "raw");
    // cam-1.mp4 is taken, and cam-1(1).mp4 is free but its .h264 twin is not, so the count moves
    // on to 2. A number is used only if both endings are free.
    QCOMPARE(ZEBComFullRecordDownloadTask::makeFileName("Cam 1"), QStringLiteral("cam-1(2).mp4"));
}

// The file written first takes the name this download would get, so the run also shows that the
// number (1) is added and the older content is kept.
void TestRecordingDownloads::cloudDownloadEndToEnd()
{
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    writeFile(downloads("cong-14122026-101500.mp4"), "older download");
    QSignalSpy progress(task, &ZEBComFullRecordDownloadTask::progress);
    task->startCloudDownload({m_fixture.service->httpsUrl() + "media/rec.mp4"}, QStringLiteral("#Cổng-14122026-101500"));
    // Checked without going back to the event loop: the start itself sets the state and shows the
    // bar, before a reply can be handled.
    QVERIFY(task->isDownloading());
    QVERIFY(bar->isVisible());
    QVERIFY(bar->isInProgressShown());
    QCOMPARE(bar->closeButton()->text(), QStringLiteral("Hủy"));
    QTRY_VERIFY(bar->isSuccessShown());
    QVERIFY(!task->isDownloading());
    // Also guards the next line, since last() must not be called on an empty list.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toInt(), 100);
    QCOMPARE(bar->ring()->fraction(), 1.0);
    // The older file is left as it was; the new one is complete.
    QCOMPARE(task->outputPath(), downloads("cong-14122026-101500(1).mp4"));
    QFile older(downloads("cong-14122026-101500.mp4"));
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("older download"));
    QCOMPARE(QFileInfo(task->outputPath()).size(), QFileInfo(m_dir.filePath("media/rec.mp4")).size());
    // Readable by its user only, whatever the umask.
    QCOMPARE(QString::number(modeOf(task->outputPath()), 8), QStringLiteral("600"));
    QVERIFY(bar->closeButton()->text().isEmpty());

    // "Open folder" asks the desktop for the Downloads folder.
    m_desktop.opened.clear();
    QTest::mouseClick(bar->openLink(), Qt::LeftButton);
    QCOMPARE(m_desktop.opened, QList<QUrl>{QUrl::fromLocalFile(ZEBComFullRecordDownloadTask::downloadsFolder())});

    // Closing after success shows no toast and hides the bar.
    static_cast<QWidget*>(ZEBNotificationSystem::instance())->hide();
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    QVERIFY(!bar->isVisible());
    QVERIFY(!ZEBNotificationSystem::instance()->isVisible());
}

void TestRecordingDownloads::cloudFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("location");
    // The error rows carry 400 bytes, well above the 100 of the last row, so they fail for their
    // status and not for their length.
    QTest::newRow("not found") << 404 << QByteArray(400, 'x') << QByteArray();
    QTest::newRow("server error") << 500 << QByteArray(400, 'x') << QByteArray();
    // The target is the very path asked for. Were the redirect followed, the second request would
    // get the real clip, and both the failed look and the count of one call would be missed.
    QTest::newRow("redirect not followed") << 302 << QByteArray(400, 'x') << QByteArray("/media/rec.mp4");
    QTest::newRow("too short to be a recording") << 200 << QByteArray(100, 'x') << QByteArray();
}

void TestRecordingDownloads::cloudFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, location);
    ZEBFakeScript s;
    s.path = kMedia;
    s.status = status;
    s.body = body;
    s.contentType = "video/mp4";
    // The script is used up by the first request, so the retry gets the real clip from the
    // service's media folder.
    s.times = 1;
    if (!location.isEmpty())
        s.headers.append({QByteArrayLiteral("Location"), location});
    m_fixture.service->addScript(s);
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    task->startCloudDownload({m_fixture.service->httpsUrl() + "media/rec.mp4"}, QStringLiteral("clip"));
    QTRY_VERIFY(bar->isFailedShown());
    QVERIFY(!task->isDownloading());
    QVERIFY(!QFileInfo::exists(downloads("clip.mp4")));
    // One call so far: the task does not repeat a failed download by itself, only the click below
    // does.
    QCOMPARE(m_fixture.calls(kMedia), 1);

    // Retry repeats the same recording, which now arrives.
    QTest::mouseClick(bar->retryLink(), Qt::LeftButton);
    QTRY_VERIFY(bar->isSuccessShown());
    QVERIFY(QFileInfo(downloads("clip.mp4")).size() > 300);
    QCOMPARE(m_fixture.calls(kMedia), 2);
}

void TestRecordingDownloads::cancelRemovesPartialFile()
{
    ZEBFakeScript s;
    s.path = kMedia;
    s.status = 0;
    // The service keeps the request open without answering until it is released, so the download
    // cannot finish before the click on the close button.
    s.held = true;
    s.times = 1;
    m_fixture.service->addScript(s);
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    task->startCloudDownload({m_fixture.service->httpsUrl() + "media/rec.mp4"}, QStringLiteral("clip"));
    // Waits until the request has arrived, so that the close button meets a transfer under way.
    QTRY_COMPARE(m_fixture.calls(kMedia), 1);
    // The save file is there from the start, before a byte of the body has come; cancelling
    // therefore has something to remove.
    QVERIFY(QFileInfo::exists(downloads("clip.mp4")));
    ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
    // The toast is one shared window. It is hidden first so that being visible afterwards can only
    // come from this click.
    static_cast<QWidget*>(toast)->hide();
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    // Closing a running download says so.
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->title(), QStringLiteral("Đã hủy tải xuống"));
    QCOMPARE(toast->body(), QStringLiteral("Video chưa được tải xuống."));
    static_cast<QWidget*>(toast)->hide();
    QVERIFY(!bar->isVisible());
    QVERIFY(!task->isDownloading());
    QVERIFY(!QFileInfo::exists(downloads("clip.mp4")));
    // The client has gone, but the service still holds its side of the request; it is let go here,
    // before cleanup() resets the service.
    HeldReply held{m_fixture, kMedia};
    QTRY_VERIFY(held.release());
}

// After a retry of a failed cloud download the close button keeps its icon: closing shows no toast,
// yet the retry is cancelled.
void TestRecordingDownloads::cloudRetryKeepsTheCloseIcon()
{
    // The two scripts serve in this order: the first attempt gets the 500, the retry is held and
    // stays in progress while the button is examined.
    m_fixture.scriptOnce(kMedia, 500, QByteArray(400, 'x'));
    m_fixture.scriptOnce(kMedia, 0, QByteArray(), true);
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    task->startCloudDownload({m_fixture.service->httpsUrl() + "media/rec.mp4"}, QStringLiteral("clip"));
    QTRY_VERIFY(bar->isFailedShown());
    // An empty text is the icon look; while a first attempt runs the button reads "Hủy" instead.
    QVERIFY(bar->closeButton()->text().isEmpty());

    QTest::mouseClick(bar->retryLink(), Qt::LeftButton);
    QVERIFY(bar->isInProgressShown());
    QVERIFY(task->isDownloading());
    QVERIFY(bar->closeButton()->text().isEmpty());
    QCOMPARE(bar->closeButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QTRY_COMPARE(m_fixture.calls(kMedia), 2);
    QVERIFY(QFileInfo::exists(downloads("clip.mp4")));

    ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
    static_cast<QWidget*>(toast)->hide();
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    QVERIFY(!toast->isVisible());
    QVERIFY(!bar->isVisible());
    QVERIFY(!task->isDownloading());
    QVERIFY(!QFileInfo::exists(downloads("clip.mp4")));
    HeldReply release{m_fixture, kMedia};
    QTRY_VERIFY(release.release());
}

// The state travels as an int, which a test column takes without a registered type, and is turned
// back into the enum for the call.
void TestRecordingDownloads::lostNetworkSessionFails_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fails");
    QTest::newRow("not available") << int(QNetworkSession::NotAvailable) << true;
    QTest::newRow("disconnected") << int(QNetworkSession::Disconnected) << true;
    QTest::newRow("connected") << int(QNetworkSession::Connected) << false;
    QTest::newRow("roaming") << int(QNetworkSession::Roaming) << false;
}

// The network under a cloud download goes away: the attempt ends as failed, its partial file removed.
void TestRecordingDownloads::lostNetworkSessionFails()
{
    QFETCH(int, state);
    QFETCH(bool, fails);
    m_fixture.scriptOnce(kMedia, 0, QByteArray(), true);
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    task->startCloudDownload({m_fixture.service->httpsUrl() + "media/rec.mp4"}, QStringLiteral("clip"));
    // The request is held, so nothing but the reported network state can end the download.
    QTRY_COMPARE(m_fixture.calls(kMedia), 1);
    // QNetworkSession is deprecated in later Qt 5 releases; the warning is silenced for this call
    // alone.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QVERIFY(QMetaObject::invokeMethod(task, "downloadStageChange",
                                      Q_ARG(QNetworkSession::State, QNetworkSession::State(state))));
    QT_WARNING_POP
    QCOMPARE(bar->isFailedShown(), fails);
    // No waiting is needed: the task lives in this thread, so invokeMethod() calls the slot
    // directly and its effect is there on return.
    QCOMPARE(task->isDownloading(), !fails);
    QCOMPARE(QFileInfo::exists(downloads("clip.mp4")), !fails);
    // In the rows that do not fail the download is still running; it is cancelled before the held
    // reply is let go.
    if (!fails)
        task->cancel();
    HeldReply release{m_fixture, kMedia};
    QTRY_VERIFY(release.release());
}

// A save file that cannot be opened (here a link left where the file would go) ends in the failure
// look without fetching anything, and what the link points at is never written.
void TestRecordingDownloads::unopenableFileFails()
{
    const QString target = m_dir.filePath("elsewhere.mp4");
    QVERIFY(QFile::link(target, downloads("clip.mp4")));
    // A link without a target does not count as an existing file here, so the name gets no number
    // and it is the opening of the file that must refuse it.
    QCOMPARE(ZEBComFullRecordDownloadTask::makeFileName("clip"), QStringLiteral("clip.mp4"));
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    task->startCloudDownload({m_fixture.service->httpsUrl() + "media/rec.mp4"}, QStringLiteral("clip"));
    QTRY_VERIFY(bar->isFailedShown());
    QVERIFY(!task->isDownloading());
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(m_fixture.calls(kMedia), 0);
    QVERIFY(bar->closeButton()->text().isEmpty());
}

// Starts a camera download with login 42 over a new scripted SDK, whose call counts begin at zero.
// The SDK is installed first because the start already sends it the download call. The serial is
// the same as kCamera, which the retry tests rely on. The name decides the files, for example
// "stall" gives stall.h264.
void TestRecordingDownloads::startCamera(const QString& name)
{
    m_sdk = std::make_shared<ScriptedDeviceSdk>();
    DeviceSdk::setInstance(m_sdk);
    H264_DVR_FILE_DATA file;
    qstrncpy(file.fileName, "rec.h264", sizeof(file.fileName));
    ZEBComFullRecordDownloadTask::instance()->startAnrDownload(42, file, name, QStringLiteral("CAM"), 0);
}

// Follows a camera record through its two stages: the device writes a raw .h264 file while the
// task polls its progress, and at 100 the task has ffmpeg make the .mp4 from it. The SDK is a
// local one so that the progress of 30 is set before the download starts.
void TestRecordingDownloads::cameraRecordConverts()
{
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    QSignalSpy progress(task, &ZEBComFullRecordDownloadTask::progress);
    m_sdk.reset();
    auto sdk = std::make_shared<ScriptedDeviceSdk>();
    sdk->setDownloadProgress(30);
    DeviceSdk::setInstance(sdk);
    H264_DVR_FILE_DATA file;
    qstrncpy(file.fileName, "rec.h264", sizeof(file.fileName));
    task->startAnrDownload(42, file, QStringLiteral("#Phòng khách-14122026-101500"), QStringLiteral("CAM"), 0);
    // During the device's stage the output path is the raw file; the .mp4 of the same base name
    // comes with the conversion.
    QCOMPARE(task->outputPath(), downloads("phong-khach-14122026-101500.h264"));
    QVERIFY(sdk->calls().contains(QStringLiteral("download 42 rec.h264 %1").arg(task->outputPath())));
    QTRY_VERIFY(progress.count() >= 1);
    QCOMPARE(progress.first().at(0).toInt(), 30);
    QVERIFY(bar->isInProgressShown());
    // The device wrote its raw stream; at 100 % ffmpeg rewraps it.
    QVERIFY(!MediaFixtures::makeClip(task->outputPath(), 1.0, QStringLiteral("320x180")).isEmpty());
    sdk->setDownloadProgress(60);
    // The change to 60 has to be seen before 100 is set, or the polling could step over it.
    QTRY_COMPARE(progress.last().at(0).toInt(), 60);
    sdk->setDownloadProgress(100);
    QTRY_VERIFY(bar->isSuccessShown());
    QVERIFY(QFileInfo(downloads("phong-khach-14122026-101500.mp4")).size() > 0);
    QCOMPARE(QString::number(modeOf(downloads("phong-khach-14122026-101500.mp4")), 8), QStringLiteral("600"));
    // The raw file goes once the .mp4 is made; the next test shows that it stays when ffmpeg
    // fails.
    QVERIFY(!QFileInfo::exists(downloads("phong-khach-14122026-101500.h264")));
    QVERIFY(sdk->callCount(QStringLiteral("stopDownload")) >= 1);
}

void TestRecordingDownloads::cameraRecordFfmpegFailureKeepsRaw()
{
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    startCamera(QStringLiteral("broken"));
    writeFile(task->outputPath(), QByteArray(2048, '\x5a')); // not H.264
    m_sdk->setDownloadProgress(100);
    QTRY_VERIFY(bar->isFailedShown());
    QVERIFY(QFileInfo::exists(downloads("broken.h264")));
    QVERIFY(!QFileInfo::exists(downloads("broken.mp4")));
}

// A link planted where the .mp4 will go, pointing at a file that does not exist yet: the conversion
// neither follows it nor creates its target, and the raw recording stays.
void TestRecordingDownloads::cameraConversionRefusesPlantedLink()
{
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    startCamera(QStringLiteral("planted"));
    // A real clip, so that ffmpeg has valid input and the failure comes from the link alone.
    QVERIFY(!MediaFixtures::makeClip(task->outputPath(), 1.0, QStringLiteral("320x180")).isEmpty());
    const QString victim = m_dir.filePath("elsewhere/victim.mp4");
    // The target's folder must exist: without it the file could not be created in any case, and
    // its absence below would prove nothing.
    QVERIFY(QDir().mkpath(QFileInfo(victim).absolutePath()));
    QVERIFY(QFile::link(victim, downloads("planted.mp4")));
    m_sdk->setDownloadProgress(100);
    QTRY_VERIFY(bar->isFailedShown());
    QVERIFY(!QFileInfo::exists(victim));
    // isSymLink() looks at the link itself, whereas exists() follows it and would report false
    // here.
    QVERIFY(QFileInfo(downloads("planted.mp4")).isSymLink());
    QVERIFY(QFileInfo::exists(downloads("planted.h264")));
    QFile::remove(downloads("planted.mp4"));
}

void TestRecordingDownloads::cameraRecordStalls_data()
{
    QTest::addColumn<int>("progress");
    QTest::newRow("refused: negative progress") << -1;
    QTest::newRow("over 100") << 101;
    QTest::newRow("never moves") << 42;
}

void TestRecordingDownloads::cameraRecordStalls()
{
    QFETCH(int, progress);
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    startCamera(QStringLiteral("stall"));
    writeFile(task->outputPath(), "partial");
    // Set before the event loop runs again, so the first poll already sees it; the exact counts
    // below depend on that.
    m_sdk->setDownloadProgress(progress);
    QTRY_VERIFY(bar->isFailedShown());
    QVERIFY(!task->isDownloading());
    // A download the device did not finish leaves no raw file, unlike a finished one whose
    // conversion failed.
    QVERIFY(!QFileInfo::exists(downloads("stall.h264")));
    const int polls = m_sdk->callCount(QStringLiteral("downloadProgress"));
    // A negative progress is given up at the third poll, a value over 100 at the first, and a
    // progress that stays at 42 at the 17th.
    QCOMPARE(polls, progress < 0 ? 3 : progress > 100 ? 1 : 17);
}

// Needs the scripted SDK installed already, as the new controller initialises itself over the
// current one. The flag is set before the check, so cleanup() deletes the controller even if the
// check fails.
void TestRecordingDownloads::useScriptedController()
{
    delete ZEBSDKController::instance().data();
    m_controllerMade = true;
    QVERIFY(ZEBSDKController::instance()->isInitialised());
}

// Login 42 was never made through the new controller, so a retry cannot go on with it. The
// progress of -1 ends the attempt at its third poll. Callers must set another progress before a
// retry that is meant to run.
void TestRecordingDownloads::failCameraWithStaleLogin(ZEBComFullRecordDownloadBar* bar)
{
    startCamera(QStringLiteral("retry"));
    useScriptedController();
    m_sdk->setDownloadProgress(-1);
    QTRY_VERIFY(bar->isFailedShown());
    // The starting point for later counts: one download call, made with login 42.
    QCOMPARE(m_sdk->callCount(QStringLiteral("download")), 1);
}

// A retry of a camera download whose login is gone logs in itself, off the GUI thread, for the bar's
// own window; that login is reused for the same camera only and given back when the bar is reset.
void TestRecordingDownloads::cameraRetryLogsInItsOwn()
{
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    failCameraWithStaleLogin(bar);
    m_sdk->scriptCloudLogin(kCamera, kOwnLogin);
    // Replaces the -1 left by the helper, which would have the retry refused as well.
    m_sdk->setDownloadProgress(10);

    QTest::mouseClick(bar->retryLink(), Qt::LeftButton);
    QVERIFY(bar->isInProgressShown());
    QVERIFY(task->isDownloading());
    // The click returns while the login is still under way; the bar already shows progress, though
    // no second download call has been made.
    QVERIFY(task->isLoggingIn());
    QTRY_VERIFY(!task->isLoggingIn());
    QCOMPARE(m_fixture.calls(detailsPath()), 1);
    QCOMPARE(m_fixture.lastBody(detailsPath()).value("camera_list").toArray(), QJsonArray{kCamera});
    // The user name comes from the account in scenario(), which the service hands out in its
    // reply.
    QVERIFY(m_sdk->calls().contains(QStringLiteral("loginCloud %1 34567 admin").arg(kCamera)));
    QCOMPARE(task->currentLoginId(), kOwnLogin);
    QCOMPARE(task->loginIdFor(kCamera), kOwnLogin);
    QCOMPARE(task->loginIdFor(QStringLiteral("OTHER")), -1L);
    // The same record file as in the first attempt, now asked for with login 77 instead of 42.
    QVERIFY(m_sdk->calls().contains(QStringLiteral("download %1 rec.h264 %2").arg(kOwnLogin).arg(task->outputPath())));
    QVERIFY(bar->isInProgressShown());

    // Without a login of the screen's, the on-camera player of this camera plays with the task's; one of
    // another camera does not get it.
    QCOMPARE(ZEBFullRecord::deviceLoginId(), -1L);
    // The blank after the number is part of the prefix, so that login 7 would not match a call
    // made with 77.
    auto playedWith = [this](long login) {
        for (const QString& call : m_sdk->calls()) {
            if (call.startsWith(QStringLiteral("playFile %1 ").arg(login)))
                return true;
        }
        return false;
    };
    H264_DVR_FILE_DATA record;
    qstrncpy(record.fileName, "rec.h264", sizeof(record.fileName));
    // The other camera has to come first: the list of calls only grows, so after kCamera has
    // played, a call with login 77 would be found for "OTHER" too.
    for (const QString& serial : {QStringLiteral("OTHER"), kCamera}) {
        ZEBComSDKPlayer player;
        player.resize(640, 480);
        player.show();
        player.setRecord(serial, record);
        player.startPlay(0, -1);
        QCOMPARE(playedWith(kOwnLogin), serial == kCamera);
        player.stop();
    }

    // Failing again, the retry reuses the task's login: no second login.
    m_sdk->setDownloadProgress(-1);
    QTRY_VERIFY(bar->isFailedShown());
    QTest::mouseClick(bar->retryLink(), Qt::LeftButton);
    // True right after the click, since a login that is still held lets the download start at
    // once.
    QVERIFY(!task->isLoggingIn());
    QCOMPARE(m_fixture.calls(detailsPath()), 1);
    QCOMPARE(m_sdk->callCount(QStringLiteral("loginCloud")), 1);
    // Three in all: the refused one with login 42, the first retry and this one, both with 77.
    QCOMPARE(m_sdk->callCount(QStringLiteral("download")), 3);
    QTRY_VERIFY(bar->isFailedShown());

    // A download of another camera does not get it; the login is given back.
    H264_DVR_FILE_DATA file;
    qstrncpy(file.fileName, "other.h264", sizeof(file.fileName));
    task->startAnrDownload(50, file, QStringLiteral("other"), QStringLiteral("OTHER"), 0);
    QCOMPARE(task->loginIdFor(kCamera), -1L);
    // The task forgets the login at once, but the logout reaches the device later, hence the wait.
    QTRY_VERIFY(m_sdk->calls().contains(QStringLiteral("logout %1").arg(kOwnLogin)));
    task->cancel();
}

void TestRecordingDownloads::cameraRetryLoginFailures_data()
{
    QTest::addColumn<int>("detailsStatus");
    // The login the scripted device returns; 0 stands for a refusal.
    QTest::addColumn<long>("deviceLogin");
    // The device would accept, so only the service's error can make this row fail.
    QTest::newRow("service error") << 500 << kOwnLogin;
    QTest::newRow("device refuses") << 0 << 0L;
}

void TestRecordingDownloads::cameraRetryLoginFailures()
{
    QFETCH(int, detailsStatus);
    QFETCH(long, deviceLogin);
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    failCameraWithStaleLogin(bar);
    m_sdk->scriptCloudLogin(kCamera, deviceLogin, 13);
    // A status of 0 means no script: the service then answers with the real account and the
    // failure is left to the device.
    if (detailsStatus)
        m_fixture.scriptOnce(detailsPath(), detailsStatus, QByteArrayLiteral("{}"));
    QTest::mouseClick(bar->retryLink(), Qt::LeftButton);
    QVERIFY(bar->isInProgressShown());
    QTRY_VERIFY(bar->isFailedShown());
    QVERIFY(!task->isDownloading());
    QVERIFY(!task->isLoggingIn());
    QCOMPARE(task->loginIdFor(kCamera), -1L);
    // With the service's error there is no account to log in with, so the device is not asked at
    // all; in the other row it is asked once.
    QCOMPARE(m_sdk->callCount(QStringLiteral("loginCloud")), detailsStatus ? 0 : 1);
    // Nothing is downloaded without a login.
    QCOMPARE(m_sdk->callCount(QStringLiteral("download")), 1);
}

// Closing the bar while the retry's login is under way drops it; the sign-out reset logs out.
void TestRecordingDownloads::cameraRetryCancelledDuringLogin()
{
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    failCameraWithStaleLogin(bar);
    m_sdk->scriptCloudLogin(kCamera, kOwnLogin);
    // Held, so that the close button is clicked while the account is still being asked for.
    m_fixture.scriptOnce(detailsPath(), 0, QByteArray(), true);
    QTest::mouseClick(bar->retryLink(), Qt::LeftButton);
    QTRY_COMPARE(m_fixture.calls(detailsPath()), 1);
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    QVERIFY(!task->isLoggingIn());
    QVERIFY(!task->isDownloading());
    HeldReply held{m_fixture, detailsPath()};
    QTRY_VERIFY(held.release());
    // The late reply must have been dealt with before the count below is read; a zero read earlier
    // would prove nothing.
    QTRY_VERIFY(ZEBApiSession::instance()->liveRequestCount() == 0);
    QCOMPARE(m_sdk->callCount(QStringLiteral("loginCloud")), 0);

    // Logged in by a retry, the reset at sign-out gives the login back.
    bar = ZEBComFullRecordDownloadBar::instance();
    // Installs another SDK and controller, so the counts and calls checked from here on do not
    // include those of the first half.
    failCameraWithStaleLogin(bar);
    m_sdk->scriptCloudLogin(kCamera, kOwnLogin);
    QTest::mouseClick(bar->retryLink(), Qt::LeftButton);
    // Waits until the login belongs to the task; reset earlier, the bar would drop a login under
    // way, as in the first half, instead of giving one back.
    QTRY_COMPARE(task->loginIdFor(kCamera), kOwnLogin);
    ZEBComFullRecordDownloadBar::closeAndReset();
    QCOMPARE(task->loginIdFor(kCamera), -1L);
    QTRY_VERIFY(m_sdk->calls().contains(QStringLiteral("logout %1").arg(kOwnLogin)));
    QVERIFY(!task->isDownloading());
}

EKLV_TEST_MAIN(TestRecordingDownloads)
#include "tst_recordingdownloads.moc"

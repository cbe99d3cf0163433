/*
 * Runs a recording download as a small state machine around m_busy and m_onCamera and reports
 * through signals. A cloud download goes from startCloudDownload() through startNextDownload() to
 * onFinished(), with the reply written into m_file. A camera download goes from startAnrDownload()
 * to a timer that polls the SDK's percentage, and at 100 convert() hands the raw file to ffmpeg. A
 * camera retry without a usable login first fetches the account and logs in on a pool thread, then
 * joins the same path. Late answers are recognised by number: m_loginAttempt for logins, m_session
 * for conversions.
 */
#include "ZEBComFullRecordDownloadTask.h"

#include "desktop/ZEBFfmpegPaths.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBComFullRecordDownloadBar.h"
#include "ZEBCrypto.h"
#include "ZEBFullRecord.h"
#include "ZEBFullRecordAnrSearch.h"
#include "ZEBPathNames.h"
#include "ZEBPrivateFile.h"
#include "ZEBResCameraDetail.h"
#include "ZEBResponseData.h"
#include "ZEBSDKController.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBRecordingUrl.h"
#include "ZEBReplyBody.h"
#include "ZEBRequest.h"
#include "ZEBSdkPlayback.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

#include <cstdio>

// The header restores the warning state at its end, so the uses of QNetworkSession below need this
// again.
QT_WARNING_DISABLE_DEPRECATED

namespace {
// Shorter answers are error pages, not recordings.
constexpr qint64 kMinimumBytes = 300;
// The frame rate the camera's raw recordings are written at.
const QString kCameraFrameRate = QStringLiteral("13");

void report(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

QString withSuffix(const QString& mp4Name, const QString& suffix)
{
    // The 4 is the length of ".mp4", so the name must end in it: "gate.mp4" with ".h264" becomes
    // "gate.h264".
    return mp4Name.left(mp4Name.size() - 4) + suffix;
}
} // namespace

ZEBComFullRecordDownloadTask* ZEBComFullRecordDownloadTask::instance()
{
    static ZEBComFullRecordDownloadTask* task = new ZEBComFullRecordDownloadTask;
    return task;
}

ZEBComFullRecordDownloadTask::ZEBComFullRecordDownloadTask()
{
    m_network = new QNetworkAccessManager(this);
    m_configurations = new QNetworkConfigurationManager(this);
    connect(&m_poll, &QTimer::timeout, this, &ZEBComFullRecordDownloadTask::poll);
}

QString ZEBComFullRecordDownloadTask::downloadsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Qt returns an empty path when it cannot determine the location; the home folder stands in.
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    return folder;
}

QString ZEBComFullRecordDownloadTask::stripVietnameseAccents(const QString& text)
{
    // Only lower-case letters are listed, so an upper-case "Đ" passes through unchanged.
    // makeFileName() therefore lowers the text before it calls this.
    static const QList<QPair<QRegularExpression, QString>> letters{
        {QRegularExpression(QStringLiteral("à|á|ạ|ả|ã|â|ầ|ấ|ậ|ẩ|ẫ|ă|ằ|ắ|ặ|ẳ|ẵ")), QStringLiteral("a")},
        {QRegularExpression(QStringLiteral("è|é|ẹ|ẻ|ẽ|ê|ề|ế|ệ|ể|ễ")), QStringLiteral("e")},
        {QRegularExpression(QStringLiteral("ì|í|ị|ỉ|ĩ")), QStringLiteral("i")},
        {QRegularExpression(QStringLiteral("ò|ó|ọ|ỏ|õ|ô|ồ|ố|ộ|ổ|ỗ|ơ|ờ|ớ|ợ|ở|ỡ")), QStringLiteral("o")},
        {QRegularExpression(QStringLiteral("ù|ú|ụ|ủ|ũ|ư|ừ|ứ|ự|ử|ữ")), QStringLiteral("u")},
        {QRegularExpression(QStringLiteral("ỳ|ý|ỵ|ỷ|ỹ")), QStringLiteral("y")},
        {QRegularExpression(QStringLiteral("đ")), QStringLiteral("d")}};
    QString out = text;
    for (const auto& letter : letters)
        out.replace(letter.first, letter.second);
    return out;
}

QString ZEBComFullRecordDownloadTask::makeFileName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Works for both separators, since backslashes were turned into slashes above; without any
    // slash, lastIndexOf() gives -1 and the whole name is kept. For example "Cam 1\Sân Trước#2"
    // becomes "sân trước#2" here and "san-truoc2" once the "#", the space and the accents are
    // handled.
    n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1).toLower();
    n.remove(QLatin1Char('#'));
    n = withoutControlCharacters(n);
    n.replace(QLatin1Char(' '), QLatin1Char('-'));
    n = stripVietnameseAccents(n.trimmed());
    // Nothing that could leave the folder or hide the file.
    n.remove(QStringLiteral(".."));
    // Cut before the "(k)" and the extension are added, so neither can be lost to the limit.
    n = n.left(120);
    if (n.isEmpty() || n.startsWith(QLatin1Char('.')))
        n.prepend(QStringLiteral("recording"));
    const QDir folder(downloadsFolder());
    // Both extensions are tested because a camera download uses the same base name twice, for the
    // raw file and for the converted one.
    auto free = [&folder](const QString& base) {
        return !QFileInfo::exists(folder.filePath(base + QStringLiteral(".mp4")))
            && !QFileInfo::exists(folder.filePath(base + QStringLiteral(".h264")));
    };
    if (free(n))
        return n + QStringLiteral(".mp4");
    // If "gate.mp4" exists, "gate(1)" is tried next, then "gate(2)", until neither file of a
    // candidate exists.
    for (int k = 1;; ++k) {
        const QString candidate = QStringLiteral("%1(%2)").arg(n).arg(k);
        if (free(candidate))
            return candidate + QStringLiteral(".mp4");
    }
}

// ---- cloud ----

void ZEBComFullRecordDownloadTask::startCloudDownload(const QStringList& urls, const QString& name)
{
    m_handle = 0;
    m_name = name;
    m_busy = true;
    m_onCamera = false;
    m_succeeded = 0;
    m_queued = 0;
    m_queue.clear();
    emit started();
    if (!urls.isEmpty()) {
        // Only the last address of the list is downloaded. An empty list leaves the queue empty,
        // and startNextDownload() then reports 0/0 and emits finished().
        m_queue.append(urls.last());
        m_queued = 1;
    }
    // Deferred to the event loop, so the caller gets control back before the file is created and
    // the request is sent.
    QTimer::singleShot(0, this, &ZEBComFullRecordDownloadTask::startNextDownload);
}

void ZEBComFullRecordDownloadTask::startNextDownload()
{
    if (m_queue.isEmpty()) {
        report(QStringLiteral("%1/%2 files downloaded successfully").arg(m_succeeded).arg(m_queued));
        m_busy = false;
        emit finished();
        return;
    }
    m_busy = true;
    m_failedEarly = false;
    // The address is taken as already percent-encoded. Strict parsing gives an empty URL for a
    // malformed one instead of a corrected guess. The entry is read but not removed from the
    // queue, which is what lets retry() run it again.
    const QUrl url = QUrl::fromEncoded(m_queue.first().toLocal8Bit(), QUrl::StrictMode);
    m_outputPath = QDir(downloadsFolder()).filePath(makeFileName(m_name));
    if (!isRecordingUrl(url)) {
        report(QStringLiteral("Refused download '%1': only http and https").arg(QString::fromUtf8(url.toEncoded())));
        m_busy = false;
        emit failed();
        return;
    }
    // A new owner-only file: one that appeared meanwhile, or a link, is never written through.
    if (!ZEBPrivateFile::openNew(m_file, m_outputPath)) {
        report(QStringLiteral("Problem opening save file '%1' for download '%2': %3")
                   .arg(m_outputPath, QString::fromUtf8(url.toEncoded()), m_file.errorString()));
        // failCloud() is not used here: it removes whatever stands at m_outputPath, and this
        // attempt did not create that file.
        m_busy = false;
        emit failed();
        return;
    }
    // Straight to the file, a bounded chunk at a time: memory stays flat whatever the reply.
    m_body = ZEBReplyBody::getToDevice(m_network, ZEBRequest::buildRequest(url.toString(), ZEBRequest::Headers()),
                                       timings().maxRecordingBytes, &m_file);
    QNetworkReply* reply = m_body->reply();
    // A non-null m_reply marks the attempt as live: onProgress(), onFinished(), cancel() and the
    // network watcher all do nothing with a reply once it is cleared.
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, &ZEBComFullRecordDownloadTask::onProgress);
    connect(reply, &QNetworkReply::finished, this, &ZEBComFullRecordDownloadTask::onFinished);
    // Watched, not opened: it tells when the network under the attempt goes away.
    auto* session = new QNetworkSession(m_configurations->defaultConfiguration(), reply);
    m_networkSession = session;
    connect(session, &QNetworkSession::stateChanged, this, &ZEBComFullRecordDownloadTask::downloadStageChange);
}

void ZEBComFullRecordDownloadTask::downloadStageChange(QNetworkSession::State state)
{
    if (state != QNetworkSession::NotAvailable && state != QNetworkSession::Disconnected)
        return;
    // The reply of an earlier attempt can outlive it until its deferred deletion, so a state
    // change may arrive with no cloud download in hand.
    if (m_onCamera || !m_reply)
        return;
    // cancel() ends the attempt as failed and removes the partial file.
    cancel();
}

void ZEBComFullRecordDownloadTask::onProgress(qint64 received, qint64 total)
{
    if (!m_reply || m_failedEarly)
        return;
    // Qt passes -1 when the length is unknown, which falls under the limit as well. Beyond this
    // test total is at least 300, so the division below cannot be by zero.
    if (total < kMinimumBytes) {
        // No length, or too short to be a recording.
        m_failedEarly = true;
        // The flag is set before abort() because aborting makes the reply emit finished(),
        // possibly inside this call. onFinished() then sees the flag and does the clean-up.
        emit progress(0);
        m_reply->abort();
        return;
    }
    // Multiplied in 64 bits before dividing: 512 of 2048 bytes gives 25. qMin keeps the result at
    // 100 or less.
    emit progress(int(qMin(received, total) * 100 / total));
}

void ZEBComFullRecordDownloadTask::onFinished()
{
    QNetworkReply* reply = m_reply.data();
    // Null after cancel(), which has already disposed of the reply and the file.
    if (!reply)
        return;
    if (m_body)
        m_body->drain();
    // Read only after the drain, so the verdict covers the end of the body too.
    const bool intact = m_body && m_body->intact();
    m_reply = nullptr;
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    // Flushed explicitly because close() returns nothing: a last write that fails, on a full disk
    // for instance, would otherwise pass as success.
    const bool flushed = m_file.flush();
    m_file.close();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested first, so the size limit is named as the cause even if the reply carries an error as
    // well.
    if (m_body && m_body->exceeded()) {
        report(QStringLiteral("Failed: the recording is longer than announced or than %1 bytes")
                   .arg(timings().maxRecordingBytes));
    } else if (reply->error() != QNetworkReply::NoError) {
        report(QStringLiteral("Failed: %1").arg(reply->errorString()));
    } else if (status >= 300 && status <= 399) {
        report(QStringLiteral("Request: %1 was redirected with code: %2").arg(reply->url().toString()).arg(status));
    } else if (status >= 200 && status <= 299 && intact && flushed && !m_failedEarly) {
        report(QStringLiteral("Succeeded."));
        ++m_succeeded;
        m_busy = false;
        emit progress(100);
        emit succeeded();
        return;
    }
    // Each outcome but success ends here, including a 2xx whose body was not intact or whose flush
    // failed; those two print no line of their own.
    failCloud();
}

void ZEBComFullRecordDownloadTask::failCloud()
{
    // Closed before the removal, since Windows does not delete a file that is still open this way.
    // Closing it a second time does nothing.
    m_file.close();
    if (!m_outputPath.isEmpty())
        QFile::remove(m_outputPath);
    m_busy = false;
    emit progress(0);
    emit failed();
}

// ---- on the camera ----

void ZEBComFullRecordDownloadTask::startAnrDownload(long loginId, const H264_DVR_FILE_DATA& file, const QString& name,
                                                    const QString& serial, qintptr user)
{
    // A login pending for an earlier retry is not waited for; one held for another camera is given back.
    m_loginAttempt = 0;
    // A login for the same camera is kept, because a retry may just have made it for this very
    // download.
    if (m_ownLoginId >= 1 && serial != m_ownSerial)
        logoutOwn();
    m_busy = true;
    m_onCamera = true;
    m_name = name;
    m_serial = serial;
    m_loginId = loginId;
    // The file description, name, serial and user are kept so that retry() can start the same
    // download again without the caller.
    m_deviceFile = file;
    m_user = user;
    const QString mp4Name = makeFileName(name);
    m_mp4Path = QDir(downloadsFolder()).filePath(mp4Name);
    m_outputPath = QDir(downloadsFolder()).filePath(withSuffix(mp4Name, QStringLiteral(".h264")));
    emit started();
    startDevice();
}

void ZEBComFullRecordDownloadTask::startDevice()
{
    // Both start at 0, so a transfer that stays at 0 percent counts as stalled from its first
    // poll.
    m_stall = 0;
    m_lastProgress = 0;
    m_busy = true;
    m_handle = ZEBSdkPlayback::instance()->startDownload(m_loginId, m_deviceFile, m_outputPath, m_user);
    m_poll.start(timings().downloadPollMs);
}

// Sorts the SDK's value into four cases: 100 is complete, a negative value is an error tolerated
// for a few polls, anything above 100 fails at once, and 0 to 99 is progress. Negative values and
// repeated percentages share m_stall, so after two repeats a single negative value is enough to
// fail.
void ZEBComFullRecordDownloadTask::poll()
{
    const int p = ZEBSdkPlayback::instance()->downloadProgress(m_handle);
    if (p == 100) {
        m_poll.stop();
        // From here isDownloading() is false although ffmpeg has yet to run; the outcome is
        // signalled only by convert().
        m_busy = false;
        // Stopped before convert(), so that the transfer is over when ffmpeg starts to read the
        // raw file.
        ZEBSdkPlayback::instance()->stopDownload(m_handle);
        m_handle = 0;
        emit progress(100);
        convert();
    } else if (p < 0) {
        if (++m_stall >= 3)
            failAnr();
    } else if (p > 100) {
        failAnr();
    } else {
        m_stall = p == m_lastProgress ? m_stall + 1 : 0;
        // Sixteen unchanged polls in a row end the download: after a first 40, the sixteenth
        // further 40 brings m_stall to 16. A new percentage sets it back to 0.
        if (m_stall > 15) {
            failAnr();
            return;
        }
        m_lastProgress = p;
        emit progress(p);
    }
}

// Leaves m_onCamera and the kept file description alone, so retry() still takes the camera path.
void ZEBComFullRecordDownloadTask::failAnr()
{
    m_poll.stop();
    m_busy = false;
    if (m_handle != 0)
        ZEBSdkPlayback::instance()->stopDownload(m_handle);
    m_handle = 0;
    QFile::remove(m_outputPath);
    m_stall = 0;
    emit progress(0);
    emit failed();
}

void ZEBComFullRecordDownloadTask::convert()
{
    // Local copies: another download may replace both members before ffmpeg ends, and the handlers
    // must touch only their own files.
    const QString h264 = m_outputPath;
    const QString mp4 = m_mp4Path;
    // The .mp4 name was free when chosen: made now as a new owner-only file, which fails on anything
    // that appeared since (a planted link too); ffmpeg then writes into it.
    QFile made;
    if (!ZEBPrivateFile::openNew(made, mp4)) {
        emit failed();
        return;
    }
    made.close();
    const QString program = ZEBFfmpegPaths::ffmpeg();
    auto* ffmpeg = new QProcess(this);
    m_ffmpeg = ffmpeg;
    ffmpeg->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const quint64 session = m_session;
    connect(ffmpeg, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, ffmpeg, h264, mp4, session](int code, QProcess::ExitStatus status) {
                ffmpeg->deleteLater();
                const QFileInfo out(mp4);
                // The .mp4 was created empty above, so its existence alone proves nothing; the
                // size shows that ffmpeg wrote to it.
                const bool ok = status == QProcess::NormalExit && code == 0 && out.exists() && out.size() > 0;
                // The raw recording stays for another try; a broken .mp4 does not.
                QFile::remove(ok ? h264 : mp4);
                // Tested after the files are tidied: a conversion from an earlier session still
                // removes its leftover and just stays silent.
                if (session != m_session)
                    return;
                if (ok) {
                    emit progress(0);
                    emit succeeded();
                } else {
                    emit failed();
                }
            });
    connect(ffmpeg, &QProcess::errorOccurred, this, [this, ffmpeg, mp4, session](QProcess::ProcessError error) {
        // Only a failed start is handled here, because QProcess emits no finished() for it. A
        // crash emits both signals, and handling it here too would report the failure twice.
        if (error != QProcess::FailedToStart)
            return;
        ffmpeg->deleteLater();
        QFile::remove(mp4);
        if (session == m_session)
            emit failed();
    });
    // -y is needed because the empty .mp4 already exists. -r stands before -i so that it applies
    // to the input, as a raw H.264 stream has no container timestamps, and -codec copy rewraps the
    // video without encoding it again.
    ffmpeg->start(program.isEmpty() ? QStringLiteral("ffmpeg") : program,
                  {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-r"),
                   kCameraFrameRate, QStringLiteral("-i"), QDir::toNativeSeparators(h264), QStringLiteral("-codec"),
                   QStringLiteral("copy"), QDir::toNativeSeparators(mp4)});
}

// ---- both ----

void ZEBComFullRecordDownloadTask::cancel()
{
    if (m_onCamera) {
        // A login still running is not waited for; its answer is given back when it comes.
        m_loginAttempt = 0;
        // While a login is pending m_busy is set but the timer is idle, so there is no transfer to
        // stop and no file to remove.
        if (m_busy && m_poll.isActive()) {
            m_poll.stop();
            ZEBSdkPlayback::instance()->stopDownload(m_handle);
            m_handle = 0;
            QFile::remove(m_outputPath);
        }
        m_onCamera = false;
    } else if (QNetworkReply* reply = m_reply.data()) {
        // Cleared and disconnected before abort(), whose finished() would otherwise run
        // onFinished() and fail the same attempt twice.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        failCloud();
    }
    m_busy = false;
    emit progress(0);
}

void ZEBComFullRecordDownloadTask::resetSession()
{
    // Comes before logoutOwn(), so a transfer is stopped before the login it may be using is given
    // back.
    cancel();
    logoutOwn();
    ++m_session;
    m_queue.clear();
    m_name.clear();
    m_serial.clear();
    m_loginId = -1;
    m_onCamera = false;
    m_busy = false;
}

// A camera download picks a login and starts over with all its steps; a cloud download runs the
// address still in the queue again. A camera retry while one is busy is ignored.
void ZEBComFullRecordDownloadTask::retry()
{
    if (m_onCamera) {
        if (m_busy)
            return;
        // The login this download was given may be gone with the screen: the task's own login or the
        // screen's, each only when made for this camera; otherwise a new login of the task's own.
        long login = loginIdFor(m_serial);
        if (login < 1)
            login = ZEBFullRecord::deviceLoginIdFor(m_serial);
        if (login < 1) {
            loginCam();
            return;
        }
        // Fresh names: a kept .h264 of the last try is never written over.
        startAnrDownload(login, m_deviceFile, m_name, m_serial, m_user);
        return;
    }
    // The bar shows the attempt itself and keeps its close button's look.
    if (m_queue.isEmpty())
        return;
    m_busy = true;
    emit progress(0);
    startNextDownload();
}

// ---- the task's own device login ----

void ZEBComFullRecordDownloadTask::loginCam()
{
    m_busy = true;
    // Counts up and is not reset, so a number is not reused within a run and is not 0, the value
    // that means no login is pending.
    const quint64 attempt = ++m_attempts;
    m_loginAttempt = attempt;
    // Sent now so that the bar shows activity during the login; startAnrDownload() sends it again
    // once the login succeeds.
    emit started();
    ZEBRequest* request =
        ZEBApiSession::instance()->postJson(urlCameraStreamingInfo(), ZEBApiBodies::streamingInfo({m_serial}));
    connect(request, &ZEBRequest::sendSignal, this,
            [this, attempt](QJsonObject obj, int status) { onCameraDetails(obj, status, attempt); });
}

void ZEBComFullRecordDownloadTask::onCameraDetails(const QJsonObject& obj, int status, quint64 attempt)
{
    if (attempt != m_loginAttempt)
        return;
    QString user;
    QString password;
    bool usable = false;
    if (status == 200) {
        ZEBResponseData<ZEBResCameraDetail> envelope(obj);
        const ZEBResCameraDetail* detail = envelope.first();
        // A missing record, another status or no account leaves usable false, the same outcome as
        // a failed request or a password that does not decrypt.
        if (detail && detail->status == 1 && detail->account) {
            user = detail->account->username;
            usable = ZEBCrypto::instance()->decrypt(detail->account->password, ZEBApiSession::instance()->token(),
                                                    password);
        }
        // The user name was copied and the password decrypted into a local before this; detail
        // must not be used once the records are deleted.
        envelope.deleteRecords();
    } else {
        m_loginId = -1;
    }
    if (!usable) {
        m_loginAttempt = 0;
        m_busy = false;
        emit progress(0);
        emit failed();
        return;
    }
    // The SDK login blocks for its attempt: a pool thread makes it, for the bar's own window.
    const long windowId = ZEBComFullRecordDownloadBar::instance()->loginWindowId();
    const QString serial = m_serial;
    QThreadPool::globalInstance()->start([this, attempt, windowId, serial, user, password] {
        const long loginId = ZEBFullRecordAnrSearch::login(windowId, serial, user, password, ZEBSDKController::kDevicePort);
        // Queued back to the task's own thread, so m_loginAttempt and the login members need no
        // lock.
        QMetaObject::invokeMethod(this, [this, attempt, windowId, loginId] { onLogin(attempt, windowId, loginId); },
                                  Qt::QueuedConnection);
    });
}

void ZEBComFullRecordDownloadTask::onLogin(quint64 attempt, long windowId, long loginId)
{
    // Cancelled, reset or replaced meanwhile: nobody wants this login.
    if (attempt != m_loginAttempt) {
        ZEBFullRecordAnrSearch::logoutLater(loginId);
        return;
    }
    m_loginAttempt = 0;
    // Made for a window that is no longer the bar's: not this download's.
    if (loginId >= 1 && windowId != ZEBComFullRecordDownloadBar::instance()->loginWindowId()) {
        ZEBFullRecordAnrSearch::logoutLater(loginId);
        loginId = -1;
    }
    if (loginId < 1) {
        m_busy = false;
        emit progress(0);
        emit failed();
        return;
    }
    // Stored before startAnrDownload(), which finds the serial equal to its own and so keeps this
    // login instead of giving it back.
    m_ownLoginId = loginId;
    m_ownSerial = m_serial;
    // Each successful retry login passes here; the unique connection keeps the slot from running
    // several times for one disconnect.
    if (QPointer<ZEBSDKController> controller = ZEBSDKController::instance())
        connect(controller, &ZEBSDKController::snDisconnect, this, &ZEBComFullRecordDownloadTask::slCamDisconnect,
                Qt::UniqueConnection);
    startAnrDownload(loginId, m_deviceFile, m_name, m_serial, m_user);
}

void ZEBComFullRecordDownloadTask::logoutOwn()
{
    m_loginAttempt = 0;
    if (m_ownLoginId >= 1) {
        // The download in hand was using this login, so currentLoginId() must stop offering it.
        if (m_loginId == m_ownLoginId)
            m_loginId = -1;
        ZEBFullRecordAnrSearch::logoutLater(m_ownLoginId);
    }
    m_ownLoginId = -1;
    m_ownSerial.clear();
}

void ZEBComFullRecordDownloadTask::slCamDisconnect(long loginId, QString serial)
{
    Q_UNUSED(serial)
    if (loginId >= 1 && loginId == m_ownLoginId) {
        // The id is only forgotten, with no logout, since its connection has ended. loginIdFor()
        // then gives -1, and the next retry looks for another login.
        m_ownLoginId = -1;
        m_ownSerial.clear();
    }
}

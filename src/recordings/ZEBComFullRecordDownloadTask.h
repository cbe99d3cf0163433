#pragma once

#include "devicesdk/DeviceSdkTypes.h"

#include <QFile>
#include <QJsonObject>
// The network session of the bearer API is deprecated in this Qt, and still the one that reports it.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QNetworkConfigurationManager>
#include <QNetworkSession>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;
class ZEBReplyBody;

// Downloads one recording at a time into the user's Downloads folder: a cloud recording by an HTTP(S)
// GET written to an .mp4, a camera's own recording by the device SDK into an .h264 that ffmpeg then
// rewraps into an .mp4. Success only when everything is complete: the transfer finished with a 2xx and
// every write succeeded, or ffmpeg exited with 0 and wrote a non-empty .mp4 (the .h264 is removed only
// then). An existing file is never overwritten.
class ZEBComFullRecordDownloadTask : public QObject
{
    Q_OBJECT
public:
    static ZEBComFullRecordDownloadTask* instance();

    // The user's Downloads folder, created when missing.
    static QString downloadsFolder();
    // The base name as a file name in the Downloads folder: last path part, lower case, no accents, no
    // "#", dashes for spaces; "(k)" added until neither the .mp4 nor the .h264 of it exists.
    static QString makeFileName(const QString& name);
    static QString stripVietnameseAccents(const QString& text);

    void startCloudDownload(const QStringList& urls, const QString& name);
    void startAnrDownload(long loginId, const H264_DVR_FILE_DATA& file, const QString& name, const QString& serial,
                          qintptr user);
    void cancel();
    void retry();
    bool isDownloading() const { return m_busy; }
    bool isOnCamera() const { return m_onCamera; }
    // The device login this task made for a retry, offered only for that same camera.
    long loginIdFor(const QString& serial) const
    {
        return !serial.isEmpty() && serial == m_ownSerial ? m_ownLoginId : -1;
    }
    // The login the camera download in hand uses.
    long currentLoginId() const { return m_loginId; }
    bool isLoggingIn() const { return m_loginAttempt != 0; }
    // Sign-out or a reset bar: the task's own device login is given back.
    void logoutOwn();
    // Sign-out: the download is cancelled, the task's login given back, the retry forgotten, and a
    // conversion still running ends without a word to the next session's bar.
    void resetSession();
    // The file being (or last) written: the .mp4 of a cloud download, the .h264 of a camera's one.
    QString outputPath() const { return m_outputPath; }
    QString convertedPath() const { return m_mp4Path; }

signals:
    void finished();
    // The outcome, for the bar: progress in percent, then success or failure.
    void progress(int percent);
    void succeeded();
    void failed();
    void started();

private slots:
    // The network session of a cloud attempt: its loss ends the attempt as failed.
    void downloadStageChange(QNetworkSession::State state);

private:
    ZEBComFullRecordDownloadTask();
    void startNextDownload();
    void onProgress(qint64 received, qint64 total);
    void onFinished();
    void failCloud();
    void poll();
    void failAnr();
    void convert();
    void onConverted(int exitCode, QProcess::ExitStatus status);
    void startDevice();
    void loginCam();
    void onCameraDetails(const QJsonObject& obj, int status, quint64 attempt);
    void onLogin(quint64 attempt, long windowId, long loginId);
    void slCamDisconnect(long loginId, QString serial);

    QNetworkAccessManager* m_network = nullptr;
    QNetworkConfigurationManager* m_configurations = nullptr;
    QPointer<QNetworkReply> m_reply;
    // Writes the reply's body into m_file as it comes, within the bounds.
    QPointer<ZEBReplyBody> m_body;
    QPointer<QNetworkSession> m_networkSession;
    // Bumped at sign-out: a conversion of an earlier session reports nothing.
    quint64 m_session = 0;
    QFile m_file;
    QStringList m_queue;
    QString m_name;
    QString m_outputPath;
    QString m_mp4Path;
    bool m_busy = false;
    bool m_onCamera = false;
    bool m_failedEarly = false;
    int m_succeeded = 0;
    int m_queued = 0;
    int m_stall = 0;
    int m_lastProgress = 0;
    long m_handle = 0;
    long m_loginId = -1;
    // The login made by a retry, held until reset, sign-out or a download of another camera.
    long m_ownLoginId = -1;
    QString m_ownSerial;
    // Non-zero while a retry's login runs; a cancel or reset makes its answer stale.
    quint64 m_loginAttempt = 0;
    quint64 m_attempts = 0;
    QString m_serial;
    H264_DVR_FILE_DATA m_deviceFile;
    qintptr m_user = 0;
    QTimer m_poll;
    QPointer<QProcess> m_ffmpeg;
};

QT_WARNING_POP

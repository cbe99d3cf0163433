// What a cell keeps of its camera: the periodic last frame, user snapshots saved as moments, local
// recordings (the process writes them and their moment rows) and the toast of a kept recording.
#include "ZEBComCameraView_V2.h"

#include "DbManager.h"
#include "ZEBConfig.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBGridUIError.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPathNames.h"
#include "ZEBPrivateFile.h"
#include "ZEBRecordThumnail.h"
#include "ZEBResPayLoad.h"
#include "ZEBStreamLiveBar.h"
#include "ZEBTranslator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>

namespace {
constexpr int kToastSeconds = 5;
const QString kKeptTitle = QStringLiteral("Khoảnh khắc đã được ghi lại");
const QString kKeptBody = QStringLiteral("Khoảnh khắc bạn vừa ghi đã được lưu lại trên thiết bị này.");
// A recording the disk would not take to its end: what was written before is the moment.
const QString kKeptInPartTitle = QStringLiteral("Khoảnh khắc chỉ được lưu một phần");
const QString kKeptInPartBody = QStringLiteral(
    "Ổ đĩa đã đầy hoặc không ghi được nên khoảnh khắc bạn vừa ghi chỉ được lưu lại một phần trên thiết bị này.");
constexpr int kPictureType = 1;
constexpr int kMomentModule = 1;
constexpr int kCapturePushType = 101;

int& lastFrameMsOverride()
{
    static int ms = 0;
    return ms;
}

int lastFrameMs()
{
    return lastFrameMsOverride() > 0 ? lastFrameMsOverride() : ZEBComCameraView_V2::kLastFrameMs;
}

QString homeText(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Home, QString::fromLatin1(key));
}

// "{<application data display name>}/<kind>": stored with its placeholder, expanded when used.
QString storedFolder(const char* kind)
{
    return QStringLiteral("{%1}/%2")
        .arg(QStandardPaths::displayName(QStandardPaths::AppDataLocation), QString::fromLatin1(kind));
}

QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}
} // namespace

void ZEBComCameraView_V2::setLastFrameMsForTest(int ms)
{
    lastFrameMsOverride() = ms;
}

QString ZEBComCameraView_V2::lastFrameLocation(const QString& serial)
{
    QString path = cameraSnapshotPath(serial, true);
    if (path.endsWith(QLatin1String(".jpg")))
        path.chop(4);
    return path;
}

void ZEBComCameraView_V2::connectMomentToast(ZEBCamProcessV2* process)
{
    // Held by the toast window, not the cell: a detached process still reports its recording.
    ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
    connect(process, &ZEBCamProcessV2::snMomentSaved, toast, [toast](const QString& thumbnailFile, bool cutShort) {
        toast->showNotificationSystem(cutShort ? kKeptInPartTitle : kKeptTitle, cutShort ? kKeptInPartBody : kKeptBody,
                                      new ZEBRecordThumnail(thumbnailFile), kToastSeconds);
    });
}

void ZEBComCameraView_V2::slTakeLastFrame()
{
    if (m_snapshot.interval() == 0)
        m_snapshot.setInterval(lastFrameMs());
    if (!m_process || !m_process->streamRect() || m_status != Streaming)
        return;
    const QString location = lastFrameLocation(m_serial);
    if (!location.isEmpty())
        m_process->slCallCapture(location);
}

void ZEBComCameraView_V2::setIsCapture(bool value)
{
    if (value == m_isCapture)
        return;
    m_isCapture = value;
    emit isCaptureChanged(value);
}

void ZEBComCameraView_V2::slCallCapture()
{
    // The snapshot is the last frame taken now; with isCapture set its result is kept as a moment.
    m_snapshot.setInterval(0);
    m_snapshot.setSingleShot(false);
    m_snapshot.stop();
    m_snapshot.start();
}

void ZEBComCameraView_V2::slCaptureFinished(QString fileLocation)
{
    if (!m_process || !m_process->streamRect())
        return;
    if (m_isCapture) {
        setIsCapture(false);
        saveCapture(fileLocation);
        return;
    }
    const QFileInfo picture(fileLocation);
    if (picture.exists() && picture.lastModified().msecsTo(QDateTime::currentDateTime()) < kFreshFrameMs)
        m_error->setLastImage(QPixmap(fileLocation));
}

void ZEBComCameraView_V2::saveCapture(const QString& fileLocation)
{
    const QString folder = storedFolder("Capture");
    const QString file = QStringLiteral("%1.jpg").arg(timeStamp());
    const QString fullPath = expandStoredPath(folder, file);
    if (fullPath.isEmpty() || !ZEBPrivateFile::makeFolder(QFileInfo(fullPath).absolutePath())
        || !QFile::copy(fileLocation, fullPath)) {
        showCaptureFailed();
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const ZEBDBMUserMoment row = ZEBDBMUserMoment::create(
        ZEBConfig::instance()->userPhone(), kPictureType, m_serial, ZEBConfig::instance()->cameraNameTag(m_serial).mid(1),
        folder, file, QString(), nowMs, kMomentModule, 0, 0, nowMs, now.toString(QStringLiteral("yyyyMMdd")), QString());
    const QSqlError error = DbManager::instance()->exec(row.insertStatement());
    if (error.type() != QSqlError::NoError) {
        QFile::remove(fullPath);
        showCaptureFailed();
        return;
    }
    ZEBResPayLoad payload;
    payload.type = kCapturePushType;
    // "ZAV": a click on the toast switches neither company nor place.
    payload.serializer.attachment.companyId = QStringLiteral("ZAV");
    payload.serializer.attachment.cameraSerial = m_serial;
    payload.serializer.attachment.motionTime = double(nowMs / 1000);
    ZEBNotificationSystem* toast = ZEBNotificationSystem::instance();
    toast->setPushPayload(payload);
    toast->showNotificationSystem(homeText("noti-capture-title"), homeText("noti-capture-des"), fullPath, 1,
                                  kToastSeconds);
}

void ZEBComCameraView_V2::slCaptureFail()
{
    if (!m_process || !m_process->streamRect() || !m_isCapture)
        return;
    setIsCapture(false);
    showCaptureFailed();
}

void ZEBComCameraView_V2::showCaptureFailed()
{
    ZEBNotificationSystem::instance()->showNotificationSystem(homeText("noti-capture-fail-title"),
                                                              homeText("noti-capture-fail-des"), 1, kToastSeconds);
}

void ZEBComCameraView_V2::slCallStartRecord()
{
    if (m_status != Streaming || !m_process)
        return;
    const QString location = QStringLiteral("%1/%2").arg(storedFolder("Record"), timeStamp());
    hideLiveBar();
    m_process->slCallStartRecord(location);
}

void ZEBComCameraView_V2::slCallStopRecord(bool timeOff)
{
    // The recording may belong to the process let go of when the cell opened its camera again.
    if (m_letGo && m_letGo->isRecording()) {
        m_letGo->slCallStopRecord(timeOff);
        return;
    }
    if (m_status != Streaming || !m_process)
        return;
    m_process->slCallStopRecord(timeOff);
}

// Capture and local recording of a camera process: which controller is asked, the thumbnail taken when
// a recording starts, the moment row and toast at its end, and how a process that outlived its cell ends.
#include "ZEBCamProcessV2.h"

#include "DbManager.h"
#include "FramelessWindow.h"
#include "ZEBConfig.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBDSSController.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPathNames.h"
#include "ZEBRecordFile.h"
#include "ZEBResPayLoad.h"
#include "ZEBSDKController.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QThread>

#include <utility>

namespace {
const QString kSavedTitle = QStringLiteral("Khoảnh khắc đã được ghi lại");
const QString kSavedBody = QStringLiteral("Khoảnh khắc bạn vừa ghi đã được lưu lại trên thiết bị này.");
const QString kNotSavedTitle = QStringLiteral("Khoảnh khắc chưa được lưu");
const QString kNotSavedBody = QStringLiteral("Khoảnh khắc bạn vừa ghi chưa được lưu lại. Vui lòng thử lại sau.");
constexpr int kToastSeconds = 5;
constexpr int kMomentType = 2;
constexpr int kMomentModule = 1;
constexpr int kRecordPushType = 101;

qint64 timeOf(const QJsonObject& json, const char* key)
{
    bool ok = false;
    const qint64 value = json.value(QLatin1String(key)).toString().toLongLong(&ok);
    return ok ? value : 0;
}

void showNotSaved()
{
    if (ZEBConfig::instance()->stopReason() == ZEBConfig::StopByPageChange)
        ZEBNotificationSystem::instance()->showNotificationSystem(kNotSavedTitle, kNotSavedBody, 1, kToastSeconds);
}
} // namespace

void ZEBCamProcessV2::connectSdkResults()
{
    ZEBSDKController* controller = sdk();
    if (!controller)
        return;
    connect(controller, &ZEBSDKController::snCaptureSuccess, this, &ZEBCamProcessV2::slCaptureSuccess, Qt::UniqueConnection);
    connect(controller, &ZEBSDKController::snCaptureFail, this, &ZEBCamProcessV2::slCaptureFail, Qt::UniqueConnection);
    connect(controller, &ZEBSDKController::snStartRecordOk, this, &ZEBCamProcessV2::slStartRecordOk, Qt::UniqueConnection);
    connect(controller, &ZEBSDKController::snStartRecordFail, this, &ZEBCamProcessV2::slStartRecordFail,
            Qt::UniqueConnection);
    connect(controller, &ZEBSDKController::snStopRecordOk, this, &ZEBCamProcessV2::slStopRecordOk, Qt::UniqueConnection);
    connect(controller, &ZEBSDKController::snStopRecordFail, this, &ZEBCamProcessV2::slStopRecordFail,
            Qt::UniqueConnection);
}

void ZEBCamProcessV2::connectDssResults()
{
    if (!m_dss)
        return;
    connect(m_dss, &ZEBDSSController::snDSSCaptureSuccess, this, &ZEBCamProcessV2::slDSSCaptureSuccess);
    connect(m_dss, &ZEBDSSController::snDSSCaptureFail, this, &ZEBCamProcessV2::slDSSCaptureFail);
    connect(m_dss, &ZEBDSSController::snDSSStartRecordOk, this, &ZEBCamProcessV2::slDSSStartRecordOk);
    connect(m_dss, &ZEBDSSController::snDSSStartRecordFail, this, &ZEBCamProcessV2::slDSSStartRecordFail);
    connect(m_dss, &ZEBDSSController::snDSSStopRecordOk, this, &ZEBCamProcessV2::slDSSStopRecordOk);
    connect(m_dss, &ZEBDSSController::snDSSStopRecordFail, this, &ZEBCamProcessV2::slDSSStopRecordFail);
}

// ---- capture ----

void ZEBCamProcessV2::slCallCapture(QString fileLocation)
{
    if (m_status != WaitFrame)
        return;
    if (m_playHndle > 0) {
        // The controller takes the picture on a worker of its own, one that needs no controller.
        if (ZEBSDKController* controller = sdk())
            controller->capture(m_playHndle, fileLocation);
    } else if (!dssUrlForStreamMode().isEmpty() && m_dss) {
        m_dss->slDssCapture(fileLocation);
    }
}

void ZEBCamProcessV2::slCaptureSuccess(long playHandle, QString fileLocation)
{
    if (playHandle == m_playHndle)
        captureDone(true, fileLocation);
}

void ZEBCamProcessV2::slCaptureFail(long playHandle)
{
    if (playHandle == m_playHndle)
        captureDone(false, QString());
}

void ZEBCamProcessV2::slDSSCaptureSuccess(QString fileLocation)
{
    captureDone(true, fileLocation);
}

void ZEBCamProcessV2::slDSSCaptureFail()
{
    captureDone(false, QString());
}

void ZEBCamProcessV2::captureDone(bool ok, const QString& fileLocation)
{
    // While recording, the newest picture is the recording's thumbnail.
    if (ok) {
        if (isRecording())
            m_recordThumbnail = fileLocation;
        emit snCaptureFinished(fileLocation);
        return;
    }
    if (isRecording())
        m_recordThumbnail.clear();
    else
        emit snCaptureFail();
}

// ---- start ----

void ZEBCamProcessV2::slCallStartRecord(QString fileLocation)
{
    // Each stop waits for its own start: with an earlier recording's start, a stop sent before the
    // device confirmed this one would go out with that recording's names, and this one never stops.
    m_recordState = RecordState::Starting;
    // Until this start is confirmed, no record JSON names this recording.
    m_recordJson = QJsonObject();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_status != WaitFrame)
        return;
    if (m_playHndle > 0) {
        if (m_startDueOn == m_playHndle)
            m_heldStart = fileLocation;
        else
            startOnDevice(fileLocation, now);
    } else if (!dssUrlForStreamMode().isEmpty() && m_dss) {
        m_dss->slDssRecordStart(fileLocation);
    }
}

void ZEBCamProcessV2::startOnDevice(const QString& fileLocation, qint64 startMs, const QJsonObject& givenUp)
{
    ZEBSDKController* controller = sdk();
    if (!controller)
        return;
    m_startDueOn = fileLocation.isEmpty() ? 0 : m_playHndle;
    const long handle = m_playHndle;
    const QString serial = m_serial;
    const int mode = m_streamMode;
    // One worker: the device's one writer is free again before the next start reaches it.
    startWorker([=] {
        if (!givenUp.isEmpty())
            controller->discardRecord(handle, givenUp);
        if (!fileLocation.isEmpty())
            controller->startRecord(handle, serial, startMs, mode, fileLocation);
    });
}

void ZEBCamProcessV2::slStartRecordOk(long playHandle, QJsonObject json)
{
    if (playHandle != m_playHndle)
        return;
    m_startDueOn = 0;
    if (deviceAnswerIsOwn())
        recordStartConfirmed(json);
    else
        undoGivenUpStart(json);
}

void ZEBCamProcessV2::slStartRecordFail(long playHandle)
{
    if (playHandle != m_playHndle)
        return;
    m_startDueOn = 0;
    if (deviceAnswerIsOwn())
        recordStartFailed();
    else
        undoGivenUpStart(QJsonObject());   // its recording was reported as not kept already
}

void ZEBCamProcessV2::undoGivenUpStart(const QJsonObject& json)
{
    // The device began a recording that was given up: it must not write on, nor keep the stream
    // from the next one, which goes out now when it was asked meanwhile.
    const QString held = std::exchange(m_heldStart, QString());
    if (!json.isEmpty() || !held.isEmpty())
        startOnDevice(held, QDateTime::currentMSecsSinceEpoch(), json);
}

void ZEBCamProcessV2::slDSSStartRecordOk(QJsonObject json)
{
    recordStartConfirmed(json);
}

void ZEBCamProcessV2::slDSSStartRecordFail()
{
    recordStartFailed();
}

void ZEBCamProcessV2::recordStartConfirmed(const QJsonObject& json)
{
    // The phone and the serial name a folder and a file: a name that is not a safe path name takes
    // no thumbnail (the recording goes on without one).
    const QString phone = ZEBConfig::instance()->userPhone();
    if (isSafePathName(phone) && isSafePathName(m_serial)) {
        const QString thumbnail =
            QStringLiteral("./user/%1/thumnails/%2_%3").arg(phone, m_serial).arg(QDateTime::currentSecsSinceEpoch());
        if (m_playHndle > 0) {
            if (ZEBSDKController* controller = sdk())
                controller->capture(m_playHndle, thumbnail);
        } else if (m_dss) {
            m_dss->slDssCapture(thumbnail);
        }
    }
    m_recordJson = json;
    if (m_recordState == RecordState::Starting)
        m_recordState = RecordState::Running;
    if (m_stopPending) {
        m_recordStartWait.stop();
        sendStop();
    }
}

void ZEBCamProcessV2::recordStartFailed()
{
    // The indicator counts down a recording that will not come: it ends now, unless a stop ended it.
    const bool indicatorRuns = m_recordState == RecordState::Starting || m_recordState == RecordState::Running;
    // Nothing is recording: a later stop must not wait for a start that will not come.
    m_recordState = RecordState::Ended;
    if (m_stopPending) {
        m_stopPending = false;
        m_recordStartWait.stop();
    }
    if (indicatorRuns)
        ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByPageChange);
    emit snRecordFail();
}

// ---- stop ----

void ZEBCamProcessV2::slCallStopRecord(bool timeOff)
{
    // One stop per recording: a second one would fail at once on the device and throw away the
    // recording the first is still converting.
    if (m_status != WaitFrame || !isRecording() || m_recordState == RecordState::Stopping)
        return;
    const bool started = m_recordState == RecordState::Running;
    m_recordState = RecordState::Stopping;
    m_stopTimeOff = timeOff;
    m_stopRequestedMs = QDateTime::currentMSecsSinceEpoch();
    if (m_playHndle > 0)
        drop(m_frame);
    if (started) {
        sendStop();
        return;
    }
    // The start is not confirmed yet: the stop goes out with the confirmation, or fails if none comes.
    m_stopPending = true;
    m_recordStartWait.start(timings().recordStartWaitMs);
}

void ZEBCamProcessV2::sendStop()
{
    m_stopPending = false;
    const bool timeOff = m_stopTimeOff;
    ZEBSDKController* controller = m_playHndle > 0 ? sdk() : nullptr;
    if (controller) {
        // The end is the moment the stop goes out, after the start was confirmed.
        QJsonObject json = m_recordJson;
        json.insert(QStringLiteral("endTime"), QString::number(QDateTime::currentMSecsSinceEpoch()));
        m_recordJson = json;
        const long handle = m_playHndle;
        startWorker([controller, handle, json, timeOff] { controller->stopRecord(handle, json, timeOff); });
    } else if (m_playHndle <= 0 && !dssUrlForStreamMode().isEmpty() && m_dss) {
        m_dss->slDssRecordStop(m_recordJson, m_stopRequestedMs, timeOff);
    } else {
        // Nothing could take the stop: it would never end, and the session's end waits for it. Ended
        // from the event loop, as a controller's answer would be, not inside whoever asked.
        QMetaObject::invokeMethod(this, [this] { recordStopped(false, QJsonObject()); }, Qt::QueuedConnection);
    }
}

void ZEBCamProcessV2::recordStartWaitExpired()
{
    if (!m_stopPending)
        return;
    m_stopPending = false;
    // A start held behind an earlier one is not made at all; one that went out is undone when the
    // device answers it.
    m_heldStart.clear();
    dropUnconfirmedRelayRecord();
    recordStopped(false, QJsonObject());
}

void ZEBCamProcessV2::dropUnconfirmedRelayRecord()
{
    // The relay player made the recording's file at its start: it stops writing and the file goes.
    if (m_playHndle <= 0 && m_dss)
        m_dss->discardRecord();
}

void ZEBCamProcessV2::slStopRecordOk(long playHandle, QJsonObject json)
{
    if (playHandle == m_playHndle)
        recordStopped(true, json);
}

void ZEBCamProcessV2::slStopRecordFail(long playHandle)
{
    if (playHandle == m_playHndle)
        recordStopped(false, QJsonObject());
}

void ZEBCamProcessV2::slDSSStopRecordOk(QJsonObject json)
{
    recordStopped(true, json);
}

void ZEBCamProcessV2::slDSSStopRecordFail()
{
    recordStopped(false, QJsonObject());
}

void ZEBCamProcessV2::recordStopped(bool ok, QJsonObject json)
{
    m_recordState = RecordState::Ended;
    if (!ok) {
        emit snRecordFail();
        return;
    }
    json.insert(QStringLiteral("thumnail"), m_recordThumbnail);
    m_recordJson = json;
    emit snRecordFinished(json);
}

// ---- end of a recording ----

bool ZEBCamProcessV2::storeMoment(const QJsonObject& json)
{
    const QString path = json.value(QLatin1String("path")).toString();
    const QString file = json.value(QLatin1String("file")).toString();
    const ZEBDBMUserMoment row = ZEBDBMUserMoment::create(
        json.value(QLatin1String("userPhone")).toString(), kMomentType, m_serial,
        ZEBConfig::instance()->cameraNameTag(m_serial).mid(1), path, file,
        json.value(QLatin1String("thumnail")).toString(), timeOf(json, "lastMod"), kMomentModule,
        timeOf(json, "sttTime"), timeOf(json, "endTime"), timeOf(json, "createTime"),
        json.value(QLatin1String("createDate")).toString(), QString());
    const QSqlError error = DbManager::instance()->exec(row.insertStatement());
    if (error.type() != QSqlError::NoError) {
        // Not kept as a moment: its files would be lost to the user anyway.
        const QString fullName = expandStoredPath(path, file);
        if (!QFile::remove(fullName + QStringLiteral(".mp4")))
            QFile::remove(fullName + QStringLiteral(".h264"));
        return false;
    }

    ZEBResPayLoad payload;
    payload.type = kRecordPushType;
    payload.license = json.value(QLatin1String("att_license")).toString();
    // "ZAV": a click on the toast switches neither company nor place.
    payload.serializer.attachment.companyId = QStringLiteral("ZAV");
    payload.serializer.attachment.placeId = json.value(QLatin1String("att_place_id")).toString();
    payload.serializer.attachment.cameraSerial = m_serial;
    payload.serializer.attachment.motionTime = double(row.create_time() / 1000);
    ZEBNotificationSystem::instance()->setPushPayload(payload);
    return true;
}

void ZEBCamProcessV2::slRecordFinished(QJsonObject json)
{
    if (storeMoment(json)) {
        if (ZEBConfig::instance()->stopReason() == ZEBConfig::StopByPageChange)
            emit snMomentSaved(json.value(QLatin1String("thumnail")).toString(),
                               json.value(QLatin1String(ZEBRecordFile::kCutShortKey)).toBool());
    } else {
        showNotSaved();
    }
    finishAfterRecording();
}

void ZEBCamProcessV2::slRecordFail()
{
    showNotSaved();
    finishAfterRecording();
}

void ZEBCamProcessV2::finishAfterRecording()
{
    // Exit and sign-out waited for this recording to end; they go on from here.
    switch (ZEBConfig::instance()->stopReason()) {
    case ZEBConfig::StopByExit:
        if (FramelessWindow* window = FramelessWindow::existing())
            window->close();
        break;
    case ZEBConfig::StopByLogout:
        if (FramelessWindow* window = FramelessWindow::existing())
            window->backToLogin();
        break;
    case ZEBConfig::StopByPageChange:
        break;
    }
    endOwnPart();
}

void ZEBCamProcessV2::endOwnPart()
{
    // A process its cell let go of (detached, or the cell is gone) ends with its recording.
    QWidget* cell = m_ownerWinId ? QWidget::find(WId(m_ownerWinId)) : nullptr;
    if (!cell) {
        deleteLater();
        return;
    }
    bool gridGone = false;
    if (QMetaObject::invokeMethod(cell, "isParentDestroyed", Qt::DirectConnection, Q_RETURN_ARG(bool, gridGone))
        && gridGone)
        cell->deleteLater();
}


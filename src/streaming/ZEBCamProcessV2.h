#pragma once

#include "ZEBGridUIStream.h"
#include "ZEBSocBase.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class ZEBDSSController;
class ZEBRequest;
class ZEBResCameraDetail;
class ZEBSDKController;

// Opens one camera's live stream in one grid cell: stream details, viewer admission, then the
// relay or device way into the native window of its stream widget. Progress and failure reach the
// cell through its status and error properties and its signals. GUI thread only; device login and
// play run on short-lived worker threads that get copies of what they need and never touch the
// process.
class ZEBCamProcessV2 : public QObject
{
    Q_OBJECT
public:
    enum eStreamState {
        Idle = 0,
        FetchDetails = 1,
        CheckViewer = 2,
        FetchDssLink = 3,
        ChooseFlow = 4,
        SdkLogin = 5,
        SdkRealPlay = 6,
        SwitchStream = 7,
        WaitFrame = 8,
        Failed = 9
    };
    Q_ENUM(eStreamState)

    enum eStreamErr {
        NoError = 0,
        CameraOffline = 1,
        ConnectionLost = 2,
        NoPackage = 3,
        Unpaid = 4,
        StorageExpired = 5,
        TooManyViewers = 6
    };
    Q_ENUM(eStreamErr)

    Q_PROPERTY(eStreamState status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(QPointer<ZEBGridUIStream> streamRect READ streamRect NOTIFY streamRectChanged)
    Q_PROPERTY(QString serial READ serial WRITE setSerial NOTIFY serialChanged)
    Q_PROPERTY(eStreamErr err READ err WRITE setErr NOTIFY errChanged)
    Q_PROPERTY(QString user READ user WRITE setUser)
    Q_PROPERTY(QString password READ password WRITE setPassword)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName)
    Q_PROPERTY(int streamMode READ streamMode WRITE setStreamMode)
    Q_PROPERTY(long playHndle READ playHndle WRITE setPlayHndle)
    Q_PROPERTY(bool isAllowSwitch READ isAllowSwitch WRITE setIsAllowSwitch)

    // Every wait is bounded by one of these; tests shorten them before creating a process.
    struct Timings
    {
        int apiGuardMs = 60000;      // stream details
        int socketGuardMs = 60000;   // admission and relay link
        int batchGuardMs = 60000;    // the grid's batch admission item
        int loginGuardMs = 300000;   // device login
        int playGuardMs = 300000;    // device real play
        int retryDelayMs = -1;       // relay retry; -1: DELAY_RETRY of the configuration
        int recordStartWaitMs = 10000; // a stop waits this long for the recording's start
    };
    static Timings& timings();
    // Device workers (login, play, record start and stop) still running: they use the device
    // controller, which must outlive them.
    static int runningWorkers();

    // Session id of the grid's batch admission message.
    static constexpr const char* kBatchSessionId = "999999999";
    static constexpr int kViewerRetries = 3;
    static constexpr int kDssRetrySlots = 3;
    // What a guard reports in place of the device's error code.
    static constexpr int kGuardErrorCode = -10005;

    ZEBCamProcessV2(const WId& ownerWinId, QObject* parent = nullptr);
    ~ZEBCamProcessV2() override;

    eStreamState status() const { return m_status; }
    eStreamErr err() const { return m_err; }
    QString serial() const { return m_serial; }
    QPointer<ZEBGridUIStream> streamRect() const { return m_streamRect; }
    long streamWinId() const { return m_streamWinId; }
    long ownerWinId() const { return m_ownerWinId; }
    QString user() const { return m_user; }
    // The device password in clear text (decrypted with the session token); empty when unreadable.
    QString password() const;
    QString deviceName() const { return m_deviceName; }
    int streamMode() const { return m_streamMode; }
    long playHndle() const { return m_playHndle; }
    QMap<int, QString> channels() const { return m_channels; }
    bool isAllowSwitch() const { return m_isAllowSwitch; }
    int viewerRetries() const { return m_viewerRetries; }
    int dssRetrySlots() const { return m_dssRetrySlots; }
    // A local recording's course: asked (Starting), confirmed by the device or the relay (Running), its
    // stop asked and its file and row still to come (Stopping), and Ended once its result is in.
    enum class RecordState { Ended, Starting, Running, Stopping };
    RecordState recordState() const { return m_recordState; }
    bool isRecording() const { return m_recordState != RecordState::Ended; }
    // The device or the relay confirmed the recording's start.
    bool recordStarted() const
    {
        return m_recordState == RecordState::Running || (m_recordState == RecordState::Stopping && !m_stopPending);
    }
    // A stop of the recording was asked and its result is not in yet.
    bool isStoppingRecord() const { return m_recordState == RecordState::Stopping; }
    // Some process's recording is being stopped: it is not kept yet, and whoever ends the session
    // waits for it as for a running one.
    static bool anyRecordStopping();
    QJsonObject recordJson() const { return m_recordJson; }
    QString recordThumbnail() const { return m_recordThumbnail; }
    ZEBDSSController* dssController() const;
    // The relay play URL with "%1" for the stream kind; empty when the relay way is closed.
    QString dssUrlTemplate() const { return m_dssUrlTemplate; }
    // The relay URL of the current stream kind; empty when the relay way is closed.
    QString dssUrlForStreamMode() const;
    // The label of the current stream kind; empty when it has none.
    QString channelName() const { return m_channels.value(m_streamMode); }

    // Stores a new serial; without offFlowDetails the process fetches its own details, with it the
    // grid delivers them in a batch and the process stays where it is.
    void setSerial(const QString& serial, bool offFlowDetails = false);

    // The permission sent as is_owner when it is -1 (owner): the stream detail's when not 0, else
    // the current place's.
    int permission() const;
    // The stream detail's camera permission (kept in serial-list mode).
    void setCameraPermission(int permission) { m_cameraPermission = permission; }
    // The cell forgets the process (it stays alive to end a recording).
    void detachView() { m_ownerWinId = 0; }

    // A relay link as the service protects it with the session token, made into the play URL with
    // "%1" in place of the stream-kind character; empty when it cannot be read.
    static QString decryptDssLink(const QString& link, const QString& token);

public slots:
    void setStatus(eStreamState status);
    void setErr(eStreamErr err);
    void setUser(const QString& user) { m_user = user; }
    void setPassword(const QString& password) { m_password = password; }
    void setDeviceName(const QString& name) { m_deviceName = name; }
    void setStreamMode(int mode) { m_streamMode = mode; }
    void setPlayHndle(long handle) { m_playHndle = handle; }
    void setChannels(const QMap<int, QString>& channels) { m_channels = channels; }
    void setIsAllowSwitch(bool allow) { m_isAllowSwitch = allow; }

    // One stream detail: from the process's own request, or from the grid's batch (the process then
    // waits for its item of the grid's admission message).
    void slAPIGetDetail(const ZEBResCameraDetail* camDetails);
    void slAPICallDetails(QJsonObject obj, int statusCode);
    void slConnectViewerV3(QString sessionId, bool result, ZEBSocBase data);
    void slGetDssLink(QString sessionId, bool result, ZEBSocBase data);

    // Device results (for every window: each slot picks out its own).
    void slLoginOk(long winId);
    void slLoginFail(long winId, int errCode);
    void slCamPlayStreamOk(long winId, long playHandle);
    void slCamPlayStreamFail(long winId, int errCode);
    void slReceiveFrame(long winId);
    void slDisconnect(long pLoginId, QString pSerial);
    // Relay results of the process's own controller.
    void slCamDSSPlayStreamOk();
    void slCamDSSPlayStreamFail();
    void slDSSReceiveFrame();
    void slDSSDisconnect();

    bool slCallSwitchStream();
    bool slCallBackToHD();
    void slCallCameraHide();
    void slCallCameraShow(bool camHidden);
    void slCallCameraShow() { slCallCameraShow(false); }

    // Capture and local recording of the stream (state 8 only).
    void slCallCapture(QString fileLocation);
    void slCallStartRecord(QString fileLocation);
    void slCallStopRecord(bool timeOff);
    void slCallStopRecord() { slCallStopRecord(false); }
    void slCaptureSuccess(long playHandle, QString fileLocation);
    void slCaptureFail(long playHandle);
    void slStartRecordOk(long playHandle, QJsonObject json);
    void slStartRecordFail(long playHandle);
    void slStopRecordOk(long playHandle, QJsonObject json);
    void slStopRecordFail(long playHandle);
    void slDSSCaptureSuccess(QString fileLocation);
    void slDSSCaptureFail();
    void slDSSStartRecordOk(QJsonObject json);
    void slDSSStartRecordFail();
    void slDSSStopRecordOk(QJsonObject json);
    void slDSSStopRecordFail();

    void slRecordFinished(QJsonObject json);
    void slRecordFail();

signals:
    void statusChanged(eStreamState status);
    void errChanged(eStreamErr err);
    void serialChanged(QString serial);
    void streamRectChanged(QPointer<ZEBGridUIStream> streamRect);
    void snStreamFinished(QPointer<ZEBGridUIStream> streamRect);
    void snStreamFail(eStreamErr err);
    void snStreamDisconnect();
    void snCaptureFinished(QString fileLocation);
    void snCaptureFail();
    void snRecordFinished(QJsonObject json);
    void snRecordFail();
    // A recording was kept as a moment and its toast is due: the live view shows it with a
    // thumbnail widget made from this picture. cutShort: the disk refused the rest of it.
    void snMomentSaved(QString thumbnailFile, bool cutShort);

private slots:
    void slStatusChanged(eStreamState status);
    void slStreamRectChanged(QPointer<ZEBGridUIStream> streamRect);

private:
    bool isOwnReply(const QString& sessionId) const;
    QString sessionId() const { return QString::number(m_streamWinId); }
    bool serialMissing();
    ZEBSDKController* sdk();
    void initGuard(QTimer& guard, void (ZEBCamProcessV2::*fired)());
    void stopWaits();
    static void drop(QMetaObject::Connection& connection);
    void sendSocket(const QJsonObject& json);
    void logResult(const QString& result) const;
    void finishAfterRecording();

    // Recording.
    void connectSdkResults();
    void connectDssResults();
    void captureDone(bool ok, const QString& fileLocation);
    // Also stops first what the device recorded for a recording given up (givenUp: its record JSON).
    void startOnDevice(const QString& fileLocation, qint64 startMs, const QJsonObject& givenUp = QJsonObject());
    bool deviceAnswerIsOwn() const { return isRecording() && m_heldStart.isEmpty(); }
    void undoGivenUpStart(const QJsonObject& json);
    void recordStartConfirmed(const QJsonObject& json);
    void recordStartFailed();
    void sendStop();
    void recordStopped(bool ok, QJsonObject json);
    void recordStartWaitExpired();
    void dropUnconfirmedRelayRecord();
    bool storeMoment(const QJsonObject& json);
    void endOwnPart();

    // State work.
    void requestDetails();
    void askViewer();
    void socketCallDss();
    void playFlow();
    void createDssController(const QString& url);
    void sdkLogin();
    void sdkRealPlay();
    void sdkSwitch();
    void waitFirstFrame();
    void socketIncrease(const QString& protocol, bool status);
    bool switchAllowed() const;
    void startWorker(std::function<void()> job);

    // Guards.
    void apiGuardFired();
    void viewerGuardFired();
    void batchGuardFired();
    void dssGuardFired();
    void loginGuardFired();
    void playGuardFired();
    void retryRelay();

    eStreamState m_status = Idle;
    eStreamErr m_err = NoError;
    QString m_serial;
    QPointer<ZEBGridUIStream> m_streamRect;
    long m_streamWinId = 0;
    long m_ownerWinId = 0;
    QString m_user;
    QString m_password;   // as received: protected with the session token
    QString m_deviceName;
    int m_streamMode = 1;
    long m_playHndle = 0;
    QMap<int, QString> m_channels;
    bool m_isAllowSwitch = false;
    QString m_dssUrlTemplate;
    int m_viewerRetries = kViewerRetries;
    int m_dssRetrySlots = kDssRetrySlots;
    int m_cameraPermission = 0;
    bool m_viewersIncreased = false;
    RecordState m_recordState = RecordState::Ended;
    QJsonObject m_recordJson;
    QString m_recordThumbnail;
    // Stopping: a stop asked before the start was confirmed, sent once it is, or given up when it never is.
    bool m_stopPending = false;
    // The play whose device has yet to answer a start (0: none). An answer for a recording given up
    // meanwhile is undone; a start asked before it comes is held until then (one writer per play).
    long m_startDueOn = 0;
    QString m_heldStart;
    bool m_stopTimeOff = false;
    qint64 m_stopRequestedMs = 0;

    QPointer<ZEBSDKController> m_sdk;
    QPointer<ZEBRequest> m_detailsRequest;
    QPointer<ZEBDSSController> m_dss;

    // One restartable timer per kind of wait: a later attempt restarts it, so the guard of an
    // earlier attempt never ends a later one.
    QTimer m_apiGuard;
    QTimer m_viewerGuard;
    QTimer m_batchGuard;
    QTimer m_dssGuard;
    QTimer m_loginGuard;
    QTimer m_playGuard;
    QTimer m_retryTimer;
    QTimer m_recordStartWait;

    // Connections held while the process waits for that answer.
    QMetaObject::Connection m_detailsReply;
    QMetaObject::Connection m_viewerReply;
    QMetaObject::Connection m_dssLinkReply;
    QMetaObject::Connection m_loginOk;
    QMetaObject::Connection m_loginFail;
    QMetaObject::Connection m_playOk;
    QMetaObject::Connection m_playFail;
    QMetaObject::Connection m_frame;
};

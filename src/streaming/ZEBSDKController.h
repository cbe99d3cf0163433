#pragma once

#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

class DeviceSdk;
struct PACKET_INFO_EX;
struct SdkSearchResult;

// The one object through which the client logs in to cameras with the device SDK, plays their live
// stream into a native window, takes pictures, records and searches the LAN. Every result leaves it
// as a signal carrying the window id or play handle it concerns; listeners pick out their own.
// Operations block their caller (they are meant for worker threads); signals reach GUI-thread
// listeners queued.
class ZEBSDKController : public QObject
{
    Q_OBJECT
public:
    // Intervals and tries in one place; tests shorten them.
    struct Tuning
    {
        int connectWaitMs = 2000;
        int connectTries = 1;
        int captureTries = 11;
        int captureIntervalMs = 500;
        int preRecordTries = 10;
        int preRecordIntervalMs = 200;
        // -1: USE_LOCAL of the configuration; 0 or 1 overrides it.
        int useLocal = -1;
    };
    static Tuning& tuning();

    static constexpr quint16 kDevicePort = 34567;
    static constexpr const char* kTag = "SDK";

    static QPointer<ZEBSDKController> instance();
    ~ZEBSDKController() override;

    bool isInitialised() const { return m_initialised; }

    void login(long winId, const QString& serial, const QString& user, const QString& password, quint16 port);
    void playStream(long winId, const QString& serial, int streamKind);
    bool stopPlay(long playHandle);
    void capture(long playHandle, const QString& fileLocation);
    void startRecord(long playHandle, const QString& serial, qint64 startTimeMs, int streamKind,
                     const QString& fileLocation);
    void stopRecord(long playHandle, const QJsonObject& json, bool timeOff);
    // A recording nobody waits for any more: the device stops writing it and its raw file goes.
    // Nothing is reported. A play stopped while the device records for it does the same.
    void discardRecord(long playHandle, const QJsonObject& json);
    void getSerialKey(long winId, const QString& serial, const QString& user, const QString& password,
                      quint16 port);
    void logoutById(long loginId);
    void searchDevices();

    // Sign-out: every login of the session is logged out, and a login still under way is logged out
    // when it comes back, so that the next session never gets a handle of this one. Does nothing when
    // no controller was made.
    static void logoutSession();

    // The play last started into the window and not stopped since, 0 when none: a window's owner
    // that goes while its play is being reported still finds the play to stop.
    long playHandleOf(long winId) const;

    // Copies of the two maps.
    QMap<long, QString> loginMap() const;
    QMap<QString, QString> lanMap() const;

signals:
    void snDisconnect(long pLoginId, QString pSerial);
    void snLoginOk(long winId);
    void snLoginFail(long winId, int errCode);
    void snCamPlayStreamOk(long winId, long playHandle);
    void snCamPlayStreamFail(long winId, int errCode);
    // Data of the window's stream; from the SDK's threads one report per window waits at a time.
    void snReceiveFrame(long winId);
    void snCaptureSuccess(long playHandle, QString fileLocation);
    void snCaptureFail(long playHandle);
    void snStartRecordOk(long playHandle, QJsonObject json);
    void snStartRecordFail(long playHandle);
    void snStopRecordOk(long playHandle, QJsonObject json);
    void snStopRecordFail(long playHandle);
    void snGetSerialKeyOk(long winId, long serialKey);
    void snGetSerialKeyFail(long winId, int errCode);

private:
    ZEBSDKController();
    void initialise();
    bool useLocal() const;
    long findLoginHandle(const QString& serial) const;
    QString lanAddress(const QString& serial) const;
    void logout(long loginId);
    // Under the map lock: whether a play still runs on the login.
    bool loginInUse(long loginId) const;
    long loginDevice(const QString& serial, const QString& user, const QString& password, quint16 port,
                     int* error, bool writeLog);
    // The picture's file, empty when none was taken; touches no controller state, so a worker may run it.
    static QString takePicture(DeviceSdk& sdk, long playHandle, const QString& fileLocation);
    void announceCapture(long playHandle, const QString& jpg);
    void log(const QString& serial, const QString& text) const;

    static void callbCamDisconnect(long loginId, const char* address, long port, qintptr user);
    static int onRealData(long playHandle, int kind, const uint8_t* buffer, long length, qintptr user);
    static int callbDelPlayStreamFrame(long playHandle, const PACKET_INFO_EX* packet, qintptr user);
    static void onSearchDevice(const SdkSearchResult* result, qintptr user);
    void reportFrame(long winId);

    std::shared_ptr<DeviceSdk> m_sdk;
    bool m_initialised = false;
    // Login lock before map lock, never the reverse.
    QMutex m_loginLock;
    mutable QMutex m_mapLock;
    QMap<long, QString> m_loginMap;
    QMap<QString, QString> m_lanMap;
    QMap<long, long> m_playByWindow;
    // Play handle to the login it plays on, with the login's serial. A login replaced in the map stays
    // logged in while a play of it runs: logging it out would end that play, and a recording made from
    // it. Its dropped connection must still reach the camera, so its serial is kept here.
    struct PlayLogin
    {
        long loginId = 0;
        QString serial;
    };
    QMap<long, PlayLogin> m_loginOfPlay;
    // Under the map lock: a play still running on the login, or null.
    const PlayLogin* playOnLogin(long loginId) const;
    // Under the map lock: the serial of a login, in the map or still played.
    QString serialOfLogin(long loginId) const;
    // Play handle to the raw file of the recording the device writes for it, from just before the
    // device begins until a stop or a discard claims it. A play stopped before that takes the
    // recording along: whoever asked for it is gone (a cell dropped while the device's answer was on
    // the way), and nobody else would stop it or remove its file. Not cleared at sign-out: the plays
    // of the session are stopped after it.
    QMap<long, QString> m_unclaimedRecords;
    bool recordUnclaimed(long playHandle, const QString& h264) const;
    QString claimRecord(long playHandle);
    void dropRecord(long playHandle, const QString& h264);
    // Counts sign-outs; a login that began before the last one is not kept.
    int m_session = 0;
    // Windows whose frame report waits in this object's queue.
    QMutex m_reportLock;
    QSet<long> m_reportsQueued;
};

/*
 * Declares a DeviceSdk that replays prepared answers in place of real devices. A test fills the
 * script, makes the object current with DeviceSdk::setInstance(), runs the code that uses the SDK,
 * and drives callbacks for the handles that code obtained. Afterwards it reads the log and the
 * recorded ids. With nothing scripted, init and live play succeed while logins time out.
 */
#pragma once

#include "DeviceSdk.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSize>
#include <QStringList>
#include <QVector>

// A scripted device SDK for unit tests: every call is recorded, results come from the script, and
// the test drives the callbacks (data, packets, disconnect) as the SDK's threads would.
class ScriptedDeviceSdk : public DeviceSdk
{
public:
    // Answer to one login or live play. The defaults double as the answer for a login nobody
    // scripted.
    struct LoginScript
    {
        long handle = 0; // > 0 succeeds
        int error = DeviceSdkError::TimeOut;
    };

    // --- script (set before the calls) ---
    void setInitResult(bool ok);
    void setDisconnectCallbackResult(bool ok);
    // To script a failure, pass a handle of 0 or less together with an error; with the default
    // error the login fails while lastError() reports 0.
    void scriptLanLogin(const QString& address, long handle, int error = 0);
    void scriptCloudLogin(const QString& serial, long handle, int error = 0);
    // Queues one answer per call. Once the queue is empty, plays succeed with automatic handles.
    void scriptRealPlay(long handle, int error = 0); // the next realPlay calls answer this
    // While false, every stop fails and the streams stay registered.
    void setStopRealPlayResult(bool ok);
    void setCaptureFailures(int failures, QSize pictureSize = QSize(64, 48)); // then pictures succeed
    void setPreRecordFailures(int failures); // -1: never succeeds
    void setStartRecordResult(bool ok);
    void setStopRecordResult(bool ok);
    // Adds one answer to each later search. The first octet goes in the lowest byte: octets 1, 2,
    // 3, 4 make 0x04030201.
    void addSearchResult(uint32_t hostIp, const QByteArray& serial);
    void setFiles(const QVector<H264_DVR_FILE_DATA>& files);
    void setDownloadProgress(int percent);
    void setPosition(float position);

    // --- drive callbacks (call from any thread) ---
    int deliverData(long playHandle, const QByteArray& data);
    // Returns what the callback returned, or 0 when the handle has no packet callback.
    int deliverPacket(long playHandle, const QByteArray& data);
    void dropConnection(long loginId);

    // --- inspect ---
    QStringList calls() const;         // "op arg1 arg2 ..." in call order
    // Takes the bare operation name, without arguments.
    int callCount(const QString& op) const;
    QList<long> loggedOut() const;
    QList<long> decoderPorts() const;   // the port of every decoderInput
    // Turns false once the stream was stopped, since its entry is then gone.
    bool hasPacketCallback(long playHandle) const;

    // --- DeviceSdk ---
    bool init(const QString& serverAddress) override;
    bool setDisconnectCallback(SdkDisconnectCallback callback, qintptr user) override;
    void setConnectSettings(int waitMs, int tries) override;
    long loginLan(const QString& address, quint16 port, const QString& user, const QString& password,
                  int* error) override;
    long loginCloud(const QString& serial, quint16 port, const QString& user, const QString& password,
                    int* error) override;
    bool logout(long loginId) override;
    int lastError() override;
    long realPlay(long loginId, const SdkClientInfo& client) override;
    bool setRealDataCallback(long playHandle, SdkRealDataCallback callback, qintptr user) override;
    bool setPacketCallback(long playHandle, SdkPacketCallback callback, qintptr user) override;
    bool stopRealPlay(long playHandle) override;
    bool capturePicture(long playHandle, const QString& bmpPath) override;
    bool preRecord(long loginId, int streamKind, int recordKind) override;
    bool startRecord(long playHandle, const QString& h264Path) override;
    bool stopRecord(long playHandle, SdkRecordEnd* end = nullptr) override;
    bool searchLan(SdkSearchCallback callback, qintptr user, int searchMs) override;
    long findFiles(long loginId, const SdkFindCondition& condition, H264_DVR_FILE_DATA* files, int capacity,
                   int* count, int waitMs) override;
    long playFile(long loginId, const H264_DVR_FILE_DATA& file, qintptr user) override;
    bool playControl(long playHandle, int code, int value) override;
    float playPosition(long playHandle) override;
    bool seekPosition(long playHandle, float position) override;
    bool stopFile(long playHandle) override;
    long download(long loginId, const H264_DVR_FILE_DATA& file, const QString& path, qintptr user) override;
    int downloadProgress(long downloadHandle) override;
    bool stopDownload(long downloadHandle) override;
    bool decoderInput(long port, const uint8_t* buffer, long length) override;

private:
    // Callbacks of one live play, each with the user value handed back to it. Data and packet
    // callbacks are separate slots, and setting the packet one empties the data slot.
    struct Stream
    {
        SdkRealDataCallback data = nullptr;
        qintptr dataUser = 0;
        SdkPacketCallback packet = nullptr;
        qintptr packetUser = 0;
    };

    void record(const QString& call);
    void setError(int error);

    // Guards all members below. It is mutable so that the const inspectors can lock it.
    mutable QMutex m_mutex;
    QStringList m_calls;
    bool m_initResult = true;
    bool m_disconnectCbResult = true;
    QHash<QString, LoginScript> m_lanLogins;
    QHash<QString, LoginScript> m_cloudLogins;
    // Taken from the front, one entry per realPlay.
    QList<LoginScript> m_realPlays;
    bool m_stopRealPlayResult = true;
    int m_captureFailures = 0;
    QSize m_pictureSize = QSize(64, 48);
    int m_preRecordFailures = 0;
    bool m_startRecordResult = true;
    bool m_stopRecordResult = true;
    QList<SdkSearchResult> m_search;
    QVector<H264_DVR_FILE_DATA> m_files;
    int m_progress = 0;
    float m_position = 0.f;
    // One callback for the whole SDK, not one per login; a new registration replaces it.
    SdkDisconnectCallback m_disconnect = nullptr;
    qintptr m_disconnectUser = 0;
    // An entry lives from a successful realPlay to a successful stopRealPlay.
    QHash<long, Stream> m_streams;
    // Running recordings by play handle, so one play holds at most one.
    QHash<long, QString> m_recordings;
    QList<long> m_loggedOut;
    QList<long> m_decoderPorts;
    // Last automatic handle. It is raised before use, so the first one is 1001 and scripted
    // handles up to 1000 cannot collide with it.
    long m_nextHandle = 1000;
};

#pragma once

#include "DeviceSdkTypes.h"

#include <QString>

#include <memory>

// The camera maker's device SDK, operation by operation. Handles are valid when > 0. Every call may
// come from any thread; callbacks run on the SDK's own threads.
class DeviceSdk
{
public:
    virtual ~DeviceSdk() = default;

    // Session
    virtual bool init(const QString& serverAddress) = 0;
    virtual bool setDisconnectCallback(SdkDisconnectCallback callback, qintptr user) = 0;
    virtual void setConnectSettings(int waitMs, int tries) = 0;
    virtual long loginLan(const QString& address, quint16 port, const QString& user, const QString& password,
                          int* error) = 0;
    virtual long loginCloud(const QString& serial, quint16 port, const QString& user, const QString& password,
                            int* error) = 0;
    virtual bool logout(long loginId) = 0;
    // The error of the calling thread's last failed call; TimeOut when nothing answered in time.
    virtual int lastError() = 0;

    // Live stream
    virtual long realPlay(long loginId, const SdkClientInfo& client) = 0;
    virtual bool setRealDataCallback(long playHandle, SdkRealDataCallback callback, qintptr user) = 0;
    virtual bool setPacketCallback(long playHandle, SdkPacketCallback callback, qintptr user) = 0;
    virtual bool stopRealPlay(long playHandle) = 0;
    virtual bool capturePicture(long playHandle, const QString& bmpPath) = 0;
    virtual bool preRecord(long loginId, int streamKind, int recordKind) = 0;
    virtual bool startRecord(long playHandle, const QString& h264Path) = 0;
    // Returns only once the file is closed and complete; end (when given) tells what it holds.
    virtual bool stopRecord(long playHandle, SdkRecordEnd* end = nullptr) = 0;

    // LAN search: every answer reaches the callback before the call returns.
    virtual bool searchLan(SdkSearchCallback callback, qintptr user, int searchMs) = 0;

    // Recordings kept on the device
    virtual long findFiles(long loginId, const SdkFindCondition& condition, H264_DVR_FILE_DATA* files,
                           int capacity, int* count, int waitMs) = 0;
    virtual long playFile(long loginId, const H264_DVR_FILE_DATA& file, qintptr user) = 0;
    virtual bool playControl(long playHandle, int code, int value) = 0;
    virtual float playPosition(long playHandle) = 0;
    virtual bool seekPosition(long playHandle, float position) = 0;
    virtual bool stopFile(long playHandle) = 0;
    virtual long download(long loginId, const H264_DVR_FILE_DATA& file, const QString& path, qintptr user) = 0;
    virtual int downloadProgress(long downloadHandle) = 0;
    virtual bool stopDownload(long downloadHandle) = 0;

    // The maker's separate decoder library: raw stream input on a decoder port.
    virtual bool decoderInput(long port, const uint8_t* buffer, long length) = 0;

    // Playback control codes
    enum PlayControl { Pause = 0, Resume = 1, Fast = 3, Slow = 4 };

    // The process-wide SDK: the simulated one unless a test installed another.
    static std::shared_ptr<DeviceSdk> instance();
    static void setInstance(std::shared_ptr<DeviceSdk> sdk); // nullptr restores the simulated SDK
};

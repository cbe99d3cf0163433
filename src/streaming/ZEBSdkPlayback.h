#pragma once

#include "devicesdk/DeviceSdkTypes.h"

#include <QString>

// The device-SDK calls on recordings kept on a camera: search, play into a window, control, seek,
// download, logout. Each is one SDK call whose result is returned unchanged; no state, no lock, no
// signal. Callers hold a login from ZEBSDKController::getSerialKey and call on their own threads.
class ZEBSdkPlayback
{
public:
    static ZEBSdkPlayback* instance();

    long findFiles(long loginId, const SdkFindCondition& condition, H264_DVR_FILE_DATA* files, int capacity,
                   int* count, int waitMs);
    // The record's window (byte 180) is set by the caller.
    long playFile(long loginId, const H264_DVR_FILE_DATA& file, qintptr user);
    bool playControl(long playHandle, int code, int value);
    float position(long playHandle);
    bool setPosition(long playHandle, float fraction);
    bool stopFile(long playHandle);
    long startDownload(long loginId, const H264_DVR_FILE_DATA& file, const QString& localPath, qintptr user);
    int downloadProgress(long downloadHandle);
    void stopDownload(long downloadHandle);
    void logoutDevice(long loginId);

    // Control codes and values of the players.
    enum Control { Pause = 0, Resume = 1, Fast = 3, Slow = 4 };

private:
    ZEBSdkPlayback() = default;
};

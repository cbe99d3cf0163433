/*
 * Passes searches, playback and downloads of a camera's recordings straight to the shared
 * DeviceSdk object, so the handles and results callers get are the SDK's own and must be kept by
 * them for the later control, progress and stop calls.
 */
#include "ZEBSdkPlayback.h"

#include "devicesdk/DeviceSdk.h"

// Made on first use, which C++ guards against two threads at once, and never deleted, so the
// pointer stays valid until the process ends.
ZEBSdkPlayback* ZEBSdkPlayback::instance()
{
    static ZEBSdkPlayback* playback = new ZEBSdkPlayback;
    return playback;
}

long ZEBSdkPlayback::findFiles(long loginId, const SdkFindCondition& condition, H264_DVR_FILE_DATA* files,
                               int capacity, int* count, int waitMs)
{
    return DeviceSdk::instance()->findFiles(loginId, condition, files, capacity, count, waitMs);
}

long ZEBSdkPlayback::playFile(long loginId, const H264_DVR_FILE_DATA& file, qintptr user)
{
    return DeviceSdk::instance()->playFile(loginId, file, user);
}

bool ZEBSdkPlayback::playControl(long playHandle, int code, int value)
{
    return DeviceSdk::instance()->playControl(playHandle, code, value);
}

float ZEBSdkPlayback::position(long playHandle)
{
    return DeviceSdk::instance()->playPosition(playHandle);
}

bool ZEBSdkPlayback::setPosition(long playHandle, float fraction)
{
    return DeviceSdk::instance()->seekPosition(playHandle, fraction);
}

bool ZEBSdkPlayback::stopFile(long playHandle)
{
    return DeviceSdk::instance()->stopFile(playHandle);
}

long ZEBSdkPlayback::startDownload(long loginId, const H264_DVR_FILE_DATA& file, const QString& localPath,
                                   qintptr user)
{
    return DeviceSdk::instance()->download(loginId, file, localPath, user);
}

int ZEBSdkPlayback::downloadProgress(long downloadHandle)
{
    return DeviceSdk::instance()->downloadProgress(downloadHandle);
}

void ZEBSdkPlayback::stopDownload(long downloadHandle)
{
    DeviceSdk::instance()->stopDownload(downloadHandle);
}

// Takes a login from getSerialKey, which the controller's maps do not hold, so nothing there needs
// updating.
void ZEBSdkPlayback::logoutDevice(long loginId)
{
    DeviceSdk::instance()->logout(loginId);
}

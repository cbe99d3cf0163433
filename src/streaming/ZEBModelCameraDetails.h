#pragma once

#include "devicesdk/DeviceSdkTypes.h"

// One device login of a camera: its device record (whose first field is the SDK login handle) and
// the state of the login. Owned by whoever holds it (the motion list, or the camera registry once
// registered there).
class ZEBModelCameraDetails
{
public:
    // The login failed.
    static constexpr int kStateLoginFailed = 4;

    ZEBModelCameraDetails() = default;
    ~ZEBModelCameraDetails();
    ZEBModelCameraDetails(const ZEBModelCameraDetails&) = delete;
    ZEBModelCameraDetails& operator=(const ZEBModelCameraDetails&) = delete;

    // Takes ownership; an earlier record is deleted.
    void setDevInfo(DEV_INFO* info);
    DEV_INFO* devInfo() const { return m_devInfo; }
    // The SDK login handle; 0 without a device record.
    long loginHandle() const { return m_devInfo ? m_devInfo->loginId : 0; }

    // Logs the login out of the device SDK; false when there is no device record.
    bool logoutDevice() const;

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }

private:
    DEV_INFO* m_devInfo = nullptr;
    int m_state = 6;
};

#pragma once

#include "devicesdk/DeviceSdkTypes.h"

#include <QMap>
#include <QString>
#include <QVariant>

// One device login of a camera: its device record (whose first field is the SDK login handle), what
// the login was made from and the state of the login. Owned by whoever holds it (the motion list, or
// the camera registry once registered there).
class ZEBModelCameraDetails
{
public:
    // The login is under way or usable.
    static constexpr int kStateInitial = 6;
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

    // Filled from the camera's stream details when a login is made.
    int defaultChannel() const { return m_defaultChannel; }
    void setDefaultChannel(int channel) { m_defaultChannel = channel; }
    int channel() const { return m_channel; }
    void setChannel(int channel) { m_channel = channel; }
    QString cameraName() const { return m_cameraName; }
    void setCameraName(const QString& name) { m_cameraName = name; }
    // The camera registry's sequence number of this login.
    int sequence() const { return m_sequence; }
    void setSequence(int sequence) { m_sequence = sequence; }

    int number() const { return m_number; }
    int counter(int i) const { return i >= 0 && i < 3 ? m_counters[i] : 0; }
    quint16 shortValue(int i) const { return i >= 0 && i < 2 ? m_shortValues[i] : 0; }
    const QMap<QString, QVariant>& values() const { return m_values; }

private:
    int m_number = 0;
    DEV_INFO* m_devInfo = nullptr;
    int m_defaultChannel = 0;
    int m_channel = 0;
    QString m_cameraName;
    int m_sequence = 0;
    int m_counters[3] = {0, 0, 0};
    int m_state = kStateInitial;
    quint16 m_shortValues[2] = {0, 0};
    QMap<QString, QVariant> m_values;
};

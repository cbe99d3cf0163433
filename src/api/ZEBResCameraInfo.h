#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// Records of the camera management page.

// Network details of one interface of a camera.
class ZEBResNetworkInfo
{
public:
    ZEBResNetworkInfo() = default;
    explicit ZEBResNetworkInfo(const QJsonObject& json);
    QString mac;
    QString ipAddr;
};

// Network details of one camera (camera-info call).
class ZEBResCameraDeviceInfo
{
public:
    ZEBResCameraDeviceInfo() = default;
    explicit ZEBResCameraDeviceInfo(const QJsonObject& json);
    QString cameraSerial;
    QString cameraName;
    QString wanIp;
    ZEBResNetworkInfo ethernet;
    ZEBResNetworkInfo wifi;
    QString firmware;
};

// One camera card of the management page; passed by value in signals.
class ZEBResCameraInfo
{
public:
    ZEBResCameraInfo() = default;
    explicit ZEBResCameraInfo(const QJsonObject& json);
    QString serial;
    QString name;
    double status = 0.0;
    QString packageName;
    QString packageStatus;
};

Q_DECLARE_METATYPE(ZEBResCameraInfo)

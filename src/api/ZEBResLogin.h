#pragma once

#include <QJsonObject>
#include <QString>

// Records of the account calls: sign-in and recovery, one-time-code validation, password change,
// version check and WebSocket details.

// Sign-in and password-forgot reply; "id" goes back with the one-time code.
class ZEBResPhone
{
public:
    ZEBResPhone() = default;
    explicit ZEBResPhone(const QJsonObject& json);
    QString id;
    QString phoneNumber;
};

// One-time-code validation reply. The token is in the protected form the service sends it in.
class ZEBResLogin
{
public:
    ZEBResLogin() = default;
    explicit ZEBResLogin(const QJsonObject& json);
    QString avatar;
    QString deviceId;
    QString deviceName;
    QString id;
    bool status = false;
    QString token;
};

// Reply of the password change of the recovery flow.
class ZEBResDevice
{
public:
    ZEBResDevice() = default;
    explicit ZEBResDevice(const QJsonObject& json);
    QString deviceId;
    QString deviceName;
    QString id;
    bool status = false;
    QString token;
};

// Reply of the in-app password update: nothing is read.
class ZEBResEmpty
{
public:
    ZEBResEmpty() = default;
    explicit ZEBResEmpty(const QJsonObject&) {}
};

// Version check reply.
class ZEBResAppVersion
{
public:
    ZEBResAppVersion() = default;
    explicit ZEBResAppVersion(const QJsonObject& json);
    bool newVersion = false;
    QString appLink;
    bool updateRequired = false;
    QString newLicense;
    QString lastVersion;
    QString releaseBody;
    QString releaseTitle;
};

// Socket-info reply: where and how to open the WebSocket.
class ZEBResSocketInfo
{
public:
    ZEBResSocketInfo() = default;
    explicit ZEBResSocketInfo(const QJsonObject& json);
    // Seconds; 0 or less keeps the client's own interval.
    int pingInterval = 0;
    QString socketToken;
    QString socketUrl;
};

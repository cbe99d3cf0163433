#pragma once

#include "ZEBJsonRead.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// Device login inside the stream details. The password is protected with the plain session token.
class ZEBResAccount
{
public:
    ZEBResAccount() = default;
    explicit ZEBResAccount(const QJsonObject& json);
    QString username;
    QString password;
};

// One stream of a camera ("list_channel").
class ZEBResStream
{
public:
    ZEBResStream() = default;
    explicit ZEBResStream(const QJsonObject& json);
    int stream = 0;
    QString label;
};

// The streams of a camera ("channel_obj").
class ZEBResChannel
{
public:
    ZEBResChannel() = default;
    explicit ZEBResChannel(const QJsonObject& json);
    QList<ZEBResStream> listChannel;
    bool isSwitch = false;
    int defaultChannel = 0;
};

// Whether live viewing is allowed ("livestream_info"); reason_code 1 no storage package, 4 unpaid,
// anything else suspended.
class ZEBResLivestreamInfo
{
public:
    ZEBResLivestreamInfo() = default;
    explicit ZEBResLivestreamInfo(const QJsonObject& json);
    bool isLivestream = false;
    int reasonCode = 0;
};

// Last image of a camera ("image_info").
class ZEBResImageInfo
{
public:
    ZEBResImageInfo() = default;
    explicit ZEBResImageInfo(const QJsonObject& json);
    QString imageUrl;
    int imageTime = 0;
};

// Stream details of one camera. Nested records are null when the service left their key out.
class ZEBResCameraDetail
{
public:
    ZEBResCameraDetail() = default;
    explicit ZEBResCameraDetail(const QJsonObject& json);

    // A detail without its channels, device login or live-stream permission cannot open a camera:
    // users test this before they touch those records.
    bool isComplete() const { return channel && account && livestreamInfo; }

    int status = 0;
    ZEBOwned<ZEBResAccount> account;
    QString name;
    ZEBOwned<ZEBResChannel> channel;
    ZEBOwned<ZEBResLivestreamInfo> livestreamInfo;
    ZEBOwned<ZEBResImageInfo> imageInfo;
    QString serial;
    // -1 when the user owns the camera.
    int permission = 0;
};

Q_DECLARE_METATYPE(ZEBResCameraDetail*)

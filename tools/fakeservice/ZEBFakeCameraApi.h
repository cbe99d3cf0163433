#pragma once

#include "ZEBFakeRoute.h"

#include <QJsonObject>
#include <QVector>

struct ZEBFakeCamera;

// Cameras of a place, stream details, custom views, the management cards and the network details.
class ZEBFakeCameraApi
{
public:
    static QVector<ZEBFakeRoute> routes();

    // The stream details of one camera; the device password is protected under the plain token.
    static QJsonObject detail(const ZEBFakeWorld& world, const ZEBFakeCall& call, const ZEBFakeCamera& camera);

private:
    static ZEBFakeReply camerasByPlace(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply camerasBySerialList(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply streamingInfo(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply streamingInfoV2(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply viewList(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply viewCreate(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply viewUpdate(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply viewRemove(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply viewDetail(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply management(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply cameraInfo(ZEBFakeWorld& world, ZEBFakeCall& call);

    static ZEBFakeReply details(ZEBFakeWorld& world, ZEBFakeCall& call, const QStringList& serials);
    static ZEBFakeReply saveView(ZEBFakeWorld& world, ZEBFakeCall& call, bool create);
};

/*
 * Makes record types known to Qt's meta-type system, so that queued signals can copy them into
 * events. The ZEBApiSession constructor calls it, which puts registration ahead of any request
 * made through the session.
 */
#include "ZEBApiMetaTypes.h"

#include "ZEBResCamera.h"
#include "ZEBResCameraDetail.h"
#include "ZEBResCameraInfo.h"
#include "ZEBResCustomView.h"
#include "ZEBResInbox.h"
#include "ZEBResMomentList.h"
#include "ZEBResNotification.h"
#include "ZEBResPayLoad.h"
#include "ZEBSocBase.h"

#include <QJsonObject>
#include <QMap>

// A type carried by a new queued signal needs its own line here: a list or a pointer is a
// different type from the record itself.
void registerApiMetaTypes()
{
    qRegisterMetaType<ZEBResCamera>("ZEBResCamera");
    qRegisterMetaType<QList<ZEBResCamera*>>("QList<ZEBResCamera*>");
    qRegisterMetaType<ZEBResCameraDetail*>("ZEBResCameraDetail*");
    qRegisterMetaType<ZEBResCameraInfo>("ZEBResCameraInfo");
    qRegisterMetaType<QList<ZEBResCustomView*>>("QList<ZEBResCustomView*>");
    qRegisterMetaType<ZEBResInbox>("ZEBResInbox");
    qRegisterMetaType<QList<ZEBResMomentDataV2*>>("QList<ZEBResMomentDataV2*>");
    qRegisterMetaType<ZEBResNotification>("ZEBResNotification");
    qRegisterMetaType<ZEBResPayLoad>("ZEBResPayLoad");
    qRegisterMetaType<ZEBSocBase>("ZEBSocBase");
    // The name has no space after the comma, matching the normalized form Qt uses in signal
    // signatures.
    qRegisterMetaType<QMap<QString, QString>>("QMap<QString,QString>");
}

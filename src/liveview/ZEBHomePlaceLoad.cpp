/*
 * Waits on a timer until the client is online, then loads a place's cameras and view modes and
 * emits them as lists. start picks the kind of load and the timer's interval, and send runs at
 * each timeout until it finds the client online and posts the requests. The ordinary load gets two
 * replies in either order, while the serial-list load gets one and reads its views from the local
 * table. The replies set the two list states, and finishIfBoth emits snDone once neither is
 * NotReceived.
 */
#include "ZEBHomePlaceLoad.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBDBMViewMode.h"
#include "ZEBResponseData.h"

namespace {
// Returned by reference so that setPollMsForTest can write the value that later starts read.
int& onlinePollMs()
{
    static int ms = ZEBHomePlaceLoad::kOnlinePollMs;
    return ms;
}
int& offlinePollMs()
{
    static int ms = ZEBHomePlaceLoad::kOfflinePollMs;
    return ms;
}

// The envelope holds pointers, so the records are copied out by value before deleteRecords drops
// them.
template<typename T>
QList<T> takeValues(const QJsonObject& reply)
{
    ZEBResponseData<T> envelope(reply);
    QList<T> out;
    for (const T* record : envelope.data)
        out << *record;
    envelope.deleteRecords();
    return out;
}
} // namespace

void ZEBHomePlaceLoad::setPollMsForTest(int onlineMs, int offlineMs)
{
    onlinePollMs() = onlineMs;
    offlinePollMs() = offlineMs;
}

ZEBHomePlaceLoad::ZEBHomePlaceLoad(QObject* parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ZEBHomePlaceLoad::send);
}

void ZEBHomePlaceLoad::start(bool serialList)
{
    m_serialList = serialList;
    // A serial-list load sets both states from its one reply, so finishIfBoth has nothing to wait
    // for there.
    if (!serialList) {
        m_viewModeState = NotReceived;
        m_cameraState = NotReceived;
    }
    // A wait already running is kept: it reads the new m_serialList when it sends.
    if (m_timer.isActive())
        return;
    ZEBConfigV2* config = ZEBConfigV2::instance();
    // Looked at again every so often, not at every pass of the event loop: the check answers in
    // its own time.
    m_timer.setInterval(config->isOnline() ? onlinePollMs() : offlinePollMs());
    config->recheckNetwork();
    m_timer.start();
}

void ZEBHomePlaceLoad::send()
{
    // The timer repeats, so returning here just means another look one interval later.
    if (!ZEBConfigV2::instance()->isOnline())
        return;
    m_timer.stop();
    ZEBApiSession* api = ZEBApiSession::instance();
    if (m_serialList) {
        ZEBRequest* request = m_cameraRequest.replace(
            api->postJson(urlSpecialCameraListByPlace(), ZEBApiBodies::specialCameraListByPlace()));
        connect(request, &ZEBRequest::sendSignal, this,
                [this](QJsonObject reply, int status) { onCameras(reply, status, true); });
        return;
    }
    const QString placeId = ZEBConfig::instance()->currentPlaceId();
    ZEBRequest* views =
        m_viewModeRequest.replace(api->postMap(urlCustomViewListByPlace(), ZEBApiBodies::customViewListByPlace(placeId)));
    connect(views, &ZEBRequest::sendSignal, this, &ZEBHomePlaceLoad::onViewModes);
    ZEBRequest* cameras =
        m_cameraRequest.replace(api->postMap(urlCameraListByPlace(), ZEBApiBodies::cameraListByPlace(placeId)));
    connect(cameras, &ZEBRequest::sendSignal, this,
            [this](QJsonObject reply, int status) { onCameras(reply, status, false); });
}

void ZEBHomePlaceLoad::onViewModes(const QJsonObject& reply, int status)
{
    if (status == 200) {
        m_viewModeState = Received;
        emit snViewModes(takeValues<ZEBResCustomView>(reply));
    } else {
        m_viewModeState = Failed;
    }
    finishIfBoth();
}

void ZEBHomePlaceLoad::onCameras(const QJsonObject& reply, int status, bool serialList)
{
    // A 204, say, counts as success for the serial list but as failure for the ordinary load.
    const bool ok = serialList ? (status >= 200 && status <= 299) : status == 200;
    if (!ok) {
        m_cameraState = Failed;
        if (serialList)
            m_viewModeState = Failed;
        finishIfBoth();
        return;
    }
    if (serialList) {
        // The views of serial-list companies live in the local table.
        QList<ZEBResCustomView> views;
        for (const QPointer<ZEBDBMViewMode>& row : ZEBDBMViewMode::selectByUser(ZEBConfig::instance()->userPhone())) {
            if (!row)
                continue;
            ZEBResCustomView view(row->name(), row->grid());
            view.id = row->viewModeId();
            view.cameraList = row->cameraList();
            views << view;
            row->deleteLater();
        }
        m_viewModeState = Received;
        emit snViewModes(views);
    } else {
        ZEBConfig::instance()->setIsPermissionPlace(false);
    }
    const QList<ZEBResCamera> cameras = takeValues<ZEBResCamera>(reply);
    m_cameraState = Received;
    // Stored before snCameras, so a receiver that reads the list from ZEBConfig finds the new one.
    ZEBConfig::instance()->setCameraList(cameras);
    emit snCameras(cameras);
    finishIfBoth();
}

void ZEBHomePlaceLoad::finishIfBoth()
{
    // The first of two replies ends here. With views at 200 and cameras at 500, the second emits
    // snDone(false).
    if (m_viewModeState == NotReceived || m_cameraState == NotReceived)
        return;
    emit snDone(m_viewModeState == Received && m_cameraState == Received);
}

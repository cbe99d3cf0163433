#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBResCamera.h"
#include "ZEBResCustomView.h"

#include <QList>
#include <QObject>
#include <QTimer>

// The home section's load of a place: waits until the connectivity check reports online, then asks
// for the place's view modes and cameras (or, for serial-list companies, the cameras and the views
// kept in the local table) and reports both lists. A newer load cuts the replies of the older off.
class ZEBHomePlaceLoad : public QObject
{
    Q_OBJECT
public:
    // How often the wait for connectivity looks again: while the client was online at the start, and
    // while it was not.
    static constexpr int kOnlinePollMs = 100;
    static constexpr int kOfflinePollMs = 3000;
    static void setPollMsForTest(int onlineMs, int offlineMs);

    // 0 not received, 1 received, -1 failed.
    enum eListState { NotReceived = 0, Received = 1, Failed = -1 };

    explicit ZEBHomePlaceLoad(QObject* parent = nullptr);

    // serialList: the company keeps its views in the local table.
    void start(bool serialList);
    bool isWaiting() const { return m_timer.isActive(); }
    int pollIntervalMs() const { return m_timer.interval(); }
    eListState viewModeState() const { return m_viewModeState; }
    eListState cameraState() const { return m_cameraState; }

signals:
    void snViewModes(QList<ZEBResCustomView> views);
    void snCameras(QList<ZEBResCamera> cameras);
    // Both lists answered; ok when both were received.
    void snDone(bool ok);

private:
    void send();
    void onViewModes(const QJsonObject& reply, int status);
    void onCameras(const QJsonObject& reply, int status, bool serialList);
    void finishIfBoth();

    QTimer m_timer;
    bool m_serialList = false;
    eListState m_viewModeState = NotReceived;
    eListState m_cameraState = NotReceived;
    ZEBLatestRequest m_viewModeRequest;
    ZEBLatestRequest m_cameraRequest;
};

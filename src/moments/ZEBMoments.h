#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBResCamera.h"
#include "ZEBResCompany.h"
#include "ZEBResMomentList.h"
#include "ZEBMomentsScreen.h"
#include "ZEBResNotification.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>

class QLabel;
class QVBoxLayout;
class ZEBCheckBoxCustom;
class ZEBFilterWidget;

// The moments screen: month calendars of the place's cameras, the moments of one day and the
// filter panel. The tab screen drives it with loadCameras and reset.
class ZEBMoments : public ZEBMomentsScreen
{
    Q_OBJECT
public:
    ZEBMoments();

    // Asks for the cameras of the current place; the reply fills the filter panel and asks for the
    // days that have moments.
    void loadCameras() override;
    // Stops moment playback, logs out its device sessions, shows the loading state again, drops its
    // pending replies and forgets its lists.
    void reset() override;
    // The next loadCameras opens the day of the notification's camera event.
    void openFromNotification(const ZEBResNotification& notification) override;
    // Replaces the screen by the lost-permission page of the service code (1445, 1447).
    void showAccessState(int code);
    void showAccessPage(int code) override { showAccessState(code); }

    bool hasMomentView() const override { return m_hasMomentView; }
    void setHasMomentView(bool has) { m_hasMomentView = has; }
    // Serials of the moments of the current day view; empty without one.
    QStringList shownSerials() const override;

    QList<ZEBResCamera> cameras() const { return m_cameras; }
    // The ticked camera rows of the filter panel, in the order they were ticked.
    QList<ZEBCheckBoxCustom*> checkedCameraBoxes() const { return m_checkedCameraBoxes; }
    QDate selectedDay() const { return m_selectedDate; }
    bool isFromNotification() const { return m_fromNotification; }
    ZEBResAttachPayload notificationPayload() const { return m_notification; }
    ZEBFilterWidget* filterWidget() const { return m_filter; }
    QWidget* accessPage() const { return m_accessPage; }
    bool isLoading() const;

signals:
    void sn_cameraListChange(QList<ZEBResCamera> cameras);
    // A further page of the day, older or newer. The records are the screen's and live only for
    // the emission: receivers copy what they keep.
    void sn_addMoreMotionsV2(QList<ZEBResMomentDataV2*> moments, bool isFullData);
    void sn_addMoreNotiV2(QList<ZEBResMomentDataV2*> moments, bool isFullData);
    // The filter panel opened or closed.
    void sn_filter(bool open);

private:
    void onCameraList(const QJsonObject& reply, int statusCode);
    void requestCalendarStatus();
    void showContent();

    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_loading = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPointer<ZEBFilterWidget> m_filter;
    QPointer<QWidget> m_accessPage;

    QList<ZEBResCamera> m_cameras;
    QList<ZEBCheckBoxCustom*> m_checkedCameraBoxes;
    ZEBLatestRequest m_cameraListRequest;
    ZEBLatestRequest m_calendarRequest;

    QDate m_selectedDate = QDate::currentDate();
    ZEBResAttachPayload m_notification;
    bool m_fromNotification = false;
    bool m_scrollToEvent = false;
    bool m_hasMomentView = false;
};

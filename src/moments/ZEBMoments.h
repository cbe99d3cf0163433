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
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ZEBCalendarList;
class ZEBCheckBoxCustom;
class ZEBComImage;
class ZEBFilterWidget;
class ZEBViewEmptyWidget;
class ZEBViewWidget;

// The moments screen: month calendars of the place's cameras, the moments of one day and the
// filter panel. The tab screen drives it with loadCameras and reset.
class ZEBMoments : public ZEBMomentsScreen
{
    Q_OBJECT
public:
    // What a day shows, from the filter boxes and the day's service mark; LocalOrEmpty shows the
    // day's own captures and recordings when one of their files exists, else the empty page.
    enum class DaySource { Request, LocalOrEmpty, Empty };
    static DaySource daySource(bool autoTicked, bool manualTicked, bool imageTicked, bool videoTicked,
                               bool serviceMark);
    // Pages of the day with no record but a new key are asked again at most this many times in a
    // row; then the day ends there.
    static constexpr int kEmptyPageLimit = 5;

    ZEBMoments();
    ~ZEBMoments() override;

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
    QList<ZEBCheckBoxCustom*> checkedCameraBoxes() const;
    QDate selectedDay() const { return m_selectedDate; }
    bool isFromNotification() const { return m_fromNotification; }
    ZEBResAttachPayload notificationPayload() const { return m_notification; }
    ZEBFilterWidget* filterWidget() const;
    QWidget* accessPage() const { return m_accessPage; }
    bool isLoading() const;

    ZEBCalendarList* calendarList() const;
    ZEBViewWidget* dayView() const;
    // The empty-day page while it shows.
    ZEBViewEmptyWidget* emptyDay() const;
    // The day panel shows its loading indicator.
    bool isDayLoading() const;
    bool isFilterOpen() const { return m_filterOpen; }
    int activeFilterCount() const { return m_activeFilterCount; }
    QString dateText() const;
    QString yearText() const;
    ZEBComImage* filterIcon() const { return m_filterIcon; }
    QPushButton* resetButton() const { return m_resetButton; }
    // The user's own captures or recordings of the selected day pass the filter and have a file.
    bool hasLocalMomentsOfDay() const;

    void buildUi() override;

signals:
    void sn_cameraListChange(QList<ZEBResCamera> cameras);
    // A further page of the day, older or newer. The records are the screen's and live only for
    // the emission: receivers copy what they keep.
    void sn_addMoreMotionsV2(QList<ZEBResMomentDataV2*> moments, bool isFullData);
    void sn_addMoreNotiV2(QList<ZEBResMomentDataV2*> moments, bool isFullData);
    // A further page, older or newer, could not be had (HTTP error or time-out): the day list drops its
    // loading row and asks again when scrolled there.
    void sn_morePageFailed(bool newer);
    // The filter panel opened or closed.
    void sn_filter(bool open);

public slots:
    void filterIconClicked();
    void filterClicked(ZEBCheckBoxCustom* box);
    void filterType(bool ticked);
    void resetFilter();
    void changeDate(QDate date, bool hasMoments, bool fromService);
    void changeYear(int year);
    void s_loadMore();
    void s_loadMoreNoti();
    void s_loadMotionsV2(QJsonObject obj, int statusCode);
    void s_loadMotionsNotiV2(QJsonObject obj, int statusCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createWidgets();
    void clearContent();
    void resetDayState();
    void onCameraList(const QJsonObject& reply, int statusCode);
    void requestCalendarStatus();
    void onCalendarStatus(const QJsonObject& reply, int statusCode);
    void markLocalDays();
    void finishBuild();
    void selectInCalendar(const QDate& date);
    void showContent();

    void loadDay();
    void requestMoments(const QDate& date, bool loadingMore, bool reverse);
    void dayPageEnded(const QList<ZEBResMomentDataV2*>& kept, bool pageEmpty);
    QStringList requestSerials() const;
    void clearDayPanel();
    void showDayLoading();
    void showDayView(const QList<ZEBResMomentDataV2*>& items);
    void showEmptyDay();
    void updateFilterLook();
    void setFilterOpen(bool open);

    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_loading = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPointer<QWidget> m_accessPage;

    // Made by createWidgets, deleted by reset.
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_separator;
    QPointer<QWidget> m_body;
    QPointer<ZEBFilterWidget> m_filter;
    QPointer<ZEBCalendarList> m_calendar;
    QLabel* m_yearLabel = nullptr;
    QLabel* m_dateLabel = nullptr;
    ZEBComImage* m_filterIcon = nullptr;
    QWidget* m_filterHeader = nullptr;
    QPushButton* m_resetButton = nullptr;
    QWidget* m_calendarPanel = nullptr;
    QVBoxLayout* m_calendarLayout = nullptr;
    QWidget* m_dayPanel = nullptr;
    QVBoxLayout* m_dayLayout = nullptr;
    QPointer<ZEBViewWidget> m_dayView;
    QPointer<ZEBViewEmptyWidget> m_emptyDay;
    QPointer<QLabel> m_dayLoading;

    QList<ZEBResCamera> m_cameras;
    QList<QPointer<ZEBCheckBoxCustom>> m_checkedCameraBoxes;
    ZEBLatestRequest m_cameraListRequest;
    ZEBLatestRequest m_calendarRequest;
    // One slot per paging direction: a newer page never cuts off a pending older one.
    ZEBLatestRequest m_olderRequest;
    ZEBLatestRequest m_newerRequest;
    QList<QMetaObject::Connection> m_uiConnections;

    QDate m_selectedDate = QDate::currentDate();
    bool m_dayHasMoments = false;
    ZEBResAttachPayload m_notification;
    bool m_fromNotification = false;
    bool m_scrollToEvent = false;
    bool m_hasMomentView = false;
    bool m_builtOnce = false;
    bool m_widgetsGone = false;
    bool m_filterOpen = false;
    bool m_loadingMore = false;
    int m_activeFilterCount = 0;
    int m_emptyPages = 0;
    QString m_forwardScrollKey;
    QString m_reverseScrollKey;
};

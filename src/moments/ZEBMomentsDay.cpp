// The day side of the moments screen: which source a day shows, the pages of the service's events
// in both directions, and the day panel.
#include "ZEBMoments.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBCalendarList.h"
#include "ZEBCheckBoxCustom.h"
#include "ZEBFilterWidget.h"
#include "ZEBMomentCheckBox.h"
#include "ZEBMomentEntry.h"
#include "ZEBMomentDayRows.h"
#include "ZEBMomentsUi.h"
#include "ZEBMotionList.h"
#include "ZEBResponseData.h"
#include "ZEBSettingsStore.h"
#include "ZEBTranslator.h"
#include "ZEBViewEmptyWidget.h"
#include "ZEBViewWidget.h"

#include <QDateTime>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace {
// How many seconds after a notification's event its day starts to be listed.
constexpr double kEventLeadSeconds = 300.0;

// The conversion uses the computer's local time zone, so the same second can fall on different
// dates. For example, 1700000000 is 14 November 2023 in UTC but 15 November at UTC+7.
QDate localDateOf(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).date();
}
} // namespace

ZEBMoments::DaySource ZEBMoments::daySource(bool autoTicked, bool manualTicked, bool imageTicked, bool videoTicked,
                                            bool serviceMark)
{
    // With both origin boxes ticked or both clear, origin restricts nothing. The service is asked
    // only if it marked the day and the type boxes do not ask for images alone. With image ticked,
    // video clear and the mark set, the result is still LocalOrEmpty.
    if (autoTicked == manualTicked) {
        if (!serviceMark || (imageTicked && !videoTicked))
            return DaySource::LocalOrEmpty;
        return DaySource::Request;
    }
    // The two boxes differ from here on, so a ticked manual box means the automatic one is clear
    // and the service's mark no longer matters.
    if (manualTicked)
        return DaySource::LocalOrEmpty;
    // Only the service's events.
    if (!serviceMark || (imageTicked && !videoTicked))
        return DaySource::Empty;
    return DaySource::Request;
}

// The new date and the notification flags must be set before loadDay runs, because the request's
// start time and the scroll target are read from them.
void ZEBMoments::changeDate(QDate date, bool hasMoments, bool)
{
    m_selectedDate = date;
    // The event time is held in seconds with a fraction, so 1700000000.5 becomes 1700000000500 ms.
    // Only choosing another day than the event's ends the notification mode; choosing the event's
    // own day keeps it.
    const QDate eventDay = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(m_notification.motionTime * 1000.0)).date();
    if (date != eventDay) {
        m_fromNotification = false;
        m_scrollToEvent = false;
    }
    m_dateLabel->setText(ZEBMomentsUi::text("ttl_date-selected").arg(date.toString(QStringLiteral("dd/MM/yyyy"))));
    m_dayHasMoments = hasMoments;
    if (!hasMoments && m_filterOpen)
        filterIconClicked();
    updateFilterLook();

    ZEBMotionList* motions = ZEBMotionList::getInstance();
    motions->stopPlayback();
    motions->clearFlags();
    clearDayPanel();
    if (hasMoments)
        loadDay();
    else
        showEmptyDay();
}

// Starts the selected day from its first page and can be called again for the same day. The filter
// panel and the calendar must exist, since both are dereferenced without a check.
void ZEBMoments::loadDay()
{
    ZEBMotionList* motions = ZEBMotionList::getInstance();
    motions->stopPlayback();
    motions->clearFlags();
    // requestMoments sends these keys and the reply handlers compare against them. A key left from
    // another day would continue that day's paging, and m_loadingMore left true would make the
    // first reply be appended instead of building the view.
    m_forwardScrollKey.clear();
    m_reverseScrollKey.clear();
    m_loadingMore = false;
    m_emptyPages = 0;
    // Pages of the day shown before are of no use any more.
    m_olderRequest.drop();
    m_newerRequest.drop();
    showDayLoading();

    const ZEBFilterWidget* filter = m_filter;
    // The second of the calendar's two marks for a day is the service's.
    const DaySource source = daySource(filter->autoBox()->isChecked(), filter->manualBox()->isChecked(),
                                       filter->imageBox()->isChecked(), filter->videoBox()->isChecked(),
                                       m_calendar->marksOf(m_selectedDate).second);
    switch (source) {
    case DaySource::Request:
        requestMoments(m_selectedDate, false, false);
        break;
    case DaySource::LocalOrEmpty:
        // The view gets an empty list because this source has no records from the service.
        if (hasLocalMomentsOfDay())
            showDayView({});
        else
            showEmptyDay();
        break;
    case DaySource::Empty:
        showEmptyDay();
        break;
    }
}

// Both the service request and the search for local files use this list, so they cover the same
// cameras. No ticked camera means all of them.
QStringList ZEBMoments::requestSerials() const
{
    QStringList serials;
    for (const ZEBCheckBoxCustom* box : checkedCameraBoxes())
        serials << box->camera().serial;
    if (serials.isEmpty()) {
        for (const ZEBResCamera& camera : m_cameras)
            serials << camera.serial;
    }
    return serials;
}

void ZEBMoments::requestMoments(const QDate& date, bool loadingMore, bool reverse)
{
    // Only the older direction tells a first page from a further one.
    if (loadingMore && !reverse)
        m_loadingMore = true;
    // Listing starts at the end of the day and goes back in time. For a notification it starts 300
    // seconds after the event instead: an event at 10:00:00 gives 10:05:00, so the event lies just
    // below the top.
    QString start = ZEBApiBodies::momentDayEnd(date);
    if (m_fromNotification) {
        const qint64 ms = static_cast<qint64>((m_notification.motionTime + kEventLeadSeconds) * 1000.0);
        start = QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    // Key, slot and reply handler must belong to the same direction. A mix would store one
    // direction's key as the other's and end or repeat the paging.
    const QString key = reverse ? m_reverseScrollKey : m_forwardScrollKey;
    ZEBLatestRequest& slot = reverse ? m_newerRequest : m_olderRequest;
    ZEBRequest* request = slot.replace(ZEBApiSession::instance()->postJson(
        urlMomentList(), ZEBApiBodies::momentList(reverse, start, key, requestSerials())));
    if (reverse)
        connect(request, &ZEBRequest::sendSignal, this, &ZEBMoments::s_loadMotionsNotiV2);
    else
        connect(request, &ZEBRequest::sendSignal, this, &ZEBMoments::s_loadMotionsV2);
}

void ZEBMoments::s_loadMore()
{
    requestMoments(m_selectedDate, true, false);
}

void ZEBMoments::s_loadMoreNoti()
{
    requestMoments(m_selectedDate, true, true);
}

// Handles the first page and further older pages; m_loadingMore decides between building the view
// and extending it. The envelope frees the records before each return, so no record pointer may be
// kept past this call.
void ZEBMoments::s_loadMotionsV2(QJsonObject obj, int statusCode)
{
    ZEBResponseData<ZEBResMomentList> envelope(obj);
    const ZEBResMomentList* page = isStatusOk(statusCode) && envelope.result ? envelope.first() : nullptr;
    if (!page) {
        envelope.deleteRecords();
        if (!m_loadingMore)
            showEmptyDay();
        else
            emit sn_morePageFailed(false);
        return;
    }
    const QList<ZEBResMomentDataV2*> all = page->momentData.items();
    // Only the selected day's records: the whole local date counts, not the day of the month.
    QList<ZEBResMomentDataV2*> kept;
    for (ZEBResMomentDataV2* item : all) {
        if (localDateOf(item->startTime) == m_selectedDate)
            kept << item;
    }
    const bool droppedOther = kept.size() != all.size();

    // An unchanged key means the service has nothing further. The comparison must come before the
    // new key is stored.
    if (page->nextScrollKey == m_forwardScrollKey) {
        dayPageEnded(kept, all.isEmpty());
    } else {
        m_forwardScrollKey = page->nextScrollKey;
        // Five empty pages in a row, each with a new key, raise the counter from 0 to 5 and are
        // each followed by another request; a sixth ends the day. Passing m_loadingMore on keeps a
        // first page a first page.
        if (all.isEmpty() && m_emptyPages < kEmptyPageLimit) {
            ++m_emptyPages;
            requestMoments(m_selectedDate, m_loadingMore, false);
        } else if (all.isEmpty()) {
            // Keys keep changing without records: the day ends here.
            dayPageEnded(kept, true);
        } else {
            m_emptyPages = 0;
            // Pages run back in time, so a record of another day shows that the selected day is
            // used up. With 8 records of which 6 match the day, those 6 are sent with the flag
            // true.
            if (m_loadingMore)
                emit sn_addMoreMotionsV2(kept, droppedOther);
            else
                showDayView(kept);
        }
    }
    envelope.deleteRecords();
}

// Closes the older direction. A further page is sent with the full-data flag; for a first page,
// local files still count when the service returned nothing.
void ZEBMoments::dayPageEnded(const QList<ZEBResMomentDataV2*>& kept, bool pageEmpty)
{
    m_emptyPages = 0;
    if (m_loadingMore)
        emit sn_addMoreMotionsV2(kept, true);
    else if (pageEmpty && !hasLocalMomentsOfDay())
        showEmptyDay();
    else
        showDayView(kept);
}

void ZEBMoments::s_loadMotionsNotiV2(QJsonObject obj, int statusCode)
{
    ZEBResponseData<ZEBResMomentList> envelope(obj);
    const ZEBResMomentList* page = isStatusOk(statusCode) && envelope.result ? envelope.first() : nullptr;
    if (page) {
        // Newer pages are passed on without a date check. On failure the key stays as it was, so
        // the next attempt asks for the same page.
        const bool isFullData = page->nextScrollKey == m_reverseScrollKey;
        if (!isFullData)
            m_reverseScrollKey = page->nextScrollKey;
        emit sn_addMoreNotiV2(page->momentData.items(), isFullData);
    } else {
        emit sn_morePageFailed(true);
    }
    envelope.deleteRecords();
}

bool ZEBMoments::hasLocalMomentsOfDay() const
{
    if (!m_filter)
        return false;
    const bool image = m_filter->imageBox()->isChecked();
    const bool video = m_filter->videoBox()->isChecked();
    // With only the automatic box ticked and no type chosen, the user's own files are filtered
    // out, so the database need not be read.
    if (m_filter->autoBox()->isChecked() && !m_filter->manualBox()->isChecked() && !image && !video)
        return false;
    const QString user = ZEBSettingsStore::instance()->stringValue(QStringLiteral("PHONE"), QString());
    const QList<ZEBDBMUserMoment> rows = ZEBMomentDayRows::read(m_selectedDate, requestSerials(), user,
                                                                ZEBMomentDayRows::typeFilter(image, video));
    // A row alone is not enough, as its file may be gone. The search stops at the first row whose
    // file exists.
    for (const ZEBDBMUserMoment& row : rows) {
        if (momentFileExists(ZEBMomentEntry(row)))
            return true;
    }
    return false;
}

void ZEBMoments::clearDayPanel()
{
    // The guarded pointers are cleared by hand because deleteLater keeps the widgets alive until
    // the event loop runs; until then isDayLoading and dayView would still report the old ones.
    m_dayView = nullptr;
    m_emptyDay = nullptr;
    m_dayLoading = nullptr;
    m_hasMomentView = false;
    // takeAt hands over the layout item, which has to be deleted here; that does not delete its
    // widget. The widget goes later, so one whose signal is still being handled is not destroyed
    // under it.
    while (QLayoutItem* item = m_dayLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void ZEBMoments::showDayLoading()
{
    clearDayPanel();
    m_dayLoading = ZEBMomentsUi::spinner(m_dayPanel);
    m_dayLayout->addWidget(m_dayLoading);
}

void ZEBMoments::showDayView(const QList<ZEBResMomentDataV2*>& items)
{
    clearDayPanel();
    auto* view = new ZEBViewWidget(items, m_scrollToEvent, this);
    m_dayView = view;
    m_uiConnections << connect(view, &ZEBViewWidget::loadMore, this, &ZEBMoments::s_loadMore);
    m_uiConnections << connect(view, &ZEBViewWidget::loadNoti, this, &ZEBMoments::s_loadMoreNoti);
    m_dayLayout->addWidget(view);
    view->show();
}

void ZEBMoments::showEmptyDay()
{
    clearDayPanel();
    m_emptyDay = new ZEBViewEmptyWidget(m_dayPanel);
    m_dayLayout->addWidget(m_emptyDay);
}

bool ZEBMoments::isDayLoading() const
{
    // The pointer itself is the loading state: showDayLoading sets it and clearDayPanel, which
    // each other page of the panel calls first, clears it.
    return !m_dayLoading.isNull();
}

QStringList ZEBMoments::shownSerials() const
{
    QStringList serials;
    if (!m_hasMomentView || !m_dayView)
        return serials;
    // One serial is added per entry, so a camera with three moments appears three times.
    for (const ZEBMomentEntry& entry : m_dayView->entries())
        serials << entry.cameraSerial();
    return serials;
}

ZEBViewWidget* ZEBMoments::dayView() const
{
    return m_dayView;
}

ZEBViewEmptyWidget* ZEBMoments::emptyDay() const
{
    return m_emptyDay;
}

/*
 * Runs the moments screen: calendar, day panel and filter panel under a common header, with a
 * spinner while loading. loadCameras() asks for the place's cameras, onCameraList() marks the days
 * with local rows and asks for the calendar status, and onCalendarStatus() adds the service's days
 * and builds the view. Without cameras the second request is left out. The constructor makes the
 * first set of widgets, later loads make a new one, and m_widgetsGone tells whether a set is in
 * place. Changing a filter loads the day again and ends the state left by a notification.
 */
#include "ZEBMoments.h"

#include "ZEBAccessPages.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBCalendar.h"
#include "ZEBCalendarList.h"
#include "ZEBCheckBoxCustom.h"
#include "ZEBComImage.h"
#include "ZEBConfig.h"
#include "ZEBFilterWidget.h"
#include "ZEBMomentCheckBox.h"
#include "ZEBMomentLocalRows.h"
#include "ZEBMomentsUi.h"
#include "ZEBMotionList.h"
#include "ZEBPermissionPages.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBTranslator.h"
#include "ZEBViewEmptyWidget.h"
#include "ZEBViewWidget.h"
#include "ZEBWidgetHooks.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QMovie>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kTitleStyle = QStringLiteral("color: #CCffffff;font-size: 20px;font-weight: bold");
// The calendar list joins its panel a moment after the screen is laid out.
constexpr int kCalendarDelayMs = 100;

using ZEBMomentsUi::text;

QString momentsImage(const QString& name)
{
    return resourceImagePath(QStringLiteral("Moments"), name, 3);
}

// Makes a 48 px high strip and hands its row layout back through layout. A width of 0 leaves the
// width free. The strip has no parent yet; it gets one when the caller adds it to a layout.
QWidget* box(const QString& style, int width, const QMargins& margins, QHBoxLayout** layout)
{
    auto* widget = new QWidget;
    widget->setAttribute(Qt::WA_StyledBackground, true);
    widget->setStyleSheet(style);
    if (width > 0)
        widget->setFixedSize(width, 48);
    else
        widget->setFixedHeight(48);
    *layout = new QHBoxLayout(widget);
    (*layout)->setContentsMargins(margins);
    (*layout)->setSpacing(0);
    return widget;
}
} // namespace

QString ZEBMomentsUi::text(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Moments, QLatin1String(key));
}

QLabel* ZEBMomentsUi::spinner(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background-color: #111113"));
    // The movie is a child of the label, so it is deleted together with the spinner.
    auto* movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), label);
    movie->setScaledSize(QSize(48, 48));
    label->setMovie(movie);
    movie->start();
    return label;
}
void ZEBMomentsUi::setUpColumnList(QListWidget* list, bool scrollBars)
{
    const Qt::ScrollBarPolicy policy = scrollBars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    list->setHorizontalScrollBarPolicy(policy);
    list->setVerticalScrollBarPolicy(policy);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With per-pixel scrolling a single step counts in pixels: one step moves the list by 20 px.
    list->verticalScrollBar()->setSingleStep(20);
    list->setFocusPolicy(Qt::NoFocus);
    list->setMouseTracking(true);
}

ZEBMoments::ZEBMoments()
    : ZEBMomentsScreen(nullptr)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    setStyleSheet(loadQss(QStringLiteral("Moments"), QStringLiteral("moments"))
                  + QStringLiteral("\nZEBMoments { background-color: #111113; }"));
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_loading = ZEBMomentsUi::spinner(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_mainLayout->addWidget(m_loading);

    m_content = new QWidget(this);
    m_content->setStyleSheet(QStringLiteral("background-color: #111113"));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_content->hide();
    m_mainLayout->addWidget(m_content, 1);

    // Fills m_contentLayout, so m_content and its layout have to exist by now.
    createWidgets();
    resetDayState();
    installEventFilter(this);
}

ZEBMoments::~ZEBMoments()
{
    // The child widgets are deleted only after this body, by the base class. Cutting the
    // connections here keeps a signal sent during that time from reaching a screen that is already
    // half destroyed.
    for (const QMetaObject::Connection& c : qAsConst(m_uiConnections))
        disconnect(c);
    m_cameraListRequest.drop();
    m_calendarRequest.drop();
    m_olderRequest.drop();
    m_newerRequest.drop();
}

// Builds header, separator and body and connects them. It only appends to m_contentLayout, so a
// second run must come after clearContent() has emptied that layout.
void ZEBMoments::createWidgets()
{
    m_widgetsGone = false;
    QHBoxLayout* layout = nullptr;

    m_header = new QWidget(m_content);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    QWidget* yearBox = box(QStringLiteral("background-color: #1a1b1d"), 332, QMargins(24, 0, 24, 0), &layout);
    m_yearLabel = new QLabel(QString::number(QDate::currentDate().year()), yearBox);
    m_yearLabel->setStyleSheet(kTitleStyle);
    layout->addWidget(m_yearLabel);
    headerLayout->addWidget(yearBox);

    QWidget* dateBox = box(QStringLiteral("background-color: #111113"), 0, QMargins(24, 0, 24, 0), &layout);
    m_dateLabel = new QLabel(dateBox);
    m_dateLabel->setStyleSheet(kTitleStyle);
    m_filterIcon = new ZEBComImage(momentsImage(QStringLiteral("IMG_FilterDisable")), dateBox);
    m_filterIcon->setImageSize(24, 24);
    m_filterIcon->setPassesPresses(false);
    layout->addWidget(m_dateLabel);
    layout->addStretch();
    layout->addWidget(m_filterIcon);
    headerLayout->addWidget(dateBox, 1);

    m_filterHeader = box(QStringLiteral("background-color: #1a1b1d"), 332, QMargins(24, 10, 24, 10), &layout);
    auto* closeIcon = new ZEBComImage(momentsImage(QStringLiteral("IMG_Close")), m_filterHeader);
    closeIcon->setImageSize(24, 24);
    closeIcon->setPassesPresses(false);
    auto* filterTitle = new QLabel(text("ttl_filter"), m_filterHeader);
    filterTitle->setProperty("class", QStringLiteral("filterTitle"));
    m_resetButton = new QPushButton(text("btn_reset-filter"), m_filterHeader);
    m_resetButton->setFixedWidth(60);
    m_resetButton->setFlat(true);
    m_resetButton->setAttribute(Qt::WA_StyledBackground, true);
    m_resetButton->setFocusPolicy(Qt::NoFocus);
    m_resetButton->setProperty("class", QStringLiteral("resetFilter"));
    // A push button keeps its presses to itself, so the filter on the screen alone would not see
    // them.
    m_resetButton->installEventFilter(this);
    layout->addWidget(closeIcon);
    layout->addSpacing(8);
    layout->addWidget(filterTitle);
    layout->addStretch();
    layout->addWidget(m_resetButton);
    headerLayout->addWidget(m_filterHeader);
    m_contentLayout->addWidget(m_header);

    auto* line = new QFrame(m_content);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: #1a1b1d;color: #0Dffffff;"));
    m_separator = line;
    m_contentLayout->addWidget(line, 0, Qt::AlignTop);

    m_body = new QWidget(m_content);
    auto* bodyLayout = new QHBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    m_calendarPanel = new QWidget(m_body);
    m_calendarPanel->setFixedWidth(332);
    m_calendarPanel->setAttribute(Qt::WA_StyledBackground, true);
    m_calendarPanel->setStyleSheet(QStringLiteral("background-color: #1a1b1d"));
    m_calendarPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_calendarLayout = new QVBoxLayout(m_calendarPanel);
    m_calendarLayout->setContentsMargins(0, 0, 0, 0);
    // Stays hidden and outside m_calendarLayout until the timer in buildUi() adds it. It has to
    // exist already, because the days are marked before that.
    m_calendar = new ZEBCalendarList(QDate::currentDate(), m_calendarPanel);
    m_calendar->hide();
    m_dayPanel = new QWidget(m_body);
    m_dayPanel->setAttribute(Qt::WA_StyledBackground, true);
    m_dayPanel->setStyleSheet(QStringLiteral("background-color: #111113"));
    m_dayLayout = new QVBoxLayout(m_dayPanel);
    m_dayLayout->setContentsMargins(0, 0, 0, 0);
    m_dayLayout->setSpacing(0);
    m_filter = new ZEBFilterWidget(m_body);
    m_filter->hide();
    bodyLayout->addWidget(m_calendarPanel);
    bodyLayout->addWidget(m_dayPanel, 1);
    bodyLayout->addWidget(m_filter);
    m_contentLayout->addWidget(m_body, 1);

    m_uiConnections << connect(m_filterIcon, &ZEBComImage::clicked, this, &ZEBMoments::filterIconClicked);
    m_uiConnections << connect(closeIcon, &ZEBComImage::clicked, this, &ZEBMoments::filterIconClicked);
    m_uiConnections << connect(m_filter, &ZEBFilterWidget::clicked, this, &ZEBMoments::filterClicked);
    m_uiConnections << connect(m_filter, &ZEBFilterWidget::clicked_type, this, &ZEBMoments::filterType);
    m_uiConnections << connect(m_resetButton, &QPushButton::clicked, this, &ZEBMoments::resetFilter);
    m_uiConnections << connect(m_calendar, &ZEBCalendarList::selectedDate, this, &ZEBMoments::changeDate);
    m_uiConnections << connect(m_calendar, &ZEBCalendarList::ScrollChangeYear, this, &ZEBMoments::changeYear);
    // requestCalendarStatus() hands the cameras to the filter panel through this signal.
    m_uiConnections << connect(this, &ZEBMoments::sn_cameraListChange, m_filter, &ZEBFilterWidget::cameraListChange);
}

// Takes down what createWidgets() built. The labels are not reset here, so dateText() and
// yearText() check m_widgetsGone before they read them.
void ZEBMoments::clearContent()
{
    m_dayView = nullptr;
    m_emptyDay = nullptr;
    m_hasMomentView = false;
    ZEBAccessPages::remove(m_contentLayout, m_accessPage);
    while (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater() waits for the event loop; hiding takes the widget off the screen at
            // once.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() passes the item to the caller, and a layout item does not own its widget, so
        // the two are disposed of separately.
        delete item;
    }
    m_filter = nullptr;
    m_calendar = nullptr;
    m_widgetsGone = true;
}

// Clears the filter and paging state and picks the day to start with. While a notification is open
// its day is kept, so the rebuild in loadCameras() does not jump back to today.
void ZEBMoments::resetDayState()
{
    m_filterOpen = false;
    m_loadingMore = false;
    m_activeFilterCount = 0;
    m_emptyPages = 0;
    m_forwardScrollKey.clear();
    m_reverseScrollKey.clear();
    if (m_fromNotification) {
        // motionTime is in seconds, perhaps with a fraction: 1500.5 becomes 1500500 ms. The date
        // is then taken in local time.
        const qint64 eventMs = static_cast<qint64>(m_notification.motionTime * 1000.0);
        m_selectedDate = QDateTime::fromMSecsSinceEpoch(eventMs).date();
    } else {
        m_selectedDate = QDate::currentDate();
    }
}

void ZEBMoments::loadCameras()
{
    // The first load uses the widgets the constructor made. Later loads replace them, and with
    // them the old marks and ticks. After reset() they are gone already, so only the building is
    // left to do.
    if (m_builtOnce || m_widgetsGone) {
        if (!m_widgetsGone)
            clearContent();
        createWidgets();
        resetDayState();
    }
    m_content->hide();
    m_loading->show();
    const QString placeId = ZEBConfig::instance()->currentPlaceId();
    ZEBRequest* request = m_cameraListRequest.replace(
        ZEBApiSession::instance()->postMap(urlCameraListByPlace(), ZEBApiBodies::cameraListByPlace(placeId)));
    connect(request, &ZEBRequest::sendSignal, this, &ZEBMoments::onCameraList);
}

void ZEBMoments::onCameraList(const QJsonObject& reply, int statusCode)
{
    ZEBConfig::instance()->setIsPermissionPlace(false);
    m_cameras.clear();
    if (isStatusOk(statusCode)) {
        // Taken even when result is false.
        ZEBResponseData<ZEBResCamera> envelope(reply);
        // Copied by value, so m_cameras does not depend on the envelope's records after
        // deleteRecords().
        for (const ZEBResCamera* camera : envelope.data)
            m_cameras.append(*camera);
        envelope.deleteRecords();
    }
    if (m_cameras.isEmpty()) {
        // No camera or no answer: the screen shows without marks.
        showContent();
        finishBuild();
        selectInCalendar(m_selectedDate);
        return;
    }
    // Done before the request goes out, so the local days are marked even if the service's answer
    // fails.
    markLocalDays();
    requestCalendarStatus();
}

void ZEBMoments::markLocalDays()
{
    QStringList serials;
    for (const ZEBResCamera& camera : qAsConst(m_cameras))
        serials << camera.serial;
    // The false sets these apart from the service's days, which onCalendarStatus() marks with
    // true.
    for (const QDate& day : ZEBMomentLocalRows::days(serials))
        m_calendar->markDay(day, false);
}

void ZEBMoments::requestCalendarStatus()
{
    emit sn_cameraListChange(m_cameras);
    QStringList serials;
    for (const ZEBResCamera& camera : qAsConst(m_cameras))
        serials << camera.serial;
    ZEBRequest* request = m_calendarRequest.replace(ZEBApiSession::instance()->postJson(
        urlMomentCalendarStatus(), ZEBApiBodies::momentCalendarStatus(serials, QDateTime::currentDateTime())));
    connect(request, &ZEBRequest::sendSignal, this, &ZEBMoments::onCalendarStatus);
}

void ZEBMoments::onCalendarStatus(const QJsonObject& reply, int statusCode)
{
    // Comes before the status check: a failed reply still ends the spinner and leaves the screen
    // with the local marks.
    showContent();
    if (isStatusOk(statusCode)) {
        ZEBResponseData<ZEBResMomentStatus> envelope(reply);
        if (envelope.result && envelope.first()) {
            // Inside this loop text is the day string and hides the translating text() function.
            for (const QString& text : envelope.first()->momentStatus)
                m_calendar->markDay(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), true);
        }
        // Outside the check of result, so it also runs for a reply that parsed but reported false.
        envelope.deleteRecords();
    }
    finishBuild();
    if (m_fromNotification)
        selectInCalendar(m_selectedDate);
}

void ZEBMoments::finishBuild()
{
    buildUi();
    // From now on loadCameras() builds new widgets instead of using the present ones.
    m_builtOnce = true;
}

void ZEBMoments::selectInCalendar(const QDate& date)
{
    m_calendar->selectDay(date);
}

void ZEBMoments::showContent()
{
    m_loading->hide();
    m_content->show();
}

// Fills the finished widgets from the state collected so far. The calendar must have its marks by
// now, because they decide between loading the day and showing the empty page.
void ZEBMoments::buildUi()
{
    const QDate today = QDate::currentDate();
    m_dateLabel->setText(text("ttl_date-selected").arg(m_selectedDate.toString(QStringLiteral("dd/MM/yyyy"))));
    m_dayHasMoments = m_calendar->marksOf(today).first;
    // Reads m_dayHasMoments, so it has to follow the line that sets it.
    updateFilterLook();
    m_filterHeader->setVisible(m_filterOpen);
    m_filter->setVisible(m_filterOpen);
    // The calendar list joins its panel once the screen has been laid out.
    QPointer<ZEBCalendarList> calendar = m_calendar;
    // The calendar may be deleted before the timer fires, which the QPointer shows as null. With
    // the panel as context the call is dropped when the panel goes, and m_calendarLayout goes with
    // that panel.
    QTimer::singleShot(kCalendarDelayMs, m_calendarPanel, [this, calendar] {
        if (!calendar)
            return;
        m_calendarLayout->addWidget(calendar);
        calendar->show();
    });
    if (m_dayHasMoments)
        loadDay();
    else
        showEmptyDay();
}

// Stops playback, cuts the connections, drops the requests and removes the widgets, leaving the
// spinner on show. The next loadCameras() builds the screen anew. It also forgets a notification,
// so openFromNotification() has to come after it, not before.
void ZEBMoments::reset()
{
    ZEBMotionList* motions = ZEBMotionList::getInstance();
    motions->stopPlayback();
    motions->clearFlags();
    motions->logoutAll();

    m_content->hide();
    m_loading->show();
    for (const QMetaObject::Connection& c : qAsConst(m_uiConnections))
        disconnect(c);
    m_uiConnections.clear();
    m_cameraListRequest.drop();
    m_calendarRequest.drop();
    m_olderRequest.drop();
    m_newerRequest.drop();
    // Needed although clearContent() does the same: with the widgets already gone that call is
    // skipped, and this one still takes care of an access page.
    ZEBAccessPages::remove(m_contentLayout, m_accessPage);
    if (!m_widgetsGone)
        clearContent();
    m_fromNotification = false;
    m_scrollToEvent = false;
    m_hasMomentView = false;
    m_checkedCameraBoxes.clear();
    m_cameras.clear();
}

// Only stores the event and its day; nothing is loaded here. The flag makes resetDayState() work
// out the same day again when loadCameras() rebuilds the screen.
void ZEBMoments::openFromNotification(const ZEBResNotification& notification)
{
    m_notification = notification.attachField;
    ZEBMotionList::getInstance()->setNotification(m_notification);
    const qint64 eventMs = static_cast<qint64>(m_notification.motionTime * 1000.0);
    m_selectedDate = QDateTime::fromMSecsSinceEpoch(eventMs).date();
    m_fromNotification = true;
    m_scrollToEvent = true;
}

void ZEBMoments::showAccessState(int code)
{
    // Created before anything is torn down, so a code that has no page leaves the screen as it
    // was.
    QWidget* page = ZEBPermissionPages::create(code, this);
    if (!page)
        return;
    reset();
    // reset() ends with the spinner showing and the content hidden; this turns both round for the
    // page.
    showContent();
    ZEBAccessPages::install(m_contentLayout, m_accessPage, page);
}

bool ZEBMoments::isLoading() const
{
    // isHidden() looks at the spinner's own state, so the answer stays true while the whole screen
    // is out of sight, where isVisible() would say false.
    return !m_loading->isHidden();
}

QString ZEBMoments::dateText() const
{
    return m_dateLabel && !m_widgetsGone ? m_dateLabel->text() : QString();
}

QString ZEBMoments::yearText() const
{
    return m_yearLabel && !m_widgetsGone ? m_yearLabel->text() : QString();
}

// The boxes are held by QPointer: one deleted along with its panel reads as null and is left out.
QList<ZEBCheckBoxCustom*> ZEBMoments::checkedCameraBoxes() const
{
    QList<ZEBCheckBoxCustom*> out;
    for (const QPointer<ZEBCheckBoxCustom>& box : m_checkedCameraBoxes) {
        if (box)
            out << box;
    }
    return out;
}

void ZEBMoments::changeYear(int year)
{
    m_yearLabel->setText(QString::number(year));
}

void ZEBMoments::updateFilterLook()
{
    // A day without moments has nothing to filter, so the icon is greyed and disabled whatever the
    // count. The reset button goes by the count alone.
    if (!m_dayHasMoments) {
        m_filterIcon->setImage(momentsImage(QStringLiteral("IMG_FilterDisable")));
        m_filterIcon->setEnabled(false);
    } else {
        m_filterIcon->setImage(momentsImage(m_activeFilterCount > 0 ? QStringLiteral("IMG_FilterActive")
                                                                    : QStringLiteral("IMG_Filter")));
        m_filterIcon->setEnabled(true);
    }
    m_resetButton->setEnabled(m_activeFilterCount > 0);
}

void ZEBMoments::setFilterOpen(bool open)
{
    m_filterOpen = open;
    emit sn_filter(open);
    m_filter->setVisible(open);
    m_filterHeader->setVisible(open);
    // The icon and the filter header, which has its own close icon, take turns; both icons lead to
    // filterIconClicked().
    m_filterIcon->setVisible(!open);
}

void ZEBMoments::filterIconClicked()
{
    setFilterOpen(!m_filterOpen);
}

// Keeps the count and the list of ticked cameras in step with the box, then loads the day again.
// The box must already have its new state, as isChecked() decides the direction.
void ZEBMoments::filterClicked(ZEBCheckBoxCustom* box)
{
    if (!box)
        return;
    if (box->isChecked()) {
        ++m_activeFilterCount;
        m_checkedCameraBoxes.append(box);
    } else {
        // Stops at 0, so an untick that arrives after the count was cleared cannot make it
        // negative.
        m_activeFilterCount = qMax(0, m_activeFilterCount - 1);
        m_checkedCameraBoxes.removeAll(box);
    }
    updateFilterLook();
    m_fromNotification = false;
    m_scrollToEvent = false;
    loadDay();
}

void ZEBMoments::filterType(bool ticked)
{
    // Type and mode ticks share the counter with the cameras: two cameras and one type make 3, and
    // the reset button stays enabled until the last is cleared.
    m_activeFilterCount = ticked ? m_activeFilterCount + 1 : qMax(0, m_activeFilterCount - 1);
    updateFilterLook();
    m_fromNotification = false;
    m_scrollToEvent = false;
    loadDay();
}

void ZEBMoments::resetFilter()
{
    // The loop runs over the member list itself, so uncheck() must not lead back to
    // filterClicked(), which removes boxes from that list.
    for (const QPointer<ZEBCheckBoxCustom>& box : qAsConst(m_checkedCameraBoxes)) {
        if (box)
            box->uncheck();
    }
    m_checkedCameraBoxes.clear();
    m_activeFilterCount = 0;
    updateFilterLook();
    // Goes before loadDay(), so the load starts with these ticks cleared too.
    m_filter->resetTypeAndMode();
    loadDay();
    // Cleared only now, so a reset right after opening from a notification still starts at the event.
    m_fromNotification = false;
    m_scrollToEvent = false;
}

bool ZEBMoments::eventFilter(QObject* watched, QEvent* event)
{
    // The press is only noticed, not used up: the base class still decides what happens to it.
    if ((watched == this || watched == m_resetButton) && event->type() == QEvent::MouseButtonPress)
        ZEBWidgetHooks::closeTitlePopups();
    return ZEBMomentsScreen::eventFilter(watched, event);
}

// Null between clearContent() and the next createWidgets(), so callers have to check it.
ZEBCalendarList* ZEBMoments::calendarList() const
{
    return m_calendar;
}

// Null for the same stretch as calendarList(); a rebuild also gives a different object, so the
// pointer should not be kept across loads.
ZEBFilterWidget* ZEBMoments::filterWidget() const
{
    return m_filter;
}

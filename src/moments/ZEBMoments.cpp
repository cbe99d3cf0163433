#include "ZEBMoments.h"

#include "ZEBAccessPages.h"
#include "ZEBPermissionPages.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBConfig.h"
#include "ZEBFilterWidget.h"
#include "ZEBMotionList.h"
#include "ZEBResponseData.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

ZEBMoments::ZEBMoments()
    : ZEBMomentsScreen(nullptr)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_loading = new QLabel(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_mainLayout->addWidget(m_loading, 0, Qt::AlignCenter);

    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_content->hide();
    m_mainLayout->addWidget(m_content, 1);

    m_filter = new ZEBFilterWidget(m_content);
    m_filter->hide();
    m_contentLayout->addWidget(m_filter, 0, Qt::AlignRight);
    connect(this, &ZEBMoments::sn_cameraListChange, m_filter, &ZEBFilterWidget::cameraListChange);
}

void ZEBMoments::loadCameras()
{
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
        for (const ZEBResCamera* camera : envelope.data)
            m_cameras.append(*camera);
        envelope.deleteRecords();
    }
    if (m_cameras.isEmpty()) {
        // No camera or no answer: the screen shows without marks.
        showContent();
        return;
    }
    emit sn_cameraListChange(m_cameras);
    requestCalendarStatus();
}

void ZEBMoments::requestCalendarStatus()
{
    QStringList serials;
    for (const ZEBResCamera& camera : m_cameras)
        serials << camera.serial;
    ZEBRequest* request = m_calendarRequest.replace(ZEBApiSession::instance()->postJson(
        urlMomentCalendarStatus(), ZEBApiBodies::momentCalendarStatus(serials, QDateTime::currentDateTime())));
    // The days it marks are shown by the month calendars; the screen shows in any case.
    connect(request, &ZEBRequest::sendSignal, this, [this](const QJsonObject&, int) { showContent(); });
}

void ZEBMoments::showContent()
{
    m_loading->hide();
    m_content->show();
}

void ZEBMoments::reset()
{
    ZEBMotionList* motions = ZEBMotionList::getInstance();
    motions->stopPlayback();
    motions->clearFlags();
    motions->logoutAll();

    m_cameraListRequest.drop();
    m_calendarRequest.drop();
    ZEBAccessPages::remove(m_contentLayout, m_accessPage);
    m_content->hide();
    m_loading->show();
    m_fromNotification = false;
    m_scrollToEvent = false;
    m_hasMomentView = false;
    m_cameras.clear();
}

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
    QWidget* page = ZEBPermissionPages::create(code, this);
    if (!page)
        return;
    reset();
    if (m_filter)
        m_filter->hide();
    showContent();
    ZEBAccessPages::install(m_contentLayout, m_accessPage, page);
}

QStringList ZEBMoments::shownSerials() const
{
    // Read from the day view's items once the day view exists; without one there is nothing shown.
    return {};
}

bool ZEBMoments::isLoading() const
{
    return !m_loading->isHidden();
}

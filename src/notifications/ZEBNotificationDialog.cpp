#include "ZEBNotificationDialog.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBResponseData.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace {
ZEBNotificationDialog* s_instance = nullptr;
}

ZEBNotificationDialog* ZEBNotificationDialog::getInstance()
{
    if (!s_instance)
        s_instance = new ZEBNotificationDialog;
    return s_instance;
}

void ZEBNotificationDialog::resetInstance()
{
    s_instance = nullptr;
}

ZEBNotificationDialog* ZEBNotificationDialog::existing()
{
    return s_instance;
}

ZEBNotificationDialog::ZEBNotificationDialog()
    : ZEBBellPopup(nullptr)
{
    setObjectName(QStringLiteral("ZEBNotificationDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_loading = new QLabel(this);
    m_loading->setObjectName(QStringLiteral("notificationLoading"));
    m_loading->setFixedSize(kLoadingSize, kLoadingSize);
    m_spinner = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), this);
    m_spinner->setScaledSize(QSize(kLoadingSize, kLoadingSize));
    m_loading->setMovie(m_spinner);
    m_loading->hide();
    layout->addWidget(m_loading, 0, Qt::AlignCenter);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("notificationAccessError"));
    m_error->hide();
    layout->addWidget(m_error, 0, Qt::AlignCenter);

    setFixedSize(kWidth, kEmptyHeight);
}

void ZEBNotificationDialog::attachToWindow(QWidget* owner)
{
    m_owner = owner;
    setParent(owner, Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    applySize();
}

void ZEBNotificationDialog::moveTo(int x, int y)
{
    m_position = QPoint(x, y);
    move(m_position);
}

void ZEBNotificationDialog::loadFirstPage()
{
    if (m_loadingPage)
        return;
    m_rows.clear();
    m_accessError = 0;
    m_error->hide();
    m_loadingPage = true;
    setFixedSize(kWidth, kEmptyHeight);
    m_loading->show();
    m_spinner->start();

    ZEBRequest* request = m_request.replace(
        ZEBApiSession::instance()->postJson(urlInboxNotificationList(), ZEBApiBodies::notificationList(1)));
    connect(request, &ZEBRequest::sendSignal, this, &ZEBNotificationDialog::onFirstPage);
}

void ZEBNotificationDialog::onFirstPage(const QJsonObject& obj, int status)
{
    m_loadingPage = false;
    m_spinner->stop();
    m_loading->hide();
    if (status == 200) {
        ZEBResponseData<ZEBResNotificationList> envelope(obj);
        if (const ZEBResNotificationList* page = envelope.first()) {
            m_rows = page->notifications;
            m_currentPage = page->currentPage;
            m_pageTotal = page->pageTotal;
        }
        envelope.deleteRecords();
    }
    applySize();
}

void ZEBNotificationDialog::closeDialog()
{
    if (!m_loadingPage)
        m_rows.clear();
    m_currentPage = 0;
    m_pageTotal = 0;
    hide();
}

void ZEBNotificationDialog::showAccessError(int code)
{
    m_request.drop();
    m_loadingPage = false;
    m_spinner->stop();
    m_loading->hide();
    m_rows.clear();
    m_accessError = code;
    m_error->show();
    applySize();
}

void ZEBNotificationDialog::applySize()
{
    if (!m_rows.isEmpty() && m_owner)
        setFixedSize(kWidth, qMax(kEmptyHeight, m_owner->height() - kEmptyHeight));
    else
        setFixedSize(kWidth, kEmptyHeight);
}

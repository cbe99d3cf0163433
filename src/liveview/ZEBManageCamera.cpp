/*
 * Loads a place's cameras and shows them as a two-column grid of cards, with a side panel for the
 * card clicked. reload calls reset, puts up the loading animation and posts the request. onCameras
 * checks the reply and either shows the empty view or starts the pacer, which calls onValueCreated
 * for each card and onCardsBuilt at the end. clickCamera opens the panel and filterIconClicked
 * closes it, sharing m_panelOpen and m_selectedIndex. reset can come at any of these stages, so
 * the later callbacks test the pointers it clears.
 */
#include "ZEBManageCamera.h"

#include "ZEBAccessPages.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBCameraIDetail.h"
#include "ZEBCameraNo.h"
#include "ZEBCameraWidget.h"
#include "ZEBConfig.h"
#include "ZEBHeaderCamera.h"
#include "ZEBLayoutHelpers.h"
#include "ZEBManageCameraPacer.h"
#include "ZEBPermissionPages.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBSlideAnimation.h"
#include "ZEBTranslator.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kGridSide = 60;
// Leaves room for the open panel: its 458 pixels plus the usual side margin of 60 give 518.
constexpr int kGridOpenRight = 518;
constexpr int kGridRows = 10;
} // namespace

ZEBManageCamera::ZEBManageCamera()
    : ZEBManageScreen(nullptr)
{
    // A virtual call in a constructor runs this class's own buildUi, never an override further
    // down.
    buildUi();
}

ZEBManageCamera::~ZEBManageCamera()
{
    // Cut before the members go; ~QObject would disconnect only after they are destroyed.
    dropConnections();
}

void ZEBManageCamera::buildUi()
{
    setObjectName(QStringLiteral("managecamera"));
    setStyleSheet(loadQss(QStringLiteral("ManageCamera"), QStringLiteral("managecamera")));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_headerBar = new QWidget(this);
    m_headerBar->setObjectName(QStringLiteral("manageHeader"));
    m_headerBar->setFixedHeight(48);
    m_headerBar->setStyleSheet(QStringLiteral("background-color: #111113"));
    auto* headerLayout = new QHBoxLayout(m_headerBar);
    headerLayout->setContentsMargins(48, 0, 0, 0);
    headerLayout->setSpacing(0);
    auto* title = new QLabel(
        ZEBTranslator::instance()->translate(ZEBTranslator::Management, QStringLiteral("lbl_list_cam")), m_headerBar);
    title->setObjectName(QStringLiteral("manageTitle"));
    title->setStyleSheet(QStringLiteral("color: #CCffffff; font-size: 20px;font-weight: bold;"));
    headerLayout->addWidget(title);
    m_header = new ZEBHeaderCamera(m_headerBar);
    m_header->hide();
    headerLayout->addWidget(m_header);
    m_mainLayout->addWidget(m_headerBar);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Plain);
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral("background-color: #1a1b1d;color: #0Dffffff;"));
    separator->hide();
    m_separator = separator;
    m_mainLayout->addWidget(m_separator);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("manageBody"));
    m_body->setStyleSheet(QStringLiteral("background-color: #111113"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_bodyLayout->setAlignment(Qt::AlignCenter);
    // Stretch 1 gives the body the height left under the header bar and separator.
    m_mainLayout->addWidget(m_body, 1);

    connect(m_header, &ZEBHeaderCamera::clickedClose, this, &ZEBManageCamera::filterIconClicked);
}

void ZEBManageCamera::dropConnections()
{
    // Some senders may be gone by now; disconnecting a handle that is already broken does nothing.
    for (const QMetaObject::Connection& c : qAsConst(m_connections))
        disconnect(c);
    m_connections.clear();
}

void ZEBManageCamera::clearBody()
{
    clearLayout(m_bodyLayout, true);
    // Cleared by hand, so isLoading is false at once even if the label is deleted later.
    m_loading = nullptr;
}

void ZEBManageCamera::reset()
{
    // Comes first, so that no pending reply or pacer signal reaches a page half taken down.
    dropConnections();
    m_pageActive = false;
    clearBody();
    // The pacer and the scroll area under construction are not in the body yet.
    if (m_pacer) {
        m_pacer->stop();
        m_pacer->deleteLater();
        m_pacer = nullptr;
    }
    if (m_scroll) {
        m_scroll->hide();
        m_scroll->deleteLater();
        m_scroll = nullptr;
    }
    // A panel, open or closed, goes with the cards it describes.
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    m_container = nullptr;
    m_empty = nullptr;
    m_panelOpen = false;
    m_selectedIndex = -1;
    ZEBAccessPages::remove(m_mainLayout, m_errorPage);
    // showErrorPage may have hidden the body.
    m_body->show();
    // A plain pointer to a layout that goes with the container, so it has to be nulled by hand;
    // its users test it for null.
    m_grid = nullptr;
    m_header->slide()->stop();
    m_header->hide();
    m_headerBar->hide();
    m_separator->hide();
    // The cards are children of the container, so only the pointers are dropped here.
    m_cards.clear();
    m_cameras.clear();
}

void ZEBManageCamera::reload()
{
    reset();
    // reset turned the flag off, so it is set afterwards; without it onValueCreated builds no
    // card.
    m_pageActive = true;
    m_loading = new QLabel(m_body);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(48, 48);
    m_loading->setScaledContents(true);
    m_loading->setStyleSheet(QStringLiteral("margin-top: 26px; margin-bottom: 26px"));
    // The label owns the movie, so the two go together when the body is cleared.
    auto* movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), m_loading);
    m_loading->setMovie(movie);
    m_bodyLayout->addWidget(m_loading, 0, Qt::AlignCenter);
    movie->start();
    resetScreen();
}

void ZEBManageCamera::resetScreen()
{
    // Kept for onCameras, which compares them with the headers of the reply.
    m_requestPlaceId = ZEBConfig::instance()->currentPlaceId();
    m_requestLicense = ZEBApiSession::instance()->license();
    ZEBRequest* request = ZEBApiSession::instance()->postMap(urlCameraManagement(),
                                                             ZEBApiBodies::cameraManagement(m_requestPlaceId));
    m_connections << connect(request, &ZEBRequest::sendSignalHeader, this, &ZEBManageCamera::onCameras);
}

void ZEBManageCamera::onCameras(const QMap<QString, QString>& headers, const QJsonObject& reply, int status)
{
    // An answer for another company or place than the one asked last changes nothing.
    if (headers.value(QStringLiteral("license")) != m_requestLicense ||
        headers.value(QStringLiteral("placeID")) != m_requestPlaceId)
        return;
    ZEBConfig::instance()->setIsPermissionPlace(false);
    ZEBResponseData<ZEBResCameraInfo> envelope(reply);
    QList<ZEBResCameraInfo> cameras;
    for (const ZEBResCameraInfo* camera : qAsConst(envelope.data))
        cameras << *camera;
    envelope.deleteRecords();
    // A failed request and a place without cameras end in the same empty view.
    if (status != 200 || cameras.isEmpty()) {
        showEmpty();
        return;
    }
    m_cameras = cameras;

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("cardScroll"));
    // Hidden and in no layout while the cards are built, so the loading animation stays until the
    // grid is complete.
    m_scroll->hide();
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Without a parent only until setWidget, which makes the scroll area its owner.
    m_container = new QWidget;
    m_container->setObjectName(QStringLiteral("cardContainer"));
    m_grid = new QGridLayout(m_container);
    m_grid->setContentsMargins(kGridSide, kGridRows, kGridSide, kGridRows);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_scroll->setWidget(m_container);

    m_pacer = new ZEBManageCameraPacer(this);
    m_pacer->setCount(m_cameras.size());
    m_connections << connect(m_pacer, &ZEBManageCameraPacer::valueCreated, this, &ZEBManageCamera::onValueCreated);
    m_connections << connect(m_pacer, &ZEBManageCameraPacer::finished, this, &ZEBManageCamera::onCardsBuilt);
    m_pacer->start();
}

void ZEBManageCamera::onValueCreated(int index)
{
    // This is a public slot, so the index is checked as well as the state of the page.
    if (!m_pageActive || !m_grid || !m_container || index < 0 || index >= m_cameras.size())
        return;
    auto* card = new ZEBCameraIDetail(m_cameras.at(index), index, m_container);
    m_connections << connect(card, &ZEBCameraIDetail::itemClick, this, &ZEBManageCamera::clickCamera);
    m_cards << card;
    // Two per row: index 5 goes to row 2, column 1.
    m_grid->addWidget(card, index / 2, index % 2);
}

void ZEBManageCamera::onCardsBuilt()
{
    if (m_pacer) {
        // deleteLater, because this runs inside the pacer's own finished signal.
        m_pacer->deleteLater();
        m_pacer = nullptr;
    }
    if (!m_pageActive || !m_grid)
        return;
    // The grid is centred, so an empty widget holds the second column and keeps a single card at
    // the left.
    if (m_cameras.size() == 1) {
        auto* spacer = new QWidget(m_container);
        spacer->setObjectName(QStringLiteral("cardSpacer"));
        spacer->setFixedSize(ZEBCameraIDetail::kWidth, ZEBCameraIDetail::kHeight);
        m_grid->addWidget(spacer, 0, 1);
    }
    m_grid->setSpacing(32);
    showLoaded(m_scroll);
    // A new list gets a new panel; the one of the list before goes.
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
    m_panel = new ZEBCameraWidget(m_body);
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_panel->hide();
    placePanel();
}

void ZEBManageCamera::showLoaded(QWidget* content)
{
    // Done before the content is added, or clearing the layout would take it out again.
    clearBody();
    m_headerBar->show();
    m_separator->show();
    m_bodyLayout->addWidget(content);
    content->show();
}

void ZEBManageCamera::showEmpty()
{
    m_empty = new ZEBCameraNo(m_body);
    showLoaded(m_empty);
}

void ZEBManageCamera::clickCamera(ZEBResCameraInfo camera, int index)
{
    if (!m_panel)
        return;
    // Clicking card 3 with card 1 open clears card 1; a second click on the same card clears
    // nothing.
    if (m_selectedIndex >= 0 && m_selectedIndex < m_cards.size() && m_selectedIndex != index)
        m_cards.at(m_selectedIndex)->setSelected(false);
    m_selectedIndex = index;
    // Set before placePanel, which moves the panel only when it is open.
    m_panelOpen = true;
    if (m_grid)
        m_grid->setContentsMargins(kGridSide, kGridRows, kGridOpenRight, kGridRows);
    m_header->slideIn();
    // A slide-out still running would end by hiding the panel just opened.
    m_panel->stopSlide();
    placePanel();
    m_panel->raise();
    m_panel->slideIn();
    m_panel->showCamera(camera);
}

void ZEBManageCamera::filterIconClicked()
{
    if (m_selectedIndex >= 0 && m_selectedIndex < m_cards.size())
        m_cards.at(m_selectedIndex)->setSelected(false);
    m_selectedIndex = -1;
    // With the flag off, a resize during the slide-out changes the panel's height but does not
    // move it.
    m_panelOpen = false;
    if (m_panel)
        m_panel->slideOut();
    m_header->slideOut();
    if (m_grid) {
        m_grid->setContentsMargins(kGridSide, kGridRows, kGridSide, kGridRows);
        m_grid->update();
    }
}

void ZEBManageCamera::placePanel()
{
    if (!m_panel)
        return;
    m_panel->setFixedHeight(height() - 30);
    if (m_panelOpen)
        m_panel->move(x() + width() - ZEBHeaderCamera::kWidth, y());
}

void ZEBManageCamera::resizeEvent(QResizeEvent* event)
{
    ZEBManageScreen::resizeEvent(event);
    // The panel is in no layout, so each resize has to fit it by hand.
    placePanel();
}

void ZEBManageCamera::showErrorPage(int code)
{
    QWidget* page = ZEBPermissionPages::create(code, this);
    // Any other code is not about access: the page stays as it is.
    if (!page)
        return;
    // Has to come before the two steps below: it shows the body again and removes m_errorPage,
    // which would undo both.
    reset();
    // In place of the whole page below nothing but the access page.
    m_body->hide();
    ZEBAccessPages::install(m_mainLayout, m_errorPage, page);
}

bool ZEBManageCamera::isLoading() const { return !m_loading.isNull(); }
QScrollArea* ZEBManageCamera::scrollArea() const { return m_scroll; }
ZEBCameraNo* ZEBManageCamera::emptyView() const { return m_empty; }
ZEBCameraWidget* ZEBManageCamera::infoPanel() const { return m_panel; }
// True from a reply with cameras until onCardsBuilt or reset lets the pacer go.
bool ZEBManageCamera::isBuildingCards() const { return !m_pacer.isNull(); }

// Taken from the reply, so cameras whose cards are not built yet are included.
QStringList ZEBManageCamera::cameraSerials() const
{
    QStringList serials;
    for (const ZEBResCameraInfo& camera : m_cameras)
        serials << camera.serial;
    return serials;
}

/*
 * Fills the panel in two stages: showCamera() puts up a spinner and posts a request for the
 * camera's details, then onInfo() swaps the spinner for the rows whatever the status was. One
 * layout carries both views, so clearContent() runs before either is built. m_request holds the
 * connection to the latest request, and cutting it keeps an older answer from replacing the camera
 * shown now. Sliding is left to a separate object, whose end signal leads to hiding the panel.
 */
#include "ZEBCameraWidget.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBCameraImage.h"
#include "ZEBCameraItem.h"
#include "ZEBLayoutHelpers.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBSlideAnimation.h"
#include "ZEBTranslator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QVBoxLayout>

namespace {
QString title(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Management, QLatin1String(key));
}
} // namespace

ZEBCameraWidget::ZEBCameraWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cameraInfoPanel"));
    setStyleSheet(loadQss(QStringLiteral("Moments"), QStringLiteral("moments")) +
                  QStringLiteral("background-color: #111113"));
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground);
    m_layout = new QVBoxLayout(this);
    // Of the width of 452 the side margins of 35 leave 382, enough for rows of 358.
    m_layout->setContentsMargins(35, 10, 35, 58);
    m_layout->setSpacing(0);
    m_slide = new ZEBSlideAnimation(this);
    connect(m_slide, &ZEBSlideAnimation::hiddenAtEnd, this, &ZEBCameraWidget::callbackAnimationHide);
}

ZEBCameraWidget::~ZEBCameraWidget()
{
    disconnect(m_request);
}

// Both pointers are reset along with the content they pointed to. isLoading() relies on m_loading
// being null once the rows are up.
void ZEBCameraWidget::clearContent()
{
    clearLayout(m_layout, true);
    m_loading = nullptr;
    m_rows = nullptr;
}

void ZEBCameraWidget::showCamera(const ZEBResCameraInfo& camera)
{
    // The answer for the camera shown before is never handled.
    disconnect(m_request);
    m_camera = camera;
    // The old details go at once, so a failed request for this camera cannot leave the previous
    // one's values in the rows.
    m_deviceInfo = ZEBResCameraDeviceInfo();
    m_hasInfo = false;

    clearContent();
    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("infoLoading"));
    auto* loadingLayout = new QHBoxLayout(m_loading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->setSpacing(0);
    loadingLayout->setAlignment(Qt::AlignCenter);
    auto* spinner = new QLabel(m_loading);
    spinner->setFixedSize(48, 48);
    spinner->setScaledContents(true);
    auto* movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), spinner);
    spinner->setMovie(movie);
    movie->start();
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_layout->addWidget(m_loading);
    // showRows() lowers the bottom margin to 10, so each later loading view has to bring back the
    // 58.
    m_layout->setContentsMargins(35, 10, 35, 58);

    ZEBRequest* request =
        ZEBApiSession::instance()->postMap(urlCameraInfo(), ZEBApiBodies::cameraInfo(camera.serial));
    m_request = connect(request, &ZEBRequest::sendSignal, this, &ZEBCameraWidget::onInfo);
}

void ZEBCameraWidget::onInfo(const QJsonObject& reply, int status)
{
    disconnect(m_request);
    if (status == 200) {
        ZEBResponseData<ZEBResCameraDeviceInfo> envelope(reply);
        if (const ZEBResCameraDeviceInfo* first = envelope.first()) {
            // Copied by value, because the records are deleted before showRows() reads the
            // details.
            m_deviceInfo = *first;
            m_hasInfo = true;
        }
        envelope.deleteRecords();
    }
    showRows();
}

// The item appends itself to the list, so rows appear in the order of the calls, and the list
// takes ownership of the row widget. The height given is that of the item and may differ from the
// row's own.
void ZEBCameraWidget::addRow(QWidget* row, int height)
{
    auto* item = new QListWidgetItem(m_rows);
    item->setSizeHint(QSize(ZEBCameraItem::kWidth, height));
    m_rows->setItemWidget(item, row);
}

void ZEBCameraWidget::showRows()
{
    clearContent();
    m_rows = new QListWidget(this);
    m_rows->setObjectName(QStringLiteral("infoRows"));
    m_rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setFrameShape(QFrame::NoFrame);
    m_rows->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_rows->setFocusPolicy(Qt::NoFocus);
    m_rows->setMouseTracking(true);
    m_layout->addWidget(m_rows);
    m_layout->setContentsMargins(35, 10, 35, 10);

    auto* imageRow = new QWidget;
    auto* imageLayout = new QHBoxLayout(imageRow);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->setSpacing(0);
    auto* image = new ZEBCameraImage(m_camera.serial, ZEBCameraItem::kWidth, 204, imageRow);
    image->setObjectName(QStringLiteral("infoImage"));
    image->setScale(1.5);
    image->setInteractive(false);
    image->setFixedSize(ZEBCameraItem::kWidth, 204);
    imageLayout->addWidget(image);
    imageRow->setFixedSize(ZEBCameraItem::kWidth, 204);
    // The item is 6 higher than the picture, which leaves a gap above the first text row.
    addRow(imageRow, 210);

    // Without an answer only the name is known, and it is the card's own.
    const ZEBResCameraDeviceInfo& info = m_deviceInfo;
    const QString name = QLatin1Char('#') + (m_hasInfo ? info.cameraName : m_camera.name);
    // Single-value rows are 100 high in items of 96; the two network rows 116 in items of 116.
    const auto row = [this](const char* key, const QString& value, const QString& second, int height, int itemHeight) {
        addRow(new ZEBCameraItem(title(key), value, second, height), itemHeight);
    };
    // Without an answer each of these values is empty: the rows still appear with their titles,
    // and the two network rows get no second label.
    const auto known = [this](const QString& value) { return m_hasInfo ? value : QString(); };
    row("lbl_name_cam", name, QString(), 100, 96);
    row("lbl_seri_cam", known(info.cameraSerial), QString(), 100, 96);
    row("lbl_ip_cam", known(info.wanIp), QString(), 100, 96);
    row("lbl_ethernet_cam", known(info.ethernet.mac), known(info.ethernet.ipAddr), 116, 116);
    row("lbl_wifi_cam", known(info.wifi.mac), known(info.wifi.ipAddr), 116, 116);
    row("lbl_firmware_cam", known(info.firmware), QString(), 100, 96);
}

void ZEBCameraWidget::slideIn()
{
    m_slide->slideIn(kSlideOffset);
}

void ZEBCameraWidget::slideOut()
{
    m_slide->slideOut(kSlideOffset);
}

void ZEBCameraWidget::stopSlide()
{
    m_slide->stop();
}

void ZEBCameraWidget::callbackAnimationHide()
{
    hide();
}

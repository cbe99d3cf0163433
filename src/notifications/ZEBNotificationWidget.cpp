/*
 * Builds one notification row of fixed size and fills it in two stages. The constructor lays out
 * the icon, title, date and optional thumbnail from the record, then starts one or two ZEBImageUrl
 * fetches. Their replies arrive in the two slots, which replace the pixmaps in place, so the
 * layout does not move when a picture comes in. Whether the row has a picture and whether it looks
 * read are settled once, at construction.
 */
#include "ZEBNotificationWidget.h"

#include "ZEBApiUrls.h"
#include "ZEBElidedLabel.h"
#include "ZEBImageUrl.h"
#include "ZEBResourcePaths.h"
#include "ZEBRowDate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
const QString kCacheDir = QStringLiteral("WDLCamera");
constexpr int kImageWidth = 76;
constexpr int kImageHeight = 43;
}

// Static, so the height can be asked for before a row exists. It makes the same test on imageUrl
// as the constructor; if the two differed, the thumbnail would be cut off or leave a gap.
int ZEBNotificationWidget::heightFor(const ZEBResNotification& notification)
{
    return notification.attachField.imageUrl.isEmpty() ? kHeightPlain : kHeightWithImage;
}

ZEBNotificationWidget::ZEBNotificationWidget(const ZEBResNotification& notification, int row, QWidget* parent)
    : QWidget(parent)
    , m_notification(notification)
    , m_row(row)
{
    setObjectName(QStringLiteral("notificationRow"));
    const bool withImage = !notification.attachField.imageUrl.isEmpty();
    // Read once for the style classes and the overlay below. A row already built does not follow a
    // later change of status; it has to be built again.
    const bool read = notification.status == 1;
    setFixedSize(kWidth, heightFor(notification));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* hover = new QWidget(this);
    hover->setAttribute(Qt::WA_StyledBackground);
    addWidgetClass(hover, QStringLiteral("NoticationHover"));
    outer->addWidget(hover);
    auto* hoverLayout = new QVBoxLayout(hover);
    hoverLayout->setContentsMargins(0, 0, 0, 0);
    hoverLayout->setSpacing(1);
    auto* line = new QFrame(hover);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    addWidgetClass(line, QStringLiteral("NotificationLine"));
    hoverLayout->addWidget(line);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    hoverLayout->addLayout(body);

    auto* iconColumn = new QWidget(hover);
    // The columns take 63 + 2 + 274 = 339 px of the row's 342, so widening one of them means
    // checking kWidth too.
    iconColumn->setFixedWidth(63);
    auto* iconLayout = new QHBoxLayout(iconColumn);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->setAlignment(Qt::AlignTop);
    m_icon = new QLabel(iconColumn);
    m_icon->setFixedSize(52, 40);
    m_icon->setScaledContents(true);
    addWidgetClass(m_icon, QStringLiteral("Notification-Content-Icon"));
    iconLayout->addWidget(m_icon);
    body->addWidget(iconColumn);
    body->addSpacing(2);

    auto* textColumn = new QWidget(hover);
    textColumn->setFixedWidth(274);
    auto* text = new QVBoxLayout(textColumn);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(0);
    text->setAlignment(Qt::AlignTop);
    text->addSpacing(12);
    m_title = new ZEBElidedLabel(notification.title, textColumn);
    m_title->setObjectName(QStringLiteral("notificationTitle"));
    m_title->setFixedSize(242, 45);
    m_title->setFrameShape(QFrame::NoFrame);
    m_title->setMaxLines(2);
    addWidgetClass(m_title, read ? QStringLiteral("LabelTitleNotificationMotiondetectionRead")
                                 : QStringLiteral("LabelTitleNotificationMotiondetectionUnread"));
    text->addWidget(m_title);
    text->addSpacing(4);
    m_date = new QLabel(rowDate(notification.createAt, true), textColumn);
    m_date->setObjectName(QStringLiteral("notificationDate"));
    m_date->setFixedSize(242, 20);
    addWidgetClass(m_date, read ? QStringLiteral("DateNotificationMotiondetectionRead")
                                : QStringLiteral("DateNotificationMotiondetectionUnread"));
    text->addWidget(m_date);
    // Without a picture m_image stays null, which is what hasImage() reports and onReplyFinished()
    // checks.
    if (withImage) {
        text->addSpacing(15);
        // The box has no layout on purpose: the label and the overlay both sit at its top left
        // corner, one over the other.
        auto* box = new QWidget(textColumn);
        box->setFixedSize(kImageWidth, kImageHeight);
        m_image = new QLabel(box);
        m_image->setObjectName(QStringLiteral("notificationImage"));
        m_image->setFixedSize(kImageWidth, kImageHeight);
        m_image->setScaledContents(true);
        m_image->setAlignment(Qt::AlignCenter);
        addWidgetClass(m_image, QStringLiteral("Notification-Content-Image"));
        // Stands in until the download arrives, and stays if the reply cannot be decoded.
        m_image->setPixmap(QPixmap(imageNotification(QStringLiteral("IMG_Default"))));
        if (read) {
            // Created after the picture label, so it is stacked above it and also covers a
            // thumbnail that is set later.
            auto* dim = new QWidget(box);
            dim->setObjectName(QStringLiteral("notificationReadOverlay"));
            dim->setFixedSize(kImageWidth, kImageHeight);
            dim->setAttribute(Qt::WA_StyledBackground);
            // Qt reads eight digits as alpha first: 80 is 128 of 255, so about half of the picture
            // shows through.
            dim->setStyleSheet(QStringLiteral("background-color: #8025272c"));
        }
        text->addWidget(box);
    }
    text->addSpacing(16);
    body->addWidget(textColumn);

    // The fetchers are children of the row, so deleting the row ends their connections to it. Each
    // is connected before get(), so a reply delivered during that call would not be missed.
    m_iconFetch = new ZEBImageUrl(this);
    connect(m_iconFetch, &ZEBImageUrl::onReplyGetImage, this, &ZEBNotificationWidget::onReplyIconFinished);
    // The icon name comes from the type number: type 3 asks for icon_notify_type_3.
    m_iconFetch->get(remoteImageUrl(QStringLiteral("icon_notify_type_%1").arg(notification.notificationType)), true,
                     kCacheDir);
    if (withImage) {
        m_imageFetch = new ZEBImageUrl(this);
        connect(m_imageFetch, &ZEBImageUrl::onReplyGetImage, this, &ZEBNotificationWidget::onReplyFinished);
        m_imageFetch->get(notification.attachField.imageUrl, false, kCacheDir);
    }
}

QString ZEBNotificationWidget::titleText() const
{
    return m_title->text();
}

QString ZEBNotificationWidget::dateText() const
{
    return m_date->text();
}

// Data that does not decode gives a null image and leaves the label as it was, which is empty as
// the icon has no default picture.
void ZEBNotificationWidget::onReplyIconFinished(QByteArray data)
{
    const QImage icon = ZEBImageUrl::decode(data);
    if (!icon.isNull())
        m_icon->setPixmap(QPixmap::fromImage(icon));
}

void ZEBNotificationWidget::onReplyFinished(QByteArray data)
{
    const QImage picture = ZEBImageUrl::decode(data);
    // The slot is public and may be called on a row built without a thumbnail.
    if (!m_image || picture.isNull())
        return;
    // Fits the picture inside 76 × 43 without distorting it: 1920 × 1080 fills the box, while 640
    // × 480 becomes 57 × 43.
    const QImage scaled =
        picture.scaled(kImageWidth, kImageHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap rounded(kImageWidth, kImageHeight);
    // A new pixmap has undefined content, and the picture may not cover it all; the bars beside it
    // must be transparent.
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The clip rounds the corners of the box, not of the picture: one that is 57 px wide starts at
    // x = 9 and keeps its square corners.
    clip.addRoundedRect(QRectF(0, 0, kImageWidth, kImageHeight), 3, 3);
    painter.setClipPath(clip);
    // Centres the picture; a width of 57 gives (76 − 57) / 2 = 9 px on the left.
    painter.drawImage(QPoint((kImageWidth - scaled.width()) / 2, (kImageHeight - scaled.height()) / 2), scaled);
    // Painting must end before the pixmap is handed to the label, as the painter would otherwise
    // still be active on it.
    painter.end();
    m_image->setPixmap(rounded);
}

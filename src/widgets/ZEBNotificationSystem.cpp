/*
 * Shows one reusable toast window, replacing its contents when a newer toast arrives. The showing
 * methods that take content call begin() to drop the older toast's picture, fill the labels, then
 * call finish() to size, place and fade in the card. The hide timer or the close button starts the
 * fade-out, whose end resets the toast through hide(). A click on a push toast takes a shorter way
 * out and reports the payload. The counter m_shows ties that delayed hiding to the toast clicked.
 */
#include "ZEBNotificationSystem.h"

#include "ZEBElidedLabel.h"
#include "ZEBImageUrl.h"
#include "ZEBNotificationGroups.h"
#include "ZEBResourcePaths.h"
#include "ZEBWidgetHooks.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Kept outside the object so that setTimings() works before instance() has created the toast. The
// values are read when a fade or timer starts, so one already running keeps its old length.
int s_secondMs = 1000;
int s_fadeMs = ZEBNotificationSystem::kFadeMs;
int s_clickHideMs = ZEBNotificationSystem::kClickHideMs;
ZEBNotificationSystem::CompanyCheck s_companyCheck;
constexpr int kThumbW = 118;
constexpr int kThumbH = 66;

QRect availableArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}
} // namespace

void ZEBNotificationSystem::setTimings(int secondMs, int fadeMs, int clickHideMs)
{
    s_secondMs = secondMs;
    s_fadeMs = fadeMs;
    s_clickHideMs = clickHideMs;
}

void ZEBNotificationSystem::setCompanyCheck(CompanyCheck check)
{
    s_companyCheck = std::move(check);
}

ZEBNotificationSystem* ZEBNotificationSystem::instance()
{
    // The toast has no parent. If it is deleted elsewhere, the QPointer turns null and the next
    // call creates a new one instead of returning a dangling pointer.
    static QPointer<ZEBNotificationSystem> s_instance;
    if (!s_instance)
        s_instance = new ZEBNotificationSystem();
    return s_instance;
}

ZEBNotificationSystem::ZEBNotificationSystem()
    : QWidget(nullptr)
    , m_fade(this, "ZEBNotificationSystemOpacity")
{
    setObjectName(QStringLiteral("ZEBNotificationSystem"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Leaves the corners outside the rounded card of paintEvent() see-through. The next attribute
    // keeps a toast from taking the focus from the window in use.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedWidth(kWidth);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(16, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
    m_thumbnail = new QLabel(this);
    m_thumbnail->setObjectName(QStringLiteral("toastThumbnail"));
    m_thumbnail->setFixedSize(kThumbW, kThumbH);
    m_thumbnail->setScaledContents(true);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_thumbnail->setStyleSheet(QStringLiteral("background-color:none;border:none;"));
    m_column = new QWidget(this);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setSpacing(0);
    m_columnLayout->setAlignment(Qt::AlignLeft);
    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    titleRow->setAlignment(Qt::AlignLeft);
    m_titleLabel = new ZEBElidedLabel(m_column);
    m_titleLabel->setObjectName(QStringLiteral("toastTitle"));
    m_titleLabel->setStyleSheet(QStringLiteral("color : #CCffffff; font-weight: 500;font-size: 18px;"));
    m_titleLabel->setMaxLines(1);
    // A placeholder height, as for the body below: finish() sets the real one once the text is
    // known.
    m_titleLabel->setFixedHeight(1);
    m_bodyLabel = new ZEBElidedLabel(m_column);
    m_bodyLabel->setObjectName(QStringLiteral("toastBody"));
    m_bodyLabel->setContentsMargins(0, 0, 0, 0);
    m_bodyLabel->setStyleSheet(QStringLiteral("color : #80ffffff;font-size: 16px;"));
    m_bodyLabel->setMaxLines(3);
    m_bodyLabel->setFixedHeight(1);
    auto* closeBox = new QWidget(m_column);
    auto* closeLayout = new QVBoxLayout(closeBox);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    closeLayout->setSpacing(0);
    closeLayout->setAlignment(Qt::AlignTop);
    m_close = new QToolButton(closeBox);
    m_close->setObjectName(QStringLiteral("toastClose"));
    m_close->setStyleSheet(QStringLiteral("background-color:none;border:none;width:24px;height:24px;image:url(':/"
                                          "Resources/Images/Dialog/png/IMG_Close@3x.png');"));
    closeLayout->addWidget(m_close);
    titleRow->addWidget(m_titleLabel);
    titleRow->addSpacing(15);
    titleRow->addWidget(closeBox);
    m_columnLayout->addLayout(titleRow);
    m_columnLayout->addSpacing(9);
    m_columnLayout->addWidget(m_bodyLabel);
    m_layout->addWidget(m_thumbnail);
    m_layout->addWidget(m_column);
    setColumn(false);

    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &ZEBNotificationSystem::hideAnimation);
    connect(m_close, &QToolButton::clicked, this, &ZEBNotificationSystem::hideAnimation);
    // Runs at the end of both fades. After a fade-in the opacity is 1, so hide() returns at once
    // and the thumbnail widget stays; after a fade-out both are cleared away. Stopping a fade
    // partway does not come here.
    connect(&m_fade, &QPropertyAnimation::finished, this, [this]() {
        hide();
        if (m_fade.endValue().toFloat() == 0.0f)
            dropThumbnailWidget();
    });
}

void ZEBNotificationSystem::setOpacity(float opacity)
{
    // The fade writes this through the property at its steps. hide() relies on the value stored
    // here to tell whether the toast has faded out.
    m_opacity = opacity;
    setWindowOpacity(opacity);
    emit opacityChanged(opacity);
}

void ZEBNotificationSystem::setPushPayload(const ZEBResPayLoad& payload)
{
    m_payload = payload;
    // The flag lasts until hide() clears it. A toast already on screen becomes clickable too,
    // since a press reads the flag at that moment.
    m_push = true;
}

void ZEBNotificationSystem::dropThumbnailWidget()
{
    if (m_thumbnailWidget) {
        m_layout->removeWidget(m_thumbnailWidget);
        // Deleting clears the QPointer, so a second call does nothing.
        delete m_thumbnailWidget;
    }
}

void ZEBNotificationSystem::setColumn(bool withPicture)
{
    // With a picture, 16 of margin + 118 + 442 = 576 of the 600 wide card. Without one, the column
    // starts after the margin and ends at 16 + 576 = 592.
    m_column->setFixedWidth(withPicture ? 442 : 576);
    m_columnLayout->setContentsMargins(withPicture ? 17 : 8, 17, 0, 26);
}

void ZEBNotificationSystem::begin(const QString& title, const QString& body, int time)
{
    // Must come before the caller puts in its own widget or starts its own download, as both older
    // ones are dropped here.
    dropThumbnailWidget();
    // A picture still on its way belongs to the toast before this one: gone with its download.
    if (m_imageFetch) {
        // deleteLater() waits for the event loop; without the disconnect, a reply arriving before
        // then would be drawn on the new toast.
        m_imageFetch->disconnect(this);
        m_imageFetch->deleteLater();
        m_imageFetch = nullptr;
    }
    m_title = title;
    m_body = body;
    m_time = time;
    // From here a press belongs to the new toast, no longer to the one that left.
    m_leftPush = false;
    ++m_shows;
}

void ZEBNotificationSystem::finish(int extraHeight)
{
    // Comes first because a label counts as visible only while its window is shown: measured
    // earlier, the body would add no height.
    QWidget::show();
    m_fade.stop();
    m_fade.setDuration(s_fadeMs);
    m_fade.setStartValue(0.0f);
    m_fade.setEndValue(1.0f);
    const int body = m_bodyLabel->isVisible() ? m_bodyLabel->textHeight() : 0;
    m_titleLabel->setFixedHeight(qMax(1, m_titleLabel->textHeight()));
    m_bodyLabel->setFixedHeight(qMax(1, body));
    // The column's margins and gap take 17 + 9 + 26 = 52, which extraHeight has to cover. With a
    // title of 22, a body of 40 and 54 extra, the card is 116 high.
    setFixedHeight(m_titleLabel->textHeight() + body + extraHeight);
    const QRect area = availableArea();
    // Needs the final height. On a 1920x1080 area at 0,0, a card 116 high goes to x = 1920 - 600 -
    // 24 = 1296 and y = 1080 - 116 - 24 = 940.
    move(area.x() + area.width() - kWidth - 24, area.y() + area.height() - height() - 24);
    m_fade.start();
    // Counts from the start of the fade-in, so 5 seconds with a 500 ms fade leave 4.5 at full
    // opacity. Starting it again replaces the older toast's countdown.
    m_hideTimer.start(m_time * s_secondMs);
}

void ZEBNotificationSystem::showNotificationSystem(QString title, QString body, int typeMess, int time)
{
    // The push flag stays as it is: a payload stored just before (a saved capture or recording)
    // makes this toast clickable.
    begin(title, body, time);
    m_typeMess = typeMess;
    m_url.clear();
    setColumn(false);
    m_thumbnail->setVisible(false);
    m_titleLabel->setMaxLines(1);
    m_titleLabel->setText(title);
    m_bodyLabel->setText(body);
    m_bodyLabel->setVisible(true);
    finish(54);
}

void ZEBNotificationSystem::showNotificationSystem(QString title, QString body, QString urlResource, int typeUrl, int time)
{
    begin(title, body, time); // the push flag stays as it is, as for text toasts
    m_url = urlResource;
    m_typeUrl = typeUrl;
    setColumn(!urlResource.isEmpty());
    m_thumbnail->setVisible(true);
    // Type 1 is read at once as a file or resource path; other types go through the download and
    // are drawn when the reply comes.
    if (typeUrl == 1)
        drawPicture(QImage(urlResource));
    else
        fetchImage(urlResource);
    m_titleLabel->setMaxLines(1);
    m_titleLabel->setText(title);
    m_bodyLabel->setText(body);
    m_bodyLabel->setVisible(true);
    finish(54);
}

void ZEBNotificationSystem::showNotificationSystem(QString title, QString body, QWidget* widget, int time)
{
    // Checked before begin(), so a null widget leaves the toast on screen untouched.
    if (!widget)
        return;
    begin(title, body, time);
    m_url.clear();
    m_thumbnail->setVisible(false);
    // The toast owns the widget from here: dropThumbnailWidget() deletes it after a fade-out or
    // when the next toast begins.
    widget->setParent(this);
    widget->setFixedSize(kThumbW, kThumbH);
    m_layout->insertWidget(0, widget);
    m_thumbnailWidget = widget;
    setColumn(true);
    m_titleLabel->setMaxLines(1);
    m_titleLabel->setText(title);
    m_bodyLabel->setText(body);
    m_bodyLabel->setVisible(true);
    finish(54);
}

void ZEBNotificationSystem::showPushNotification(ZEBResPayLoad res, int time)
{
    begin(res.notification.title, res.notification.body, time);
    m_push = true;
    m_payload = res;
    m_url = res.serializer.attachment.imageUrl;
    const int group = notificationTypePrefix(res.type);
    const bool picture = !m_url.isEmpty() && group == 101;
    setColumn(picture);
    m_thumbnail->setVisible(picture);
    if (picture) {
        // Stands in until the download arrives, and stays if the data cannot be decoded, since
        // drawPicture() ignores a null image.
        m_thumbnail->setPixmap(QPixmap(imageNotification(QStringLiteral("IMG_Default"))));
        fetchImage(m_url);
    }
    // True when exactly one of the two is empty. Such a toast, or one outside group 101, uses the
    // title label alone with up to three lines; outside that group, the body appears only if the
    // title is empty.
    const bool one = m_title.isEmpty() != m_body.isEmpty();
    if (group != 101 || one) {
        m_titleLabel->setMaxLines(3);
        m_titleLabel->setText(m_title.isEmpty() ? m_body : m_title);
        m_bodyLabel->setText(QString());
        m_bodyLabel->setVisible(false);
    } else {
        m_titleLabel->setMaxLines(1);
        m_titleLabel->setText(m_title);
        m_bodyLabel->setText(m_body);
        m_bodyLabel->setVisible(true);
    }
    finish(60);
}

void ZEBNotificationSystem::show()
{
    // Shows the card with what its labels already hold. begin() is not called, so a picture
    // download under way goes on.
    m_leftPush = false;
    ++m_shows;
    m_fade.stop();
    m_fade.setDuration(s_fadeMs);
    m_fade.setStartValue(0.0f);
    m_fade.setEndValue(1.0f);
    const QRect area = availableArea();
    // The top edge sits 134 above the bottom of the area whatever the card's height, unlike in
    // finish().
    setGeometry(area.x() + area.width() - kWidth - 36, area.y() + area.height() - 134, kWidth, height());
    QWidget::show();
    m_fade.start();
    m_hideTimer.start(3 * s_secondMs);
}

void ZEBNotificationSystem::hideAnimation()
{
    // The close button may come before the timeout, which would then start a second fade-out.
    m_hideTimer.stop();
    m_fade.stop();
    m_fade.setDuration(s_fadeMs);
    m_fade.setStartValue(1.0f);
    m_fade.setEndValue(0.0f);
    m_fade.start();
}

void ZEBNotificationSystem::hide()
{
    // Lets the end of a fade-in pass without hiding the toast. A caller that cuts a fade short
    // must set the opacity to 0 first.
    if (m_opacity != 0.0f)
        return;
    QWidget::hide();
    // Saved before the reset, for a press handled late. m_payload itself is not cleared: m_push
    // tells whether it counts.
    m_leftPush = m_push;
    m_leftPayload = m_payload;
    m_push = false;
    m_title.clear();
    m_body.clear();
    m_url.clear();
    m_typeMess = 0;
    m_typeUrl = 0;
    m_time = 5;
}

void ZEBNotificationSystem::fetchImage(const QString& url)
{
    // The one picture download: http and https only, its size and time bounded. Called after begin(),
    // which dropped the older one.
    m_imageFetch = new ZEBImageUrl(this);
    connect(m_imageFetch, &ZEBImageUrl::onReplyGetImage, this, &ZEBNotificationSystem::onReplyFinished);
    m_imageFetch->get(url, false, QString());
}

void ZEBNotificationSystem::onReplyFinished(const QByteArray& data)
{
    drawPicture(ZEBImageUrl::decode(data));
}

void ZEBNotificationSystem::drawPicture(const QImage& source)
{
    if (source.isNull())
        return;
    QPixmap canvas(kThumbW, kThumbH);
    // A new pixmap has undefined contents, and the clip leaves the corners unpainted, so they need
    // this fill.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::HighQualityAntialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, kThumbW, kThumbH), 3, 3);
    painter.setClipPath(clip);
    const QImage scaled = source.scaled(kThumbW, kThumbH, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QRect(0, 0, kThumbW, kThumbH), scaled);
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    m_thumbnail->setPixmap(canvas);
}

void ZEBNotificationSystem::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x21, 0x24));
    painter.drawRoundedRect(QRect(0, 0, kWidth, height()), 3, 3);
}

void ZEBNotificationSystem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The window system delivers a press only to a toast on screen, but the toast may have hidden itself
    // at the end of its fade-out before the press is handled: the press belongs to that toast.
    const bool shown = isVisible();
    if (!(shown ? m_push : m_leftPush))
        return;
    // The payload this toast showed, taken before the toast resets.
    const ZEBResPayLoad payload = shown ? m_payload : m_leftPayload;
    // A late press uses up the saved payload, so a second one finds nothing to report.
    m_leftPush = false;
    if (QWidget* window = ZEBWidgetHooks::mainWindow()) {
        window->showMaximized();
        window->raise();
    }
    if (shown) {
        // The click ends this toast: neither its fade nor its timer may act on it, or on the next one.
        m_hideTimer.stop();
        m_fade.stop();
        // If this toast is number 7 and another appears during the pause, m_shows is 8 and the
        // delayed hiding does nothing.
        const quint64 clicked = m_shows;
        QTimer::singleShot(s_clickHideMs, this, [this, clicked]() {
            if (clicked != m_shows)
                return;
            // The stopped fade may have left the opacity anywhere above 0, where hide() would
            // refuse to act.
            setOpacity(0);
            hide();
            m_leftPush = false; // opened already
        });
    }
    const QString companyId = payload.serializer.attachment.companyId;
    // The check may call back much later: the payload is held by value because the toast resets
    // meanwhile, and the QPointer covers a toast already deleted.
    auto report = [self = QPointer<ZEBNotificationSystem>(this), payload]() {
        if (self)
            emit self->clickNotificationToWidget(payload);
    };
    // Without a company or a check, the click is reported now; otherwise the check decides when to
    // call report.
    if (companyId.isEmpty() || !s_companyCheck)
        report();
    else
        s_companyCheck(companyId, report);
}

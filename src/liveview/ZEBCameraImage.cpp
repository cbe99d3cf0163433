/*
 * Shows a camera's stored snapshot with rounded corners, or a logo on a dark tile when there is
 * none. load decides between the two and records it in m_hasSnapshot; applySize and paintEvent
 * follow that flag. Hover, the active flag, interactivity and scale all end in applySize, which
 * resizes the label inside a widget whose own size it leaves alone.
 */
#include "ZEBCameraImage.h"

#include "ZEBPathNames.h"
#include "ZEBResourcePaths.h"
#include "ZEBWidgetHooks.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

ZEBCameraImage::ZEBCameraImage(const QString& serial, int w, int h, QWidget* parent)
    : QWidget(parent)
    , m_serial(serial)
    , m_w(w)
    , m_h(h)
{
    setObjectName(QStringLiteral("cameraImage"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignCenter);
    m_label = new QLabel(this);
    m_label->setScaledContents(true);
    layout->addWidget(m_label);
    // The widget takes the zoomed size from the start, so the label can grow without moving its
    // neighbours.
    setFixedSize(int(w * kZoom), int(h * kZoom));
    // load comes first, since applySize reads m_hasSnapshot.
    load();
    applySize();
}

void ZEBCameraImage::load()
{
    const QString path = m_serial.isEmpty() ? QString() : cameraSnapshotPath(m_serial, true);
    QImage image;
    if (!path.isEmpty() && QFileInfo::exists(path))
        image.load(path);
    // A missing file, an unreadable one and an empty serial all leave the image null and lead to
    // the logo.
    m_hasSnapshot = !image.isNull();
    if (m_hasSnapshot) {
        // Drawn at the unzoomed size; the label's scaled contents stretch it when zoomed.
        QPixmap pixmap(m_w, m_h);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::HighQualityAntialiasing |
                               QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, m_w, m_h), 3, 3);
        painter.setClipPath(clip);
        painter.drawImage(QRect(0, 0, m_w, m_h), image);
        painter.end();
        m_label->setPixmap(pixmap);
        m_label->setStyleSheet(QString());
    } else {
        m_label->setPixmap(QPixmap(imageManageCamera(QStringLiteral("IMG_LogoGrid"))));
        m_label->setStyleSheet(QStringLiteral("background-color:transparent"));
    }
}

void ZEBCameraImage::applySize()
{
    const bool zoomed = m_active || (m_interactive && m_hovered);
    if (m_hasSnapshot) {
        const double f = zoomed ? kZoom : 1.0;
        m_label->setFixedSize(int(m_w * f), int(m_h * f));
    } else if (zoomed) {
        // Both sides grow by about 6%. At a scale of 2 the logo is truncated to 48 x 65 here,
        // against 46 x 62 unzoomed.
        m_label->setFixedSize(int(24.4835 * m_scale), int(32.9995 * m_scale));
    } else {
        m_label->setFixedSize(int(23 * m_scale), int(31 * m_scale));
    }
    update();
}

void ZEBCameraImage::setScale(double scale)
{
    m_scale = scale;
    applySize();
}

void ZEBCameraImage::setInteractive(bool interactive)
{
    m_interactive = interactive;
    applySize();
}

void ZEBCameraImage::setActive(bool active)
{
    m_active = active;
    applySize();
}

void ZEBCameraImage::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_interactive)
        return;
    m_hovered = true;
    applySize();
}

void ZEBCameraImage::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_interactive)
        return;
    m_hovered = false;
    applySize();
}

void ZEBCameraImage::mousePressEvent(QMouseEvent* event)
{
    ZEBWidgetHooks::closeTitlePopups();
    // The card under the image takes the press.
    QWidget::mousePressEvent(event);
}

void ZEBCameraImage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    if (m_hasSnapshot)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#1a1b1d")));
    // An interactive image at rest gets a smaller tile, 8 px in at the sides and 5 px at top and
    // bottom: 100 x 60 becomes 84 x 50.
    const bool whole = m_hovered || m_active || !m_interactive;
    painter.drawRoundedRect(whole ? QRectF(rect()) : QRectF(rect()).adjusted(8, 5, -8, -5), 3, 3);
}

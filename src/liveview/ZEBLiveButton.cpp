/*
 * Draws a clickable icon and text over a gradient and keeps its look in m_state. setActive
 * switches between Normal and Inactive, the mouse handlers move an active button through Hovered
 * and Pressed, and paintEvent picks the colours from the state. A left press on an active button
 * emits snClicked at once. The release then disables the widget and starts m_clickLock, whose
 * timeout enables it again.
 */
#include "ZEBLiveButton.h"

#include "ZEBResourcePaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {
// One value for all buttons; a lock already running keeps its old length.
int g_clickLockMs = ZEBLiveButton::kClickLockMs;
const char* const kTextHtml = "<div style = 'font-size: 14px;font-weight: normal;font-stretch: normal;"
                              "font-style: normal;letter-spacing: normal;text-align: left;color: %1;'>%2</div>";
} // namespace

ZEBLiveButton::ZEBLiveButton(const QString& iconName, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_iconName(iconName)
    , m_iconOffName(QStringLiteral("%1Off").arg(iconName))
    , m_text(text)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_icon = new QLabel(this);
    m_icon->setScaledContents(true);
    m_icon->setFixedSize(24, 24);
    m_icon->setStyleSheet(QStringLiteral("background-color: transparent"));
    m_textLabel = new QLabel(this);
    m_textLabel->setStyleSheet(QStringLiteral("background-color: transparent"));
    layout->addSpacing(16);
    layout->addWidget(m_icon);
    layout->addWidget(m_textLabel);
    layout->addStretch();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_clickLock.setSingleShot(true);
    // Only the enabled flag comes back here; m_state stays as it was, so an inactive button stays
    // inactive.
    connect(&m_clickLock, &QTimer::timeout, this, [this]() { setEnabled(true); });
    setActive(false);
}

void ZEBLiveButton::setClickLockMsForTest(int ms)
{
    g_clickLockMs = ms > 0 ? ms : kClickLockMs;
}

void ZEBLiveButton::setActive(bool active)
{
    m_state = active ? Normal : Inactive;
    m_iconPath = imageHome(active ? m_iconName : m_iconOffName);
    m_icon->setPixmap(QPixmap(m_iconPath));
    // Both arguments go into one arg call, so a %1 inside m_text is not taken for a placeholder.
    m_textLabel->setText(QString::fromLatin1(kTextHtml)
                             .arg(active ? QStringLiteral("rgba(255, 255, 255, 0.8)")
                                         : QStringLiteral("rgba(255, 255, 255, 0.2)"),
                                  m_text));
    repaint();
}

void ZEBLiveButton::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    // An inactive button must not become Hovered, or the next press would be accepted.
    if (m_state != Inactive) {
        m_state = Hovered;
        update();
    }
}

void ZEBLiveButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_state != Inactive) {
        m_state = Normal;
        update();
    }
}

void ZEBLiveButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_state == Inactive)
        return;
    m_state = Pressed;
    // repaint draws at once, before the slots of snClicked run and can hold up the event loop.
    repaint();
    emit snClicked();
}

void ZEBLiveButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A button made inactive by a slot of snClicked leaves here, without a lock.
    if (event->button() != Qt::LeftButton || m_state == Inactive)
        return;
    m_state = Hovered;
    // Disabled, the widget gets no press until the lock ends.
    setEnabled(false);
    m_clickLock.start(g_clickLockMs);
}

void ZEBLiveButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient gradient(rect().bottomRight(), rect().topLeft());
    const bool lit = m_state == Hovered || m_state == 3;
    gradient.setColorAt(0, QColor(lit ? QStringLiteral("#4c4c51") : QStringLiteral("#47474c")));
    gradient.setColorAt(1, QColor(lit ? QStringLiteral("#3f3f43") : QStringLiteral("#222225")));
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect(), 11, 11);
}

#include "ZEBPlayerTimeToolTip.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWindow>

namespace {

struct Shared
{
    QPointer<ZEBPlayerTimeToolTip> bubble;
    bool arrowUp = true;
    short width = 58;
    short height = 52;
};

Shared& shared()
{
    static Shared s;
    return s;
}

const QColor kBubble(0x25, 0x27, 0x2c);

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

} // namespace

QPointer<ZEBPlayerTimeToolTip> ZEBPlayerTimeToolTip::instance(bool arrowUp, short width, short height)
{
    Shared& s = shared();
    if (!s.bubble) {
        s.arrowUp = arrowUp;
        s.width = width == 0 ? 58 : width;
        s.height = height == 0 ? 52 : height;
        s.bubble = new ZEBPlayerTimeToolTip;
    }
    return s.bubble;
}

void ZEBPlayerTimeToolTip::release()
{
    if (ZEBPlayerTimeToolTip* bubble = shared().bubble)
        bubble->dismiss();
}

ZEBPlayerTimeToolTip::ZEBPlayerTimeToolTip()
    : QWidget(nullptr)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassGraphicsProxyWidget);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    qApp->installEventFilter(this);

    m_fade = new QPropertyAnimation(this, "popupOpacity", this);
    connect(m_fade, &QPropertyAnimation::finished, this, &ZEBPlayerTimeToolTip::hide);

    setFixedSize(shared().width, shared().height);
    setContentsMargins(0, 0, 0, 0);
    m_layout = new QGridLayout(this);
    m_label = new QLabel(this);
    m_label->setStyleSheet(QStringLiteral("QLabel { color : #CCffffff; font-size: 13px; }"));
    m_layout->addWidget(m_label, 0, 0, Qt::AlignCenter);
}

void ZEBPlayerTimeToolTip::setPopupOpacity(float opacity)
{
    m_opacity = opacity;
    setWindowOpacity(opacity);
}

QString ZEBPlayerTimeToolTip::text() const
{
    return m_label->text();
}

bool ZEBPlayerTimeToolTip::isArrowUp() const
{
    return shared().arrowUp;
}

void ZEBPlayerTimeToolTip::setPopupText(const QString& text)
{
    m_label->setText(text);
    adjustSize();
}

void ZEBPlayerTimeToolTip::fadeIn()
{
    setPopupOpacity(0.0f);
    m_fade->stop();
    m_fade->setDuration(150);
    m_fade->setStartValue(0.0f);
    m_fade->setEndValue(1.0f);
}

void ZEBPlayerTimeToolTip::show(const QPoint& position, const QString& text)
{
    fadeIn();
    setGeometry(position.x(), position.y(), width(), height());
    m_label->setText(text);
    adjustSize();
    QWidget::show();
    m_fade->start();
}

void ZEBPlayerTimeToolTip::show()
{
    fadeIn();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect a = screen->availableGeometry();
        move(a.x() + a.width() - width() - 36, a.y() + a.height() - height() - 36);
    }
    QWidget::show();
    m_fade->start();
}

void ZEBPlayerTimeToolTip::hideAnimation()
{
    m_fade->stop();
    m_fade->setDuration(1000);
    m_fade->setStartValue(1.0f);
    m_fade->setEndValue(0.0f);
    m_fade->start();
}

void ZEBPlayerTimeToolTip::hide()
{
    // The fade-in ends here too; only the end of a fade-out hides.
    if (m_opacity == 0.0f)
        QWidget::hide();
}

void ZEBPlayerTimeToolTip::dismiss()
{
    qApp->removeEventFilter(this);
    shared().bubble = nullptr;
    close();
    deleteLater();
}

bool ZEBPlayerTimeToolTip::eventFilter(QObject* watched, QEvent* event)
{
    bool closeIt = false;
    switch (event->type()) {
    case QEvent::KeyRelease:
        closeIt = !isModifierKey(static_cast<QKeyEvent*>(event)->key());
        break;
    case QEvent::Leave:
    case QEvent::Wheel:
        closeIt = true;
        break;
    case QEvent::FocusOut:
        closeIt = watched == static_cast<QObject*>(windowHandle());
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        closeIt = watched == this;
        break;
    default:
        break;
    }
    if (closeIt)
        dismiss();
    return false;
}

void ZEBPlayerTimeToolTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBubble);
    const int w = width();
    const int h = height();
    p.drawRoundedRect(QRect(0, 7, w, h - 12), 3, 3);
    QPainterPath arrow;
    if (shared().arrowUp) {
        arrow.moveTo(w / 2 - 7, 7);
        arrow.lineTo(w / 2, 0);
        arrow.lineTo(w / 2 + 7, 7);
    } else {
        arrow.moveTo(w / 2 - 7, h - 7);
        arrow.lineTo(w / 2, h);
        arrow.lineTo(w / 2 + 7, h - 7);
    }
    arrow.closeSubpath();
    p.fillPath(arrow, kBubble);
}

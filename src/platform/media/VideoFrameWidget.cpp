#include "VideoFrameWidget.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

VideoFrameWidget::VideoFrameWidget(QWidget* parent)
    : QWidget(parent)
{
    // The frame covers the whole widget: no background erase before each paint.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    registerSelf();
}

VideoFrameWidget::~VideoFrameWidget()
{
    if (m_windowId)
        VideoWindowRegistry::instance()->unregisterWindow(m_windowId);
}

void VideoFrameWidget::registerSelf()
{
    const WId id = winId();
    if (id == m_windowId)
        return;
    auto* registry = VideoWindowRegistry::instance();
    if (m_windowId)
        registry->unregisterWindow(m_windowId);
    m_windowId = id;
    registry->registerWindow(m_windowId, this, pixelSize());
}

QSize VideoFrameWidget::pixelSize() const
{
    return size() * devicePixelRatioF();
}

void VideoFrameWidget::clearFrame()
{
    m_frame = QImage();
    m_framePainted = true;
    update();
}

void VideoFrameWidget::presentFrame(QImage frame)
{
    if (!m_framePainted)
        ++m_skipped;
    m_frame = std::move(frame);
    if (m_frame.devicePixelRatio() != devicePixelRatioF())
        m_frame.setDevicePixelRatio(devicePixelRatioF());   // unshared here, so no copy
    m_framePainted = false;
    if (++m_presented == 1)
        emit firstFrame();
    update();
}

bool VideoFrameWidget::event(QEvent* event)
{
    if (event->type() == QEvent::WinIdChange)
        registerSelf();
    return QWidget::event(event);
}

void VideoFrameWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    const QSize target = pixelSize();
    if (m_frame.size() == target) {
        // Scaled already on the decode thread: a plain copy.
        painter.drawImage(QPoint(0, 0), m_frame);
    } else {
        // The window was resized since the frame was made; the next frame has the new size.
        painter.drawImage(rect(), m_frame);
    }
    if (!m_framePainted) {
        m_framePainted = true;
        ++m_painted;
    }
}

void VideoFrameWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    VideoWindowRegistry::instance()->setWindowSize(m_windowId, pixelSize());
}

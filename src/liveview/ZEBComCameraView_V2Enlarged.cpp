// The cell enlarged: single live with its live bar, full screen, and the picture-in-picture window.
#include "ZEBComCameraView_V2.h"

#include "FramelessWindow.h"
#include "ZEBComImage.h"
#include "ZEBGridUIEmpty.h"
#include "ZEBGridUIError.h"
#include "ZEBGridUILoading.h"
#include "ZEBOwnedOverlay.h"
#include "ZEBSingleLive.h"
#include "ZEBStreamLiveBar.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>

namespace {
QPointer<ZEBComCameraView_V2>& pipCell()
{
    static QPointer<ZEBComCameraView_V2> cell;
    return cell;
}

constexpr int kPipRight = 25;
constexpr int kPipBottom = 24;
constexpr int kLiveBarHeight = 32;
} // namespace

ZEBComCameraView_V2* ZEBComCameraView_V2::pipView()
{
    return pipCell();
}

void ZEBComCameraView_V2::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (m_status == Empty || m_isFullscreen || m_isPip)
        return;
    hideLiveBar();
    emit snEnterSingleLive(this, parentWidget());
    pslShowIconDel();
}

void ZEBComCameraView_V2::setIsSingleLive(bool value)
{
    if (value == m_isSingleLive)
        return;
    m_isSingleLive = value;
    setTracking(value);
    // Back in the grid: the small cells play the light stream again.
    if (!value && m_status == Streaming) {
        QTimer::singleShot(0, this, [this]() {
            if (m_process && m_status == Streaming && !m_isSingleLive && m_process->slCallBackToHD())
                setStatus(Loading);
        });
    }
    if (!value)
        hideLiveBar();
    pslShowIconDel();
    emit snIsSingleLiveChanged(value);
}

void ZEBComCameraView_V2::setTracking(bool on)
{
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_empty),
                            static_cast<QWidget*>(m_loading), static_cast<QWidget*>(m_error)})
        widget->setAttribute(Qt::WA_MouseTracking, on);
    if (m_process && m_process->streamRect())
        m_process->streamRect()->setAttribute(Qt::WA_MouseTracking, on);
}

bool ZEBComCameraView_V2::eventFilter(QObject* watched, QEvent* event)
{
    // Moves over the video reach the cell as its own, so that single live shows the live bar.
    if (watched != this && event->type() == QEvent::MouseMove && m_isSingleLive && !m_isPip)
        showLiveBarAWhile();
    // The small window stays inside the main window whatever changes it: a drag, a resize from an
    // edge, maximise and restore (the window manager moves and resizes it then).
    if (m_isPip && watched == FramelessWindow::existing()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::Show:
            placePip();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZEBComCameraView_V2::showLiveBarAWhile()
{
    // Not over a recording: the indicator is the control then.
    if (isRecording())
        return;
    placeLiveBar();
    m_liveBar->show();
    m_liveBar->raise();
    m_liveBarTimer.start();
}

void ZEBComCameraView_V2::hideLiveBar()
{
    m_liveBarTimer.stop();
    m_liveBar->hide();
    pslShowIconDel();
}

void ZEBComCameraView_V2::placeLiveBar()
{
    m_liveBar->setGeometry(0, height() - kLiveBarHeight, width(), kLiveBarHeight);
}

void ZEBComCameraView_V2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLiveBar();
}

void ZEBComCameraView_V2::setIsFullscreen(bool value)
{
    if (value == m_isFullscreen)
        return;
    m_isFullscreen = value;
    m_liveBar->slSetFullScreens(value);
    if (value) {
        // A window child is skipped by the grid's layout and comes back to its cell on leaving.
        setWindowFlags(windowFlags() | Qt::Window);
        showFullScreen();
        placeLiveBar();
        // Keys go to the full-screen window, so that Escape can leave it.
        activateWindow();
        setFocus(Qt::ActiveWindowFocusReason);
    } else {
        // Normal again while still a window: its native window stays as a child and would take the
        // full-screen state to the next time it is a window (picture-in-picture).
        showNormal();
        setWindowFlags(windowFlags() & ~Qt::Window);
        show();
    }
    pslShowIconDel();
    emit snIsFullscreenChanged(value);
}

void ZEBComCameraView_V2::closeEvent(QCloseEvent* event)
{
    if (m_isFullscreen) {
        setIsFullscreen(false);
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ZEBComCameraView_V2::keyPressEvent(QKeyEvent* event)
{
    if (m_isFullscreen && event->key() == Qt::Key_Escape) {
        setIsFullscreen(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZEBComCameraView_V2::setIsPip(bool value)
{
    if (value == m_isPip)
        return;
    m_isPip = value;
    if (value)
        pipCell() = this;
    else if (pipCell() == this)
        pipCell() = nullptr;
    emit snIsPipChanged(value);
}

void ZEBComCameraView_V2::slPipchanged(bool isPip)
{
    FramelessWindow* window = FramelessWindow::existing();
    if (isPip) {
        setTracking(false);
        hideLiveBar();
        setFixedSize(kPipWidth, kPipHeight);
        if (window)
            setParent(window);
        // No stays-on-top hint: on X11 a window whose hint changes is made anew when shown, and the X
        // server destroys the native windows inside it (the video's among them) with the old one.
        // A tool window of the main window stays above the main window all the same.
        ZEBOwnedOverlay::becomeWindow(this);
        m_pipDragged = false;
        if (window)
            window->installEventFilter(this);
        placePip();
        if (isHidden())
            show();
        raise();
        return;
    }
    if (window)
        window->removeEventFilter(this);
    m_pipPlace.forget();
    setTracking(true);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (m_parentDestroyed) {
        // The grid is gone: nothing to come back to.
        hide();
        return;
    }
    ZEBOwnedOverlay::becomeChild(this);
    if (QPointer<ZEBSingleLive> container = ZEBSingleLive::instance()) {
        setParent(container);
        if (QLayout* layout = container->layout())
            layout->addWidget(this);
    }
    show();
}

namespace {
// The part of the main window the user can reach: what of it lies in the free area of its screen. A
// window dragged partly off the screen would otherwise take the small window with it, and the window
// manager would push that back on its own, apart from its indicator.
QRect reachablePart(const QWidget* window, QRect* screenArea)
{
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QScreen* screen = window->screen();
    *screenArea = screen ? screen->availableGeometry() : area;
    const QRect part = area & *screenArea;
    return part.isEmpty() ? area : part;
}

// Inside the part, at least one pixel from each edge; where the part is too small, as near as fits on
// the screen.
QPoint insidePart(const QRect& part, const QRect& screenArea, const QPoint& target, const QSize& size)
{
    const QPoint inPart(qBound(part.left() + 1, target.x(), part.right() - size.width()),
                        qBound(part.top() + 1, target.y(), part.bottom() - size.height()));
    return QPoint(qBound(screenArea.left(), inPart.x(), screenArea.right() + 1 - size.width()),
                  qBound(screenArea.top(), inPart.y(), screenArea.bottom() + 1 - size.height()));
}
} // namespace

void ZEBComCameraView_V2::movePipTo(const QPoint& globalPos)
{
    FramelessWindow* window = FramelessWindow::existing();
    if (!window) {
        move(globalPos);
        return;
    }
    QRect screenArea;
    const QRect part = reachablePart(window, &screenArea);
    const QPoint target = insidePart(part, screenArea, globalPos, size());
    // Only the user's drags set the offset, kept from the main window's corner: a move of the window
    // manager's (while the main window changes) would store a place the user never chose.
    m_pipOffset = target - window->mapToGlobal(QPoint(0, 0));
    m_pipDragged = true;
    m_pipPlace.moveTo(this, target);
}

void ZEBComCameraView_V2::placePip()
{
    FramelessWindow* window = FramelessWindow::existing();
    if (!m_isPip || !window)
        return;
    QRect screenArea;
    const QRect part = reachablePart(window, &screenArea);
    // Where the user dragged it, else the bottom-right corner of what shows of the main window; where
    // that is not on the screen or no longer fits, as near as fits.
    const QPoint target = m_pipDragged
        ? insidePart(part, screenArea, window->mapToGlobal(QPoint(0, 0)) + m_pipOffset, size())
        : insidePart(part, screenArea,
                     part.topLeft() + QPoint(part.width() - kPipRight - width(), part.height() - kPipBottom - height()),
                     size());
    m_pipPlace.moveTo(this, target);
}

void ZEBComCameraView_V2::slMainWindowMoved()
{
    if (m_delIcon->isVisible())
        m_delIcon->move(mapToGlobal(QPoint(8, 8)));
    placePip();
}

#include "ZEBComCameraView_V2.h"

#include "WindowDragger.h"

ZEBComCameraView_V2::ZEBComCameraView_V2(QWidget* parent)
    : QWidget(parent)
{
    if (WindowDragger* titleBar = WindowDragger::instance())
        connect(titleBar, &WindowDragger::snEMove, this, &ZEBComCameraView_V2::slMainWindowMoved);
}

void ZEBComCameraView_V2::setIsFullscreen(bool value)
{
    if (value == m_isFullscreen)
        return;
    m_isFullscreen = value;
    if (value) {
        // A window child is skipped by the grid's layout and comes back to its cell on leaving.
        setWindowFlags(windowFlags() | Qt::Window);
        showFullScreen();
    } else {
        setWindowFlags(windowFlags() & ~Qt::Window);
        showNormal();
        show();
    }
}

void ZEBComCameraView_V2::slCaptureFinished(QString fileLocation)
{
    // The toast about the saved snapshot (payload company id "ZAV", so that clicking it
    // switches neither company nor place) is raised here once the toast window exists.
    Q_UNUSED(fileLocation);
}

void ZEBComCameraView_V2::slMainWindowMoved()
{
    // The cell's floating parts (delete icon, picture-in-picture window) follow the main
    // window from here once they exist.
}

void ZEBComCameraView_V2::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(event);
    QWidget::mousePressEvent(event);
}

void ZEBComCameraView_V2::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event, m_serial);
    QWidget::mouseMoveEvent(event);
}

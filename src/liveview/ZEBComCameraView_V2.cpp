#include "ZEBComCameraView_V2.h"

#include "WindowDragger.h"
#include "ZEBCamProcessV2.h"

ZEBComCameraView_V2::ZEBComCameraView_V2(int gridMode, int gridIndex, const QString& serial, bool waitForBatch,
                                         QWidget* parent)
    : QWidget(parent)
    , m_gridIndex(gridIndex)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: #1a1b1d;"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(this, &ZEBComCameraView_V2::snSerialChanged, this, &ZEBComCameraView_V2::slSerialChanged);
    if (WindowDragger* titleBar = WindowDragger::instance())
        connect(titleBar, &WindowDragger::snEMove, this, &ZEBComCameraView_V2::slMainWindowMoved);
    if (parent)
        connect(parent, &QObject::destroyed, this, [this]() { m_parentDestroyed = true; });
    setGridMode(gridMode);
    m_waitForBatch = waitForBatch && !serial.isEmpty();
    setSerial(serial);
}

ZEBComCameraView_V2::ZEBComCameraView_V2(QWidget* parent)
    : ZEBComCameraView_V2(0, -1, QString(), false, parent)
{
}

ZEBComCameraView_V2::~ZEBComCameraView_V2()
{
    dropProcess();
}

void ZEBComCameraView_V2::setGridMode(int gridMode)
{
    if (gridMode == m_gridMode)
        return;
    m_gridMode = gridMode;
    emit snGridModeChanged(gridMode);
}

void ZEBComCameraView_V2::setSerial(const QString& serial)
{
    m_serial = serial;
    if (!serial.isEmpty())
        emit snSerialChanged(serial);
}

void ZEBComCameraView_V2::setStatus(eCamState status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit snStatusChanged(status);
}

void ZEBComCameraView_V2::setIsPip(bool value)
{
    if (value == m_isPip)
        return;
    m_isPip = value;
    emit snIsPipChanged(value);
}

void ZEBComCameraView_V2::slSerialChanged(const QString& serial)
{
    Q_UNUSED(serial);
    setStatus(Loading);
    startStream();
}

void ZEBComCameraView_V2::startStream()
{
    auto* process = new ZEBCamProcessV2(winId());
    dropProcess();
    m_process = process;
    process->setSerial(m_serial, m_waitForBatch);
    m_waitForBatch = false;
}

void ZEBComCameraView_V2::dropProcess()
{
    // A process that still records finishes on its own once recording is in (it detaches then).
    delete m_process.data();
}

void ZEBComCameraView_V2::removeCamera()
{
    const QString serial = m_serial;
    setStatus(Empty);
    emit snRemoveCam(serial);
    m_serial.clear();
    startStream();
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

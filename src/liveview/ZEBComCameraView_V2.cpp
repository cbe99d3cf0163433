#include "ZEBComCameraView_V2.h"

#include "WindowDragger.h"
#include "ZEBCamItemManager.h"
#include "ZEBConfigV2.h"
#include "ZEBGridUIEmpty.h"
#include "ZEBGridUIError.h"
#include "ZEBGridUILoading.h"

#include <QStackedLayout>

namespace {
int& rescanMsOverride()
{
    static int ms = -1;
    return ms;
}
} // namespace

void ZEBComCameraView_V2::setRescanMsForTest(int ms)
{
    rescanMsOverride() = ms;
}

ZEBComCameraView_V2::ZEBComCameraView_V2(int gridMode, int gridIndex, const QString& serial, bool waitForBatch,
                                         QWidget* parent)
    : QWidget(parent)
    , m_gridIndex(gridIndex)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: #1a1b1d;"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAcceptDrops(true);
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->setSpacing(0);
    m_empty = new ZEBGridUIEmpty(this);
    m_loading = new ZEBGridUILoading(this);
    m_error = new ZEBGridUIError(this);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_loading);
    m_pages->addWidget(m_error);
    m_rescan.setSingleShot(true);

    connect(this, &ZEBComCameraView_V2::snGridModeChanged, this, &ZEBComCameraView_V2::slGridModeChanged);
    connect(this, &ZEBComCameraView_V2::snSerialChanged, this, &ZEBComCameraView_V2::slSerialChanged);
    connect(this, &ZEBComCameraView_V2::snStatusChanged, this, &ZEBComCameraView_V2::slStatusChanged);
    connect(m_error, &ZEBGridUIError::snActionClick, this, &ZEBComCameraView_V2::reopen);
    connect(&m_rescan, &QTimer::timeout, this, [this]() {
        if (m_status == Error)
            reopen();
    });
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
    if (!m_serial.isEmpty())
        if (QPointer<ZEBCamItemManager> items = ZEBCamItemManager::instance())
            items->slSetNormal(m_serial);
    dropProcess();
}

QWidget* ZEBComCameraView_V2::currentPage() const
{
    return m_pages->currentWidget();
}

void ZEBComCameraView_V2::setGridMode(int gridMode)
{
    if (gridMode == m_gridMode)
        return;
    m_gridMode = gridMode;
    emit snGridModeChanged(gridMode);
}

void ZEBComCameraView_V2::slGridModeChanged(int gridMode)
{
    if (gridMode == 16)
        m_error->hideDetails();
    else
        m_error->showDetails();
    m_empty->slSetGridMode(gridMode);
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

void ZEBComCameraView_V2::slStatusChanged(eCamState status)
{
    switch (status) {
    case Empty:
        m_pages->setCurrentWidget(m_empty);
        break;
    case Loading:
        m_pages->setCurrentWidget(m_loading);
        break;
    case Error:
        m_pages->setCurrentWidget(m_error);
        break;
    case Streaming:
        if (m_process && m_process->streamRect()) {
            m_pages->setCurrentWidget(m_process->streamRect());
            m_process->slCallCameraShow(!isVisible());
        }
        break;
    }
}

void ZEBComCameraView_V2::setIsPip(bool value)
{
    if (value == m_isPip)
        return;
    m_isPip = value;
    emit snIsPipChanged(value);
}

void ZEBComCameraView_V2::setIsSingleLive(bool value)
{
    if (value == m_isSingleLive)
        return;
    m_isSingleLive = value;
    // Back in the grid: the small cells play the light stream again.
    if (!value && m_status == Streaming) {
        QTimer::singleShot(0, this, [this]() {
            if (m_process && m_status == Streaming && !m_isSingleLive && m_process->slCallBackToHD())
                setStatus(Loading);
        });
    }
}

void ZEBComCameraView_V2::slSerialChanged(const QString& serial)
{
    if (QPointer<ZEBCamItemManager> items = ZEBCamItemManager::instance())
        items->slSetDisable(serial);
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
    if (QPointer<ZEBGridUIStream> stream = process->streamRect()) {
        stream->setParent(this);
        if (m_pages->indexOf(stream) < 0)
            m_pages->addWidget(stream);
    }
    connect(process, &ZEBCamProcessV2::snStreamFinished, this, &ZEBComCameraView_V2::slStreamFinished);
    connect(process, &ZEBCamProcessV2::snStreamFail, this, &ZEBComCameraView_V2::slStreamFail);
    connect(process, &ZEBCamProcessV2::snStreamDisconnect, this, &ZEBComCameraView_V2::slStreamDisconnect);
}

void ZEBComCameraView_V2::dropProcess()
{
    ZEBCamProcessV2* old = m_process;
    m_process = nullptr;
    if (!old)
        return;
    disconnect(old, nullptr, this, nullptr);
    if (old->isRecording()) {
        // It ends its recording on its own and deletes itself then.
        old->detachView();
        return;
    }
    delete old;
}

void ZEBComCameraView_V2::slStreamFinished(QPointer<ZEBGridUIStream> streamRect)
{
    Q_UNUSED(streamRect);
    setStatus(Streaming);
    QTimer::singleShot(0, this, [this]() {
        if (!m_isSingleLive && m_process && m_process->slCallBackToHD())
            setStatus(Loading);
    });
}

void ZEBComCameraView_V2::slStreamFail(ZEBCamProcessV2::eStreamErr err)
{
    m_error->setErrorKind(err);
    setStatus(Error);
    if (ZEBConfigV2::instance()->useRescan()) {
        m_rescan.start(rescanMsOverride() >= 0 ? rescanMsOverride() : ZEBConfigV2::instance()->rescanIntervalMs());
    }
}

void ZEBComCameraView_V2::slStreamDisconnect()
{
    reopen();
}

void ZEBComCameraView_V2::reopen()
{
    if (!m_serial.isEmpty())
        setSerial(m_serial);
}

void ZEBComCameraView_V2::removeCamera()
{
    const QString serial = m_serial;
    if (!serial.isEmpty())
        if (QPointer<ZEBCamItemManager> items = ZEBCamItemManager::instance())
            items->slSetNormal(serial);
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

void ZEBComCameraView_V2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_process)
        m_process->slCallCameraShow(false);
}

void ZEBComCameraView_V2::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_process)
        m_process->slCallCameraHide();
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

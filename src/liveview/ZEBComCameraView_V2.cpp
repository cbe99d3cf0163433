// The cell itself: its pages, its camera process, the status that picks the page, reopening.
// Drag and drop, moments and the enlarged forms are in the ZEBComCameraView_V2*.cpp beside it.
#include "ZEBComCameraView_V2.h"

#include "FramelessWindow.h"
#include "WindowDragger.h"
#include "ZEBCamItemManager.h"
#include "ZEBComCustomBar.h"
#include "ZEBComImage.h"
#include "ZEBConfigV2.h"
#include "ZEBGridUIDragOut.h"
#include "ZEBGridUIEmpty.h"
#include "ZEBGridUIError.h"
#include "ZEBGridUILoading.h"
#include "ZEBOwnedOverlay.h"
#include "ZEBPathNames.h"
#include "ZEBResourcePaths.h"
#include "ZEBStreamLiveBar.h"

#include <QFileInfo>
#include <QRegion>
#include <QStackedLayout>

namespace {
const int kDeleteIconSize = 32;

int& rescanMsOverride()
{
    // -1 stands for "not set". Zero is a real value, which is why slStreamFail tests for >= 0.
    static int ms = -1;
    return ms;
}

// Cells enter this list in their constructor and leave it first thing in their destructor, so a
// drop that looks for its source here does not find a cell that is being torn down.
QList<ZEBComCameraView_V2*>& liveCells()
{
    static QList<ZEBComCameraView_V2*> cells;
    return cells;
}
} // namespace

void ZEBComCameraView_V2::setRescanMsForTest(int ms)
{
    rescanMsOverride() = ms;
}

QList<ZEBComCameraView_V2*> ZEBComCameraView_V2::allCells()
{
    return liveCells();
}

ZEBComCameraView_V2::ZEBComCameraView_V2(int gridMode, int gridIndex, const QString& serial, bool waitForBatch,
                                         QWidget* parent)
    : QWidget(parent)
    , m_gridIndex(gridIndex)
{
    liveCells().append(this);
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: #1a1b1d;"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAcceptDrops(true);
    installEventFilter(this);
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
    m_snapshot.setInterval(0);
    m_liveBarTimer.setSingleShot(true);
    m_liveBarTimer.setInterval(kLiveBarMs);

    m_liveBar = new ZEBStreamLiveBar(this);
    m_liveBar->hide();
    m_dragOut = new ZEBGridUIDragOut(this);
    // A small window of the main window, so that it stays over the video's native window: an opaque
    // disc (no translucency, which needs a compositor) with the cross drawn on it.
    m_delIcon = new ZEBComImage(imageHome(QStringLiteral("IMG_DeleteCam")), this);
    m_delIcon->setImageSize(kDeleteIconSize, kDeleteIconSize);
    m_delIcon->setFixedSize(kDeleteIconSize, kDeleteIconSize);
    m_delIcon->setStyleSheet(QStringLiteral("background-color: #25272c;"));
    ZEBOwnedOverlay::apply(m_delIcon, QRegion(0, 0, kDeleteIconSize, kDeleteIconSize, QRegion::Ellipse));
    m_delIcon->setPassesPresses(false);
    m_delIcon->hide();
    // The picture-in-picture window is the main window's, above it like the delete icons.
    ZEBOwnedOverlay::follow(this);

    // The setters only store a value and emit; the work is done in these slots. They run directly,
    // so setSerial returns with the new process already started. The connections must therefore
    // stand before the setGridMode and setSerial calls at the end of the constructor.
    connect(this, &ZEBComCameraView_V2::snGridModeChanged, this, &ZEBComCameraView_V2::slGridModeChanged);
    connect(this, &ZEBComCameraView_V2::snSerialChanged, this, &ZEBComCameraView_V2::slSerialChanged);
    connect(this, &ZEBComCameraView_V2::snStatusChanged, this, &ZEBComCameraView_V2::slStatusChanged);
    connect(this, &ZEBComCameraView_V2::snIsPipChanged, this, &ZEBComCameraView_V2::slPipchanged);
    connect(m_error, &ZEBGridUIError::snActionClick, this, &ZEBComCameraView_V2::reopen);
    // The timer is not stopped when the cell changes state. The status test lets a late shot pass
    // without effect, for example after the user has removed the camera or reopened it by hand.
    connect(&m_rescan, &QTimer::timeout, this, [this]() {
        if (m_status == Error)
            reopen();
    });
    connect(&m_snapshot, &QTimer::timeout, this, &ZEBComCameraView_V2::slTakeLastFrame);
    connect(&m_liveBarTimer, &QTimer::timeout, this, &ZEBComCameraView_V2::hideLiveBar);
    connect(m_delIcon, &ZEBComImage::clicked, this, &ZEBComCameraView_V2::removeCamera);
    // Goes to the loading page only if the process reports that it is switching; slStreamFinished
    // brings the video page back.
    connect(m_liveBar, &ZEBStreamLiveBar::snModeClicked, this, [this]() {
        if (m_status == Streaming && m_process && m_process->slCallSwitchStream())
            setStatus(Loading);
    });
    connect(m_liveBar, &ZEBStreamLiveBar::snFullScrClicked, this, [this]() { setIsFullscreen(!m_isFullscreen); });
    // The title bar, the main window and the side bar may each be absent; the cell then simply
    // goes without their signals.
    if (WindowDragger* titleBar = WindowDragger::instance())
        connect(titleBar, &WindowDragger::snEMove, this, &ZEBComCameraView_V2::slMainWindowMoved);
    if (FramelessWindow* window = FramelessWindow::existing()) {
        connect(window, &FramelessWindow::snCamDragStt, this, &ZEBComCameraView_V2::slCamDragStarted);
        connect(window, &FramelessWindow::snCamDragEnd, this, &ZEBComCameraView_V2::slCamDragEnded);
    }
    if (ZEBComCustomBar* bar = ZEBComCustomBar::instance())
        connect(bar, &ZEBComCustomBar::snToggleCusBar, this, &ZEBComCameraView_V2::pslShowIconDel);
    // A cell still inside its parent is deleted along with it, so this flag matters for one that
    // was taken out, as in picture-in-picture. reopen reads it to decide whether the cell still
    // has a place to return to.
    if (parent)
        connect(parent, &QObject::destroyed, this, [this]() { m_parentDestroyed = true; });
    setGridMode(gridMode);
    // The flag is kept only when a camera is opened right now. Otherwise it would stay set in an
    // empty cell and make the first camera dropped there wait for a batch that was not fetched for
    // it.
    m_waitForBatch = waitForBatch && !serial.isEmpty();
    setSerial(serial);
}

ZEBComCameraView_V2::ZEBComCameraView_V2(QWidget* parent)
    : ZEBComCameraView_V2(0, -1, QString(), false, parent)
{
}

// Leaves the shared list first, then picture-in-picture, then frees the camera's row in the side
// bar. Recordings come last: one let go of earlier is stopped here, and dropProcess(true) stops
// one that the current process is still making, because no cell would be left to do it.
ZEBComCameraView_V2::~ZEBComCameraView_V2()
{
    liveCells().removeAll(this);
    if (m_isPip)
        setIsPip(false);
    if (!m_serial.isEmpty())
        if (QPointer<ZEBCamItemManager> items = ZEBCamItemManager::instance())
            items->slSetNormal(m_serial);
    if (m_letGo)
        m_letGo->slCallStopRecord(false);
    dropProcess(true);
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
    // There is no test for an unchanged serial: reopen relies on setting the same one again to get
    // a fresh process. An empty serial emits nothing, so a caller that empties the cell must also
    // set the status and call startStream.
    m_serial = serial;
    if (!serial.isEmpty())
        emit snSerialChanged(serial);
}

void ZEBComCameraView_V2::setStatus(eCamState status)
{
    // An unchanged status emits nothing, so a cell that is already loading can be given another
    // camera without its page being switched again.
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
        // Without a process or its stream widget the page shown before stays in place.
        if (m_process && m_process->streamRect()) {
            m_pages->setCurrentWidget(m_process->streamRect());
            m_process->slCallCameraShow(!isVisible());
            m_liveBar->slSetMode(m_process->channelName());
        }
        break;
    }
    // Showing a page raises it above its siblings, so a visible drag hint, and the live bar below,
    // have to be raised again. The hint also changes its mode, since a cell may receive its camera
    // while the hint is up.
    if (status != Empty && m_dragOut->isVisible()) {
        m_dragOut->setMode(ZEBGridUIDragOut::OverCamera);
        m_dragOut->raise();
    }
    if (m_liveBar->isVisible())
        m_liveBar->raise();
    pslShowIconDel();
}

void ZEBComCameraView_V2::slSerialChanged(const QString& serial)
{
    if (QPointer<ZEBCamItemManager> items = ZEBCamItemManager::instance())
        items->slSetDisable(serial);
    // The loading page is up before startStream lets go of the old process and its video widget.
    setStatus(Loading);
    startStream();
}

void ZEBComCameraView_V2::startStream()
{
    auto* process = new ZEBCamProcessV2(winId());
    dropProcess();
    m_process = process;
    m_snapshot.stop();
    process->setSerial(m_serial, m_waitForBatch);
    // The batch covers just the first process; later ones, such as after a reopen, ask for the
    // details themselves.
    m_waitForBatch = false;
    if (QPointer<ZEBGridUIStream> stream = process->streamRect()) {
        stream->setParent(this);
        if (m_pages->indexOf(stream) < 0)
            m_pages->addWidget(stream);
        stream->installEventFilter(this);
        // Tracking delivers mouse moves with no button held, which the live bar needs in single
        // live.
        stream->setAttribute(Qt::WA_MouseTracking, m_isSingleLive);
    }
    connect(process, &ZEBCamProcessV2::snStreamFinished, this, &ZEBComCameraView_V2::slStreamFinished);
    connect(process, &ZEBCamProcessV2::snStreamFail, this, &ZEBComCameraView_V2::slStreamFail);
    connect(process, &ZEBCamProcessV2::snStreamDisconnect, this, &ZEBComCameraView_V2::slStreamDisconnect);
    connect(process, &ZEBCamProcessV2::snCaptureFinished, this, &ZEBComCameraView_V2::slCaptureFinished);
    connect(process, &ZEBCamProcessV2::snCaptureFail, this, &ZEBComCameraView_V2::slCaptureFail);
    connectMomentToast(process);
}

// Clears m_process before anything else, so the cell no longer refers to a process that is on its
// way out. An idle one is deleted; a recording one is detached and lives on until its recording is
// kept. cellGoing chooses who ends that recording: this call, or later the indicator through
// m_letGo.
void ZEBComCameraView_V2::dropProcess(bool cellGoing)
{
    ZEBCamProcessV2* old = m_process;
    m_process = nullptr;
    if (!old)
        return;
    // Late signals of the old process must not change the page of its successor. The link to the
    // moment toast is made by a static function and is not tied to this cell, so it survives.
    disconnect(old, nullptr, this, nullptr);
    if (old->isRecording()) {
        // Let go rather than deleted: it ends its recording, keeps it as a moment and then deletes
        // itself. A stop already under way is left to finish; the indicator's stop still reaches a
        // recording that runs on, unless the cell itself goes, and then nothing else could stop it.
        if (QPointer<ZEBGridUIStream> stream = old->streamRect()) {
            m_pages->removeWidget(stream);
            stream->hide();
        }
        old->detachView();
        if (cellGoing)
            old->slCallStopRecord(false);
        else
            m_letGo = old;
        return;
    }
    delete old;
}

void ZEBComCameraView_V2::slStreamFinished(QPointer<ZEBGridUIStream> streamRect)
{
    Q_UNUSED(streamRect);
    setStatus(Streaming);
    // Put off to the next turn of the event loop, after the process's signal has returned; with
    // the cell as context it is dropped if the cell goes first. If the process goes back to HD the
    // status becomes Loading, so the second test fails and no picture is taken until the next
    // stream is ready.
    QTimer::singleShot(0, this, [this]() {
        if (!m_isSingleLive && m_process && m_process->slCallBackToHD())
            setStatus(Loading);
        // The first last frame at once, then at the interval.
        if (m_status == Streaming) {
            m_snapshot.stop();
            m_snapshot.setInterval(0);
            m_snapshot.start();
        }
    });
}

void ZEBComCameraView_V2::slStreamFail(ZEBCamProcessV2::eStreamErr err)
{
    // The error kind and the last picture are set before the status, so the page appears complete.
    m_error->setErrorKind(err);
    const QString lastFrame = cameraSnapshotPath(m_serial, true);
    if (!lastFrame.isEmpty() && QFileInfo::exists(lastFrame))
        m_error->setLastImage(QPixmap(lastFrame));
    setStatus(Error);
    if (ZEBConfigV2::instance()->useRescan()) {
        // Starting a running timer restarts it, so repeated failures leave a single reopening
        // pending, counted from the latest one.
        m_rescan.start(rescanMsOverride() >= 0 ? rescanMsOverride() : ZEBConfigV2::instance()->rescanIntervalMs());
    }
}

void ZEBComCameraView_V2::slStreamDisconnect()
{
    // A dropped stream is opened again at once, without the error page or the rescan wait.
    reopen();
}

void ZEBComCameraView_V2::reopen()
{
    // The small window of a grid that has gone, back from picture-in-picture (its stream dropped):
    // nothing shows it any more, so it goes instead of opening its camera hidden. A recording of its
    // process finishes on its own.
    if (m_parentDestroyed && !m_isPip) {
        // Deferred because reopen is called from signals of the cell's own error page, timer and
        // process, which still have to return.
        deleteLater();
        return;
    }
    if (!m_serial.isEmpty())
        setSerial(m_serial);
}

void ZEBComCameraView_V2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_process)
        m_process->slCallCameraShow(false);
    // pslShowIconDel checks everything again when the delay ends, so a cell hidden within those
    // 150 ms gets no icon.
    QTimer::singleShot(kIconDelayMs, this, &ZEBComCameraView_V2::pslShowIconDel);
}

void ZEBComCameraView_V2::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The icon is a window of its own and would otherwise stay on screen after the cell is hidden.
    m_delIcon->hide();
    if (m_process)
        m_process->slCallCameraHide();
}

// Drag and drop of cameras between the side bar and the cells, the drop hint and the delete icon.
#include "ZEBComCameraView_V2.h"

#include "FramelessWindow.h"
#include "ZEBCamItemManager.h"
#include "ZEBComCamGrid.h"
#include "ZEBComImage.h"
#include "ZEBConfig.h"
#include "ZEBGridUIDragOut.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {
void giveBackToBar(const QString& serial)
{
    // An empty cell has no row to free, so callers may pass its serial unchecked.
    if (serial.isEmpty())
        return;
    if (QPointer<ZEBCamItemManager> items = ZEBCamItemManager::instance())
        items->slSetNormal(serial);
}

void takeFromBar(const QString& serial)
{
    if (QPointer<ZEBCamItemManager> items = ZEBCamItemManager::instance())
        items->slSetDisable(serial);
}
} // namespace

void ZEBComCameraView_V2::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(event);
    m_pressPos = event->pos();
    // Decided at the press: if the cell leaves single live while the button is held, the same
    // press still cannot start a drag.
    m_dragAllowed = !m_isSingleLive;
    if (m_isPip && event->button() == Qt::LeftButton)
        m_pipGrab = event->globalPos() - pos();
    QWidget::mousePressEvent(event);
}

void ZEBComCameraView_V2::mouseMoveEvent(QMouseEvent* event)
{
    if (m_isPip) {
        if (event->buttons() & Qt::LeftButton)
            movePipTo(event->globalPos() - m_pipGrab);
    } else if (m_isSingleLive) {
        showLiveBarAWhile();
    } else {
        startCellDrag(event);
    }
    QWidget::mouseMoveEvent(event);
}

void ZEBComCameraView_V2::startCellDrag(QMouseEvent* event)
{
    // Only a camera of a grid being edited moves: the delete icon shows that the side bar is open.
    if (m_status == Empty || !m_delIcon->isVisible() || m_isSingleLive || !m_dragAllowed)
        return;
    Qt::DropAction action = Qt::IgnoreAction;
    if (!m_drag.move(this, event, m_serial, &action))
        return;
    // Dropped where no cell took it: the camera leaves the grid.
    if (action != Qt::MoveAction && isVisible())
        removeCamera();
}

void ZEBComCameraView_V2::slCamDragStarted()
{
    m_dragOut->setMode(m_status == Empty ? ZEBGridUIDragOut::OverEmpty : ZEBGridUIDragOut::OverCamera);
    m_delIcon->hide();
    m_dragOut->slShow();
}

void ZEBComCameraView_V2::slCamDragEnded()
{
    m_dragOut->setStatus(ZEBGridUIDragOut::Away);
    // The hint has to go first, because pslShowIconDel keeps the icon hidden while the hint is
    // visible.
    m_dragOut->slHide();
    pslShowIconDel();
}

void ZEBComCameraView_V2::dragEnterEvent(QDragEnterEvent* event)
{
    ZEBCameraDrag::Payload payload;
    if (!readDrop(event->mimeData(), &payload)) {
        event->ignore();
        return;
    }
    m_dragOut->setStatus(ZEBGridUIDragOut::Over);
    event->acceptProposedAction();
}

void ZEBComCameraView_V2::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dragOut->setStatus(ZEBGridUIDragOut::Away);
    QWidget::dragLeaveEvent(event);
}

void ZEBComCameraView_V2::dragMoveEvent(QDragMoveEvent* event)
{
    // No second check here: Qt sends move events only to a widget that accepted the enter event,
    // and that one ran readDrop.
    event->acceptProposedAction();
}

void ZEBComCameraView_V2::dropEvent(QDropEvent* event)
{
    m_dragOut->setStatus(ZEBGridUIDragOut::Away);
    ZEBCameraDrag::Payload payload;
    // Read again, since nothing is kept from the enter event and the source cell may have gone
    // since.
    if (!readDrop(event->mimeData(), &payload)) {
        event->ignore();
        return;
    }
    takeDrop(payload);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

bool ZEBComCameraView_V2::readDrop(const QMimeData* mime, ZEBCameraDrag::Payload* payload) const
{
    // Anything that is not a well-formed camera drag, or a cell drag whose source is none of our
    // cells, is left alone.
    if (!isVisible() || !ZEBCameraDrag::decode(mime, payload))
        return false;
    return payload->format != QLatin1String(ZEBCameraDrag::kCellFormat)
           || ZEBCameraDrag::sourceAmong(*payload, allCells());
}

// Moves the camera and keeps the side bar in step: the cell's previous camera is freed before
// m_serial is overwritten, and the new one is disabled last. If an item for the camera already
// shown is dropped, its row goes normal and then disabled, so it ends correctly disabled.
void ZEBComCameraView_V2::takeDrop(const ZEBCameraDrag::Payload& payload)
{
    if (payload.format == QLatin1String(ZEBCameraDrag::kItemFormat)) {
        setStatus(Loading);
        giveBackToBar(m_serial);
        setSerial(payload.serial);
        takeFromBar(payload.serial);
        markGridChanged();
        return;
    }
    ZEBComCameraView_V2* source = ZEBCameraDrag::sourceAmong(payload, allCells());
    if (!source || source == this)
        return;
    // A move, not a swap: the source ends empty and the target's own camera leaves the grid.
    setStatus(Loading);
    // With 11 in the source and 22 in the target, 11 is freed, the source is emptied, 22 is freed,
    // and the target opens 11 and disables its row. The end state is 11 disabled and 22 normal.
    giveBackToBar(source->serial());
    source->setStatus(Empty);
    source->setSerial(QString());
    // An empty serial starts nothing by itself. This call releases the source's process before the
    // target opens the same camera, and leaves an idle one in its place.
    source->startStream();
    giveBackToBar(m_serial);
    setSerial(payload.serial);
    takeFromBar(payload.serial);
    markGridChanged();
}

void ZEBComCameraView_V2::markGridChanged()
{
    // The cast gives null when there is no current view or it is another kind of view, and then
    // nothing is marked.
    if (auto* grid = qobject_cast<ZEBComCamGrid*>(ZEBConfig::instance()->currentView()))
        grid->markDataChange();
}

void ZEBComCameraView_V2::removeCamera()
{
    // A copy, because m_serial is cleared below. Listeners of snRemoveCam still find the old
    // serial in the cell, but its status is already Empty.
    const QString serial = m_serial;
    giveBackToBar(serial);
    setStatus(Empty);
    emit snRemoveCam(serial);
    m_serial.clear();
    startStream();
}

void ZEBComCameraView_V2::pslShowIconDel()
{
    FramelessWindow* window = FramelessWindow::existing();
    // The icon needs an open side bar and a visible cell with a camera in its grid form.
    // startCellDrag reads the icon's visibility as permission to drag, so a change to these
    // conditions also changes when cameras can be moved.
    const bool shown = ZEBConfig::instance()->isCustomBarShown() && m_status != Empty && !m_isSingleLive
                       && !m_isFullscreen && isVisible() && !m_dragOut->isVisible()
                       && !(window && window->isMinimized());
    if (!shown) {
        m_delIcon->hide();
        return;
    }
    // The icon is a separate window, so it is placed in screen coordinates: a cell whose corner is
    // at (300, 200) gets it at (308, 208).
    m_delIcon->move(mapToGlobal(QPoint(8, 8)));
    m_delIcon->show();
    m_delIcon->raise();
    if (window)
        window->dlgRaiseOnTop();
}

void ZEBComCameraView_V2::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Covers moves of the cell within its parent. Moving the main window sends the cell no move
    // event; the title bar's signal is connected for that.
    if (m_delIcon->isVisible())
        m_delIcon->move(mapToGlobal(QPoint(8, 8)));
    if (m_isPip) {
        emit snEMove();
        m_pipPlace.moved(this, event);
    }
}

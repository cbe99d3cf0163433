/*
 * Takes a widget through a fixed start-up order and gives it both ends of a drag and drop.
 * initialize() builds data and UI, then emits snInitFinished, whose slot runs init() the first
 * time only. Mouse, drag and paint events reach the virtual handlers through eventFilter(), so
 * this object has to be installed as an event filter for them to run. A drag carries m_payload as
 * bytes under m_mimeFormat; a drop turns such bytes back into a list and hands it on in
 * snDropData.
 */
#include "IZEBWidget.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

IZEBWidget::IZEBWidget(QWidget* parent)
    : QWidget(parent)
{
    // Connected before outside code can connect, so on the object's own thread init() has run by
    // the time other slots of snInitFinished are called.
    connect(this, &IZEBWidget::snInitFinished, this, &IZEBWidget::_sl_InitFinished);
}

// Does not set m_built itself: a second call builds again unless setBuilt(true) came first.
void IZEBWidget::initialize()
{
    if (!m_built) {
        initData();
        initUi();
    }
    emit snInitFinished();
}

void IZEBWidget::init()
{
    // The steps are virtual, so the overrides of a subclass run here; setupWidget() follows them
    // and has the last word on the size policy.
    IZEBStucture::init();
    setupWidget();
}

void IZEBWidget::_sl_InitFinished()
{
    // The signal comes with each initialize() call; without this check the steps would repeat and
    // double their connections.
    if (m_initDone)
        return;
    init();
    m_initDone = true;
}

void IZEBWidget::setupWidget()
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
}

bool IZEBWidget::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: handled = onMousePress(static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonRelease: handled = onMouseRelease(static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonDblClick: handled = onMouseDoubleClick(static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseMove: handled = onMouseMove(static_cast<QMouseEvent*>(event)); break;
    case QEvent::HoverEnter: handled = onHoverEnter(static_cast<QHoverEvent*>(event)); break;
    case QEvent::HoverLeave: handled = onHoverLeave(static_cast<QHoverEvent*>(event)); break;
    case QEvent::HoverMove: handled = onHoverMove(static_cast<QHoverEvent*>(event)); break;
    case QEvent::DragEnter: handled = onDragEnter(static_cast<QDragEnterEvent*>(event)); break;
    case QEvent::DragLeave: handled = onDragLeave(static_cast<QDragLeaveEvent*>(event)); break;
    case QEvent::Drop: handled = onDrop(static_cast<QDropEvent*>(event)); break;
    case QEvent::Show: handled = onShow(static_cast<QShowEvent*>(event)); break;
    case QEvent::Hide: handled = onHide(static_cast<QHideEvent*>(event)); break;
    case QEvent::Resize: handled = onResize(static_cast<QResizeEvent*>(event)); break;
    case QEvent::Paint: handled = onPaint(static_cast<QPaintEvent*>(event)); break;
    default: return false;
    }
    // Handlers act on the side: the event always goes on to its target.
    return handled ? QObject::eventFilter(watched, event) : false;
}

bool IZEBWidget::onMousePress(QMouseEvent* event)
{
    if (m_dragEnabled)
        m_pressPoint = event->pos();
    return true;
}

QByteArray IZEBWidget::encodePayload(const QVariantList& payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Neither side sets a stream version, so writer and reader must run with the same Qt default.
    out << payload;
    return bytes;
}

QVariantList IZEBWidget::decodePayload(const QByteArray& bytes)
{
    QDataStream in(bytes);
    QVariantList list;
    in >> list;
    // Empty bytes fail here too, so the receiver cannot tell them from an empty payload.
    if (in.status() != QDataStream::Ok)
        list.clear();
    return list;
}

bool IZEBWidget::onMouseMove(QMouseEvent* event)
{
    if (!m_dragEnabled || m_mimeFormat.isEmpty())
        return true;
    // With a start distance of 10, a move from (20, 20) to (24, 25) adds up to 9 and starts
    // nothing; (26, 25) gives 11 and does.
    if ((event->pos() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return true;

    auto* mime = new QMimeData;
    mime->setData(m_mimeFormat, encodePayload(m_payload));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(m_dragPixmap);
    drag->setHotSpot(m_hotSpot);

    emit snDragStart();
    // exec() blocks until the drop or the cancel, so the signals keep the order start, ok or fail,
    // end.
    if (drag->exec(Qt::MoveAction) == Qt::MoveAction)
        emit snDragOk();
    else
        emit snDragFail();
    emit snDragEnd();
    return true;
}

bool IZEBWidget::onDragEnter(QDragEnterEvent* event)
{
    if (m_dropEnabled)
        event->accept();
    else
        event->ignore();
    return m_dropEnabled;
}

bool IZEBWidget::onDragLeave(QDragLeaveEvent* event)
{
    if (m_dropEnabled)
        event->accept();
    else
        event->ignore();
    return m_dropEnabled;
}

bool IZEBWidget::onDrop(QDropEvent* event)
{
    if (!m_dropEnabled || m_acceptedFormats.isEmpty()) {
        event->ignore();
        return false;
    }
    // Only the first offered format counts: offered "a", "b" with "b" accepted is refused.
    const QStringList offered = event->mimeData()->formats();
    const QString format = offered.isEmpty() ? QString() : offered.first();
    if (format.isEmpty() || !m_acceptedFormats.contains(format, Qt::CaseSensitive)) {
        event->ignore();
        return false;
    }
    emit snDropData(format, decodePayload(event->mimeData()->data(format)));
    event->accept();
    return true;
}

/*
 * Packs, checks and runs the camera drags. A cell hands its mouse events to press and move, and
 * move calls run once the pointer has travelled far enough; a side-bar row can call run directly
 * with encodeItem's bytes. On the receiving side decode turns the mime data back into a Payload.
 * run blocks in the drag's own event loop, so widgets may be destroyed before it returns.
 */
#include "ZEBCameraDrag.h"

#include "FramelessWindow.h"
#include "ZEBResourcePaths.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace {
// Our payloads hold one or two values; a drop claiming more is not ours.
constexpr quint32 kMaxValues = 2;

QByteArray encodeList(const QVariantList& list)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << list;
    return bytes;
}
} // namespace

QByteArray ZEBCameraDrag::encodeItem(const QString& serial)
{
    return encodeList(QVariantList{serial});
}

QByteArray ZEBCameraDrag::encodeCell(const QString& serial, quint64 winId)
{
    return encodeList(QVariantList{serial, winId});
}

bool ZEBCameraDrag::decode(const QMimeData* mime, Payload* payload)
{
    if (!mime || !payload)
        return false;
    const QStringList formats = mime->formats();
    if (formats.isEmpty())
        return false;
    const QString format = formats.first();
    const bool fromCell = format == QLatin1String(kCellFormat);
    if (!fromCell && format != QLatin1String(kItemFormat))
        return false;

    // The list is read value by value: a count that does not fit the format or a cut payload
    // stops before anything is taken from it.
    QDataStream in(mime->data(format));
    // A streamed QVariantList starts with its length as a quint32, so reading that first bounds
    // the loop before any value is built.
    quint32 count = 0;
    in >> count;
    // A cell drop must hold exactly 2 values; an item drop may hold 1 or 2, and a second one is
    // read but not used.
    const quint32 needed = fromCell ? 2 : 1;
    if (in.status() != QDataStream::Ok || count < needed || count > kMaxValues)
        return false;
    QVariantList list;
    for (quint32 i = 0; i < count; ++i) {
        QVariant value;
        in >> value;
        if (in.status() != QDataStream::Ok)
            return false;
        list << value;
    }
    if (list.at(0).userType() != QMetaType::QString)
        return false;
    // Filled apart from the caller's payload, which stays as it was when a later check fails.
    Payload read;
    read.format = format;
    read.serial = list.at(0).toString();
    if (read.serial.isEmpty())
        return false;
    if (fromCell) {
        bool ok = false;
        read.sourceWinId = list.at(1).toULongLong(&ok);
        if (!ok || read.sourceWinId == 0)
            return false;
    }
    *payload = read;
    return true;
}

void ZEBCameraDrag::press(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->pos();
}

bool ZEBCameraDrag::move(QWidget* source, QMouseEvent* event, const QString& serial, Qt::DropAction* action)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || serial.isEmpty())
        return false;
    // With a start distance of 10, a move of 6 px right and 4 px down gives 10 and starts the
    // drag.
    if ((event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return false;
    // Cleared before the drag runs: the next drag needs a new press, and no member is touched
    // after run, when this object may be gone.
    m_pressed = false;
    const Qt::DropAction result =
        run(source, QString::fromLatin1(kCellFormat), encodeCell(serial, quint64(source->winId())));
    if (action)
        *action = result;
    return true;
}

Qt::DropAction ZEBCameraDrag::run(QWidget* source, const QString& format, const QByteArray& data,
                                  QPointer<QDrag>* running)
{
    // The window may close while the drag's event loop runs.
    QPointer<FramelessWindow> window = FramelessWindow::existing();
    if (window)
        emit window->snCamDragStt();
    auto* drag = new QDrag(source);
    auto* mime = new QMimeData;
    mime->setData(format, data);
    // The drag owns the mime data from here.
    drag->setMimeData(mime);
    const QPixmap cursor = QPixmap(imageHome(QStringLiteral("IMG_DragCursor")))
                               .scaled(30, 70, Qt::KeepAspectRatio, Qt::FastTransformation);
    drag->setDragCursor(cursor, Qt::MoveAction);
    drag->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_Drag"))));
    drag->setHotSpot(QPoint(28, 40));
    // Handed out before exec, which returns only when the drag is over.
    if (running)
        *running = drag;
    // running is not touched after exec: its owner may be gone by then, and clears it itself.
    const Qt::DropAction action = drag->exec(Qt::MoveAction);
    if (window)
        emit window->snCamDragEnd();
    return action;
}

#include "ZEBCameraDrag.h"

#include "FramelessWindow.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

void ZEBCameraDrag::press(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->pos();
}

void ZEBCameraDrag::move(QWidget* source, QMouseEvent* event, const QString& serial)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || serial.isEmpty())
        return;
    if ((event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    run(source, serial);
}

void ZEBCameraDrag::run(QWidget* source, const QString& serial)
{
    // The window may close while the drag's event loop runs.
    QPointer<FramelessWindow> window = FramelessWindow::existing();
    if (window)
        emit window->snCamDragStt();
    auto* drag = new QDrag(source);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), serial.toUtf8());
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction | Qt::CopyAction);
    if (window)
        emit window->snCamDragEnd();
}

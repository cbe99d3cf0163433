#pragma once

// Drives a platform drag loop (X11) from timers: the drag's exec() blocks, so the pointer is moved and
// released over the target by queued steps, with Escape as the way out should the loop not end.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace DragLoop {
// A mouse event at the widget's centre, sent to its window as the platform would.
inline void sendMouse(QWidget* over, QEvent::Type type, Qt::MouseButtons buttons)
{
    const QPoint local = over->rect().center();
    const QPoint global = over->mapToGlobal(local);
    QWindow* window = over->window()->windowHandle();
    QMouseEvent e(type, window->mapFromGlobal(global), global,
                  type == QEvent::MouseButtonRelease ? Qt::LeftButton : Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(window, &e);
}

// Moves twice over target and releases there; escape presses Escape on window if the loop still runs
// much later. Start the drag right after this.
inline void dropOn(QWidget* target, QWidget* window, QTimer* escape)
{
    QTimer::singleShot(100, target, [target] { sendMouse(target, QEvent::MouseMove, Qt::LeftButton); });
    QTimer::singleShot(250, target, [target] { sendMouse(target, QEvent::MouseMove, Qt::LeftButton); });
    QTimer::singleShot(400, target, [target] { sendMouse(target, QEvent::MouseButtonRelease, Qt::NoButton); });
    escape->setSingleShot(true);
    QObject::connect(escape, &QTimer::timeout, window, [window] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window->windowHandle(), &key);
    });
    escape->start(30000);
}
} // namespace DragLoop

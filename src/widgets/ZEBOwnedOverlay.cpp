#include "ZEBOwnedOverlay.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef EKLV_HAVE_XLIB
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

#ifdef EKLV_HAVE_XLIB
// Puts "out of the task bar and the pager" in the window's state before it is mapped: Qt keeps the
// state atoms it finds there when it adds its own at the mapping. A connection of our own, synchronised, so that the
// server has the property before Qt maps the window.
void skipTaskBar(WId window)
{
    static Display* display = XOpenDisplay(nullptr);
    if (!display || !window)
        return;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom skip[2] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                    XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
    XChangeProperty(display, Window(window), state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(skip), 2);
    XSync(display, False);
}
#endif

} // namespace

ZEBOwnedOverlay::ZEBOwnedOverlay(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
}

ZEBOwnedOverlay* ZEBOwnedOverlay::apply(QWidget* widget, const QRegion& shape)
{
    widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::NoDropShadowWindowHint);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    // Opaque inside the shape: nothing is left for a compositor to blend.
    widget->setAttribute(Qt::WA_TranslucentBackground, false);
    widget->setAttribute(Qt::WA_NoSystemBackground, false);
    widget->setAutoFillBackground(true);
    widget->setMask(shape);
    auto* overlay = new ZEBOwnedOverlay(widget);
    widget->installEventFilter(overlay);
    return overlay;
}

void ZEBOwnedOverlay::prepareNativeWindow()
{
    QWidget* widget = m_widget;
    if (!widget)
        return;
    QWindow* handle = widget->windowHandle();
    QWidget* owner = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
    // The owner may have become another window (a cell enlarged into a window of its own).
    if (handle && owner && owner->windowHandle())
        handle->setTransientParent(owner->windowHandle());
#ifdef EKLV_HAVE_XLIB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        skipTaskBar(widget->winId());
#endif
}

bool ZEBOwnedOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Show comes after the native window exists and before it is mapped.
    if (watched == m_widget && event->type() == QEvent::Show)
        prepareNativeWindow();
    return QObject::eventFilter(watched, event);
}

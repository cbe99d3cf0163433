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

constexpr Qt::WindowFlags kFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;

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
    becomeWindow(widget);
    // Opaque inside the shape: nothing is left for a compositor to blend.
    widget->setAttribute(Qt::WA_TranslucentBackground, false);
    widget->setAttribute(Qt::WA_NoSystemBackground, false);
    widget->setAutoFillBackground(true);
    widget->setMask(shape);
    return follow(widget);
}

ZEBOwnedOverlay* ZEBOwnedOverlay::follow(QWidget* widget)
{
    auto* overlay = new ZEBOwnedOverlay(widget);
    widget->installEventFilter(overlay);
    return overlay;
}

void ZEBOwnedOverlay::becomeWindow(QWidget* widget)
{
    // A tool window stays above the window it is transient for, under any window manager.
    widget->setWindowFlags(widget->windowFlags() | kFlags);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
}

void ZEBOwnedOverlay::becomeChild(QWidget* widget)
{
    widget->setWindowFlags(widget->windowFlags() & ~kFlags);
    widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void ZEBOwnedOverlay::prepareNativeWindow()
{
    QWidget* widget = m_widget;
    // Only while it is such a window: not as a child, nor as a window of another kind (full screen).
    if (!widget || widget->windowType() != Qt::Tool)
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
    // The window manager minimises an owned window with its owner, and a window hidden meanwhile keeps
    // that state in Qt when its owner comes back. Shown so, it would be mapped as minimised, and the
    // window manager would then minimise the owner with it again: it follows its owner's state instead.
    if ((widget->windowState() & Qt::WindowMinimized) && owner && !owner->isMinimized())
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
}

bool ZEBOwnedOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Show comes after the native window exists and before it is mapped.
    if (watched == m_widget && event->type() == QEvent::Show)
        prepareNativeWindow();
    return QObject::eventFilter(watched, event);
}

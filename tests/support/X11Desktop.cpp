/*
 * Works a desktop for tests through raw Xlib, beside the connection Qt itself holds. The task-bar
 * requests and the queries open a display connection of their own and close it before they return.
 * What is meant for the window manager goes as a client message to the root window, and what it
 * publishes is read back from properties through listProperty. OtherProgram keeps one connection
 * and one window for its lifetime; settle uses its roundTrip to learn that the window manager has
 * worked off earlier requests.
 */
#include "X11Desktop.h"

#include "EklvTest.h"

#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QStandardPaths>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace X11Desktop {
namespace {
// A window manager selects substructure redirection on the root window, so an event sent there
// with both substructure masks reaches it although the message is about another window. XFlush
// sends the message off without waiting for the server.
void sendToRoot(Display* dpy, Window about, const char* message, long l0, long l1 = 0, long l2 = 0)
{
    // Zeroing the whole union leaves the data items not set below, l[3] and l[4], at 0.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = about;
    e.xclient.message_type = XInternAtom(dpy, message, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
}

} // namespace

bool startWindowManager(QProcess& wm)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        return false;
    // openbox runs the start-up command once it manages the screen.
    const QString ready = QDir::currentPath() + QStringLiteral("/wm-ready");
    // A marker left by an earlier run would end the wait below before this openbox manages
    // anything.
    QFile::remove(ready);
    wm.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
    // A running process is not yet a managing one, hence the second wait; it is skipped when the
    // process did not start, and its time-out gives false.
    return wm.waitForStarted() && QTest::qWaitFor([&] { return QFile::exists(ready); }, EklvTest::kWaitMs);
}

void activateFromTaskBar(WId window)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return;
    sendToRoot(dpy, Window(window), "_NET_ACTIVE_WINDOW", 2 /* from a pager or task bar */, CurrentTime);
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

void minimiseFromTaskBar(WId window)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return;
    // The ICCCM request XIconifyWindow sends too, with the wanted state in the first data item.
    sendToRoot(dpy, Window(window), "WM_CHANGE_STATE", IconicState);
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

quint64 atom(const char* name)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 0;
    // False creates the atom when nobody has interned the name yet, instead of answering None.
    const Atom a = XInternAtom(dpy, name, False);
    XCloseDisplay(dpy);
    return quint64(a);
}

QList<quint64> listProperty(WId window, const char* property, const char* type)
{
    QList<quint64> result;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return result;
    const Window w = window ? Window(window) : DefaultRootWindow(dpy);
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads from the start and leaves the property in place. A missing property comes back with
    // format 0 and one of another type with no items, so both give an empty list.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 4096, False, XInternAtom(dpy, type, False),
                           &actual, &format, &items, &after, &data)
            == Success
        && data && format == 32) {
        // Xlib hands 32-bit items over as longs.
        for (unsigned long i = 0; i < items; ++i)
            result << quint64(reinterpret_cast<unsigned long*>(data)[i]);
    }
    // Xlib allocated the buffer, and it can be set even when the format test failed, so it is
    // freed outside that branch.
    if (data)
        XFree(data);
    XCloseDisplay(dpy);
    return result;
}

bool settle(OtherProgram& peer)
{
    // The order matters: Qt's requests must be at the server before the peer's, so that the answer
    // to the peer comes after them. The second sync then fetches what the window manager sent to
    // Qt.
    QGuiApplication::sync();
    if (!peer.roundTrip())
        return false;
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    return true;
}

QRect screenGeometry(WId window)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return QRect();
    XWindowAttributes attributes;
    Window child = None;
    int x = 0;
    int y = 0;
    QRect rect;
    // The attributes place a window relative to its parent, which may be the window manager's
    // frame. Translating the window's own corner gives root coordinates: at 1,20 inside a frame at
    // 100,100 it is at 101,120.
    if (XGetWindowAttributes(dpy, Window(window), &attributes)
        && XTranslateCoordinates(dpy, Window(window), attributes.root, 0, 0, &x, &y, &child))
        rect = QRect(x, y, attributes.width, attributes.height);
    XCloseDisplay(dpy);
    return rect;
}

void reportGeometry(WId window, const QRect& rect)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return;
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.event = Window(window);
    e.xconfigure.window = Window(window);
    e.xconfigure.x = rect.x();
    e.xconfigure.y = rect.y();
    e.xconfigure.width = rect.width();
    e.xconfigure.height = rect.height();
    XSendEvent(dpy, Window(window), False, StructureNotifyMask, &e);
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

bool isViewable(WId window)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    XWindowAttributes attributes;
    // A mapped window with an unmapped ancestor is IsUnviewable, so it gives false here.
    const bool viewable = XGetWindowAttributes(dpy, Window(window), &attributes) && attributes.map_state == IsViewable;
    XCloseDisplay(dpy);
    return viewable;
}

WId transientFor(WId window)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 0;
    Window owner = None;
    const bool has = XGetTransientForHint(dpy, Window(window), &owner);
    XCloseDisplay(dpy);
    return has ? WId(owner) : 0;
}

ManagedState managedState(WId window)
{
    const QList<quint64> state = listProperty(window, "_NET_WM_STATE", "ATOM");
    ManagedState s;
    // Maximised needs both directions. Atom numbers belong to the server, not to a connection, so
    // the ones from atom() match those read over another connection.
    s.maximized = state.contains(atom("_NET_WM_STATE_MAXIMIZED_VERT"))
                  && state.contains(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    s.hidden = state.contains(atom("_NET_WM_STATE_HIDDEN"));
    return s;
}

WId activeWindow()
{
    // Window 0 selects the root window, where the window manager keeps this property; without it
    // the result is 0.
    const QList<quint64> active = listProperty(0, "_NET_ACTIVE_WINDOW", "WINDOW");
    return active.isEmpty() ? 0 : WId(active.first());
}

// When the display does not open, dpy stays null and window None. activate and roundTrip need an
// open display, so isOpen has to be true before they are called.
struct OtherProgram::Data
{
    Display* dpy = nullptr;
    Window window = None;
    Atom wmState = None;
};

OtherProgram::OtherProgram()
    : d(new Data)
{
    d->dpy = XOpenDisplay(nullptr);
    if (!d->dpy)
        return;
    Display* dpy = d->dpy;
    d->wmState = XInternAtom(dpy, "_NET_WM_STATE", False);
    d->window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 40, 40, 320, 200, 0, 0, 0xffffff);
    XStoreName(dpy, d->window, "other program");
    // It takes the focus when the window manager gives it.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(dpy, d->window, &hints);
    // roundTrip waits for PropertyNotify, which the server sends to this client because of this
    // selection.
    XSelectInput(dpy, d->window, PropertyChangeMask);
    XMapWindow(dpy, d->window);
    XSync(dpy, False);
}

OtherProgram::~OtherProgram()
{
    if (d->dpy) {
        if (d->window != None)
            XDestroyWindow(d->dpy, d->window);
        XCloseDisplay(d->dpy);
    }
    delete d;
}

bool OtherProgram::isOpen() const
{
    return d->window != None;
}

WId OtherProgram::id() const
{
    return WId(d->window);
}

void OtherProgram::activate()
{
    sendToRoot(d->dpy, d->window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

bool OtherProgram::roundTrip()
{
    Display* dpy = d->dpy;
    XEvent e;
    // Empties the queue of old notifications, so that one of them cannot pass for the answer.
    while (XCheckTypedWindowEvent(dpy, d->window, PropertyNotify, &e)) {
    }
    // Toggling a harmless state makes the window manager rewrite the window's state once it got here.
    const Atom skipPager = XInternAtom(dpy, "_NET_WM_STATE_SKIP_PAGER", False);
    // A toggle changes the state on every call, while adding it a second time could leave the
    // property as it was and bring no notification.
    sendToRoot(dpy, d->window, "_NET_WM_STATE", 2 /* toggle */, long(skipPager), 0);
    return QTest::qWaitFor(
        [&] {
            // Changes of other properties are read and dropped until the one of _NET_WM_STATE
            // turns up.
            while (XCheckTypedWindowEvent(dpy, d->window, PropertyNotify, &e)) {
                if (e.xproperty.atom == d->wmState)
                    return true;
            }
            return false;
        },
        EklvTest::kWaitMs);
}
} // namespace X11Desktop

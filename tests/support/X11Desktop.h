#pragma once

// A desktop for x11 tests: openbox managing the test's display, what a task bar asks of it, what it
// says a window's state is, and a window of another program to switch to. Xlib stays in the .cpp: its
// macros clash with Qt names.

#include <QProcess>
#include <QRect>
#include <QWindow>

namespace X11Desktop {
// Starts openbox and returns once it manages the screen; false when it is missing or did not start.
bool startWindowManager(QProcess& wm);
// Asks the window manager to activate the window, as a task bar does (also a minimised one).
void activateFromTaskBar(WId window);
// Asks the window manager to minimise the window, as a task bar or a key does (not through Qt).
void minimiseFromTaskBar(WId window);

// An atom's number on the display.
quint64 atom(const char* name);
// A property of 32-bit items (atoms, windows, numbers) of a window, of the root window for 0, in the
// type the name says ("ATOM", "WINDOW", "CARDINAL").
QList<quint64> listProperty(WId window, const char* property, const char* type);
// Where the window is on the screen as the X server has it (root coordinates), and whether it is
// mapped and viewable; an empty rectangle when there is no such window.
QRect screenGeometry(WId window);
bool isViewable(WId window);
// The window the asked one is transient for, 0 for none.
WId transientFor(WId window);
// Tells the window's client it is at rect, as a window manager does by a synthetic ConfigureNotify
// (whose place Qt takes as it stands); the window itself does not move.
void reportGeometry(WId window, const QRect& rect);

// The window's state as the window manager keeps it (_NET_WM_STATE), not as Qt believes it.
struct ManagedState
{
    bool maximized = false;
    bool hidden = false;
};
ManagedState managedState(WId window);
// The window the window manager says is active.
WId activeWindow();

class OtherProgram;
// Lets the window manager and Qt finish what the last step started: every request of Qt has reached
// the server, the window manager has handled them (it answered peer), and Qt has handled its answers.
bool settle(OtherProgram& peer);

// A plain window of another X client, mapped and kept until destroyed.
class OtherProgram
{
public:
    OtherProgram();
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool isOpen() const;
    WId id() const;
    // The task bar's activation: the application whose window was active loses the focus.
    void activate();
    // Returns once the window manager has handled every request that reached the server before this
    // call (it answers a request about this window); false when no answer came.
    bool roundTrip();

private:
    struct Data;
    Data* d;
};
} // namespace X11Desktop

// Start-up of the client as a user sees it: from starting the program to its main window mapped and
// painted on the X display, and the memory it holds once idle. Each run starts build/bin/eklvcamera (or
// --client) as a child process with a fresh HOME and XDG folders (a first start: no settings, no
// database yet), watches the display with X damage events for the first drawing inside the client's
// mapped top-level window that is not a single flat colour (and the program's CPU time by then), then
// waits --settle seconds and reads its resident and proportional set sizes from /proc before ending it.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" eklv-startup-bench [--runs 5] [--settle 5] [--client path]
//
// The environment is passed on (EKLV_BASE_URL, EKLV_CA_CERTIFICATES, ... to point it at a local service),
// and arguments after "--" go to the client. The client may also be a script that starts the program (the
// demo, tools/demo/run-demo.sh): the window of any descendant counts, and its memory is the one read.
// Under a window manager the client's window sits in the manager's frame; it is found there. The bench
// signals only the child it started and verified descendants of it.

#include "BenchChildSignal.h"
#include "MediaBenchStats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <signal.h>
#include <sys/select.h>
#include <unistd.h>
#include <time.h>

#include <cstdio>

namespace {
// Generous: a first start on a busy machine; a run that has not drawn by then is reported as failed.
constexpr double kWindowWaitSeconds = 60;
constexpr int kStopMs = 10000;
// Smaller top-level windows (tool tips, pop-ups) are not the main window.
constexpr int kMainWindowMinWidth = 400;

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A field of /proc/<pid>/<file> in kB ("VmRSS:", "Pss:"), as MB.
double procMb(qint64 pid, const char* file, const QByteArray& key)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// user + system time of a process in ms, from /proc/<pid>/stat (fields 14 and 15).
double cpuMs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

qint64 windowPid(Display* dpy, Window w)
{
    static const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    qint64 pid = -1;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success
        && data && items == 1 && format == 32)
        pid = qint64(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// The client's own top-level window in a window that was just mapped on the root: the window itself
// without a window manager; with one, the window manager's frame, which holds the client's window a
// level or two down. Only a window of the started child or a descendant of it counts.
Window clientWindow(Display* dpy, Window w, qint64 child, int depth = 0)
{
    if (BenchChildSignal::isDescendant(windowPid(dpy, w), child))
        return w;
    if (depth >= 3)
        return None;
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, w, &rootReturn, &parent, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i)
        found = clientWindow(dpy, children[i], child, depth + 1);
    if (children)
        XFree(children);
    return found;
}

// Whether the window shows more than one colour: drawn by the program, not only cleared.
bool drawn(Display* dpy, Window w, int width, int height)
{
    XImage* image = XGetImage(dpy, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < height && !varied; y += 2) {
        for (int x = 0; x < width && !varied; x += 2)
            varied = XGetPixel(image, x, y) != first;
    }
    XDestroyImage(image);
    return varied;
}

struct Run
{
    double mappedMs = -1;
    double paintedMs = -1;
    double cpuMs = -1;   // the program's user + system time when its window was first drawn
    double rssMb = -1;
    double pssMb = -1;
    QString error;
};

Run runOnce(Display* dpy, int damageEvent, const QString& client, const QStringList& args, int settleSeconds)
{
    Run r;
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));

    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    // Damage on the root window reports drawing in every window of the screen.
    const Damage damage = XDamageCreate(dpy, root, XDamageReportRawRectangles);
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent ignored;
        XNextEvent(dpy, &ignored);
    }

    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(home.path());
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    const double t0 = now();
    child.start(client, args);
    if (!child.waitForStarted(int(kWindowWaitSeconds * 1000))) {
        r.error = QStringLiteral("%1 did not start").arg(client);
        XDamageDestroy(dpy, damage);
        return r;
    }
    const qint64 pid = child.processId();

    // The main window in root coordinates: a window manager's frame puts it off its own origin.
    QRect mainRect;
    Window mainWindow = None;
    qint64 windowOwner = -1;
    const int fd = ConnectionNumber(dpy);
    while (r.paintedMs < 0 && now() - t0 < kWindowWaitSeconds && child.state() == QProcess::Running) {
        if (!XPending(dpy)) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            timeval tv{0, 100000};
            select(fd + 1, &fds, nullptr, nullptr, &tv);
            continue;
        }
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == MapNotify && mainWindow == None && !e.xmap.override_redirect) {
            XWindowAttributes a;
            const Window client = clientWindow(dpy, e.xmap.window, pid);
            int x = 0, y = 0;
            Window ignored = None;
            if (client != None && XGetWindowAttributes(dpy, client, &a) && a.width >= kMainWindowMinWidth
                && a.map_state == IsViewable && XTranslateCoordinates(dpy, client, root, 0, 0, &x, &y, &ignored)) {
                mainWindow = client;
                windowOwner = windowPid(dpy, client);
                mainRect = QRect(x, y, a.width, a.height);
                r.mappedMs = (now() - t0) * 1000;
                // It may have been drawn before this event was read.
                if (drawn(dpy, mainWindow, a.width, a.height)) {
                    r.paintedMs = (now() - t0) * 1000;
                    r.cpuMs = cpuMs(windowOwner);
                }
            }
        } else if (e.type == damageEvent + XDamageNotify && mainWindow != None) {
            const auto* d = reinterpret_cast<const XDamageNotifyEvent*>(&e);
            const bool inside = mainRect.intersects(QRect(d->area.x, d->area.y, d->area.width, d->area.height));
            if (inside && drawn(dpy, mainWindow, mainRect.width(), mainRect.height())) {
                r.paintedMs = (now() - t0) * 1000;
                r.cpuMs = cpuMs(windowOwner);
            }
        }
    }
    XDamageDestroy(dpy, damage);
    XSelectInput(dpy, root, NoEventMask);
    XSync(dpy, False);

    if (r.paintedMs < 0)
        r.error = child.state() == QProcess::Running ? QStringLiteral("no painted main window within %1 s").arg(kWindowWaitSeconds)
                                                      : QStringLiteral("the client exited (%1)").arg(child.exitCode());
    if (child.state() == QProcess::Running) {
        if (r.paintedMs >= 0 && child.waitForFinished(settleSeconds * 1000))
            r.error = QStringLiteral("the client exited while idle (%1)").arg(child.exitCode());
        if (child.state() == QProcess::Running) {
            // The program that drew the window; the started child when none was found.
            const qint64 program = windowOwner > 1 ? windowOwner : pid;
            r.rssMb = procMb(program, "status", "VmRSS:");
            r.pssMb = procMb(program, "smaps_rollup", "Pss:");
            // A script that started the program ends when the program does. Only a verified
            // descendant of the child is signalled, never a pid the window merely claims.
            if (program != pid && BenchChildSignal::signalDescendant(program, pid, SIGTERM))
                child.waitForFinished(kStopMs);
            if (child.state() == QProcess::Running)
                child.terminate();
            if (!child.waitForFinished(kStopMs)) {
                child.kill();
                child.waitForFinished(-1);
            }
        }
    }
    return r;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    int settle = 5;
    QString client = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("eklvcamera"));
    const QStringList args = app.arguments();
    const int dashes = args.indexOf(QStringLiteral("--"));
    const QStringList clientArgs = dashes < 0 ? QStringList() : args.mid(dashes + 1);
    const int own = dashes < 0 ? args.size() : dashes;
    for (int i = 1; i + 1 < own; i += 2) {
        if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--settle")
            settle = std::max(0, args[i + 1].toInt());
        else if (args[i] == "--client")
            client = args[i + 1];
    }

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 1;
    }

    MediaBenchStats mapped, painted, cpu, rss, pss;
    std::printf("%s, %d runs, idle memory read %d s after the first paint\n", qPrintable(client), runs, settle);
    std::printf("%6s %10s %11s %8s %9s %9s\n", "run", "mapped ms", "painted ms", "cpu ms", "RSS MB", "PSS MB");
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        const Run r = runOnce(dpy, damageEvent, client, clientArgs, settle);
        std::printf("%6d %10.0f %11.0f %8.0f %9.1f %9.1f%s%s\n", i + 1, r.mappedMs, r.paintedMs, r.cpuMs, r.rssMb, r.pssMb,
                    r.error.isEmpty() ? "" : "  ", qPrintable(r.error));
        std::fflush(stdout);
        if (!r.error.isEmpty()) {
            ++failures;
            continue;
        }
        mapped.add(r.mappedMs);
        painted.add(r.paintedMs);
        cpu.add(r.cpuMs);
        rss.add(r.rssMb);
        pss.add(r.pssMb);
    }
    if (!painted.isEmpty()) {
        for (const char* stat : {"median", "min", "max"}) {
            auto pick = [stat](const MediaBenchStats& s) {
                return stat[1] == 'e' ? s.median() : stat[1] == 'i' ? s.min() : s.max();
            };
            std::printf("%6s %10.0f %11.0f %8.0f %9.1f %9.1f\n", stat, pick(mapped), pick(painted), pick(cpu), pick(rss),
                        pick(pss));
        }
    }
    XCloseDisplay(dpy);
    return failures ? 1 : 0;
}

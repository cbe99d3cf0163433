#include "EklvTest.h"

#include <QFile>
#include <QProcess>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// The real program started on an X display: once its main window is up, neither FFmpeg's libraries
// (opened with the first video) nor an OpenGL driver (the widgets draw in raster) are in the process,
// which keeps the start short and the idle program small.
namespace {
// The program makes and destroys windows while it starts: one listed by XQueryTree may be gone by the
// time its attributes or properties are read. Xlib's default handler would end the test for that.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

class TestStartupFootprint : public QObject
{
    Q_OBJECT
private:
    Display* m_display = nullptr;

    qint64 windowPid(Window w) const
    {
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        qint64 pid = -1;
        if (XGetWindowProperty(m_display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
                == Success
            && data && items == 1 && format == 32)
            pid = qint64(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return pid;
    }

    // A viewable top-level window of the process.
    bool hasMappedWindow(qint64 pid) const
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        bool found = false;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                XWindowAttributes a;
                found = XGetWindowAttributes(m_display, children[i], &a) && a.map_state == IsViewable
                    && windowPid(children[i]) == pid;
            }
            if (children)
                XFree(children);
        }
        return found;
    }

    static QByteArray mappedFiles(qint64 pid)
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        m_display = XOpenDisplay(nullptr);
        QVERIFY2(m_display, "needs an X display (the test runs under xvfb-run)");
        XSetErrorHandler(&ignoreXErrors);
    }

    void cleanupTestCase()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    void windowUpWithoutVideoOrGlLibraries()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(EklvTestEnv::root());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(EklvTestEnv::buildDir() + QStringLiteral("/bin/eklvcamera"), QStringList());
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();

        QTRY_VERIFY_WITH_TIMEOUT(hasMappedWindow(pid), 60000);
        const QByteArray maps = mappedFiles(pid);
        // The maps are the program's own, with its window system.
        QVERIFY(maps.contains("libQt5Widgets"));
        QVERIFY(maps.contains("libqxcb"));
        for (const char* library : {"libavformat", "libavcodec", "libswscale", "libGLX_mesa", "libLLVM", "/dri/"})
            QVERIFY2(!maps.contains(library), library);

        program.terminate();
        QVERIFY(program.waitForFinished(30000));
    }
};

EKLV_TEST_CORE_MAIN(TestStartupFootprint)
#include "tst_startupfootprint.moc"

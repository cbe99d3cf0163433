// The cells' delete icons on a real X display under a window manager (openbox): a 16-cell grid adds no
// window to the task bar's list; each icon is a tool window owned by the grid's window and out of the
// task bar and pager; and what the screen shows where an icon is, is the icon, although no compositing
// manager runs. The cells open their cameras against the local service on 127.0.0.1.
#include "../streaming/CamProcessFixture.h"
#include "OpenboxFixture.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComImage.h"
#include "ZEBConfig.h"

#include <QGridLayout>
#include <QScreen>

using namespace CamProcessFixture;

namespace {
// What the window manager tells a task bar, read with Xlib (at the end of the file: its macros clash
// with Qt names).
struct X11Facts
{
    QList<quint64> taskBar;   // managed windows without "skip task bar"
    quint64 transientFor = 0; // of the asked window
    bool utility = false;     // its type is a tool window's, not a normal one
    bool skipsTaskBarAndPager = false;
};
X11Facts x11Facts(WId asked);
} // namespace

class TestCellDeleteIcon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_wm.start(), "openbox (installed by tools/install-deps.sh) runs");

        RelayPlayer::setInstance(&m_player);
        QJsonArray cameras;
        for (int i = 1; i <= 16; ++i)
            cameras.append(camera(QStringLiteral("CAM-%1").arg(i)));
        QVERIFY(m_service.start(cameras));
        ZEBConfig::instance()->setUserPhone(SocketService::kPhone);
    }

    void cleanupTestCase()
    {
        m_service.stop();
        RelayPlayer::setInstance(nullptr);
        m_wm.stop();
    }

    void sixteenIconsStayOutOfTheTaskBar()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("grid"));
        window.resize(1280, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(x11Facts(window.winId()).taskBar, QList<quint64>{quint64(window.winId())});

        ZEBConfig::instance()->setCustomBarShown(true);
        auto* layout = new QGridLayout(&window);
        QList<ZEBComCameraView_V2*> cells;
        for (int i = 0; i < 16; ++i) {
            cells << new ZEBComCameraView_V2(16, i, QStringLiteral("CAM-%1").arg(i + 1), false, &window);
            layout->addWidget(cells.last(), i / 4, i % 4);
            cells.last()->show();
        }
        for (ZEBComCameraView_V2* cell : cells)
            QTRY_VERIFY(cell->deleteIcon()->isVisible());

        for (ZEBComCameraView_V2* cell : cells) {
            ZEBComImage* icon = cell->deleteIcon();
            QVERIFY(icon->isWindow());
            QVERIFY(!icon->testAttribute(Qt::WA_TranslucentBackground));
            QTRY_VERIFY(x11Facts(icon->winId()).skipsTaskBarAndPager);
            const X11Facts facts = x11Facts(icon->winId());
            QCOMPARE(facts.transientFor, quint64(window.winId()));
            QVERIFY(facts.utility);
        }
        // Still the grid's window alone.
        QCOMPARE(x11Facts(window.winId()).taskBar, QList<quint64>{quint64(window.winId())});

        // The screen where the first icon is: the icon's own drawing inside its shape, not black.
        ZEBComImage* icon = cells.first()->deleteIcon();
        QCOMPARE(icon->pos(), cells.first()->mapToGlobal(QPoint(8, 8)));
        const QImage drawn = icon->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage screen;
        const QRegion shape = icon->mask();
        int differing = 0;
        int inside = 0;
        QSet<QRgb> colours;
        auto compare = [&]() {
            screen = QGuiApplication::primaryScreen()
                         ->grabWindow(0, icon->x(), icon->y(), icon->width(), icon->height())
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
            differing = 0;
            inside = 0;
            colours.clear();
            for (int y = 0; y < icon->height(); ++y) {
                for (int x = 0; x < icon->width(); ++x) {
                    if (!shape.contains(QPoint(x, y)))
                        continue;
                    ++inside;
                    colours.insert(screen.pixel(x, y));
                    if (screen.pixel(x, y) != drawn.pixel(x, y))
                        ++differing;
                }
            }
            return differing == 0;
        };
        QTRY_VERIFY2(compare(), qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(inside)));
        QVERIFY(inside > 600); // a disc of 32 px
        // The disc and the cross on it.
        QVERIFY(colours.contains(qRgb(0x25, 0x27, 0x2c)));
        QVERIFY(colours.size() > 2);
        QVERIFY(!colours.contains(qRgb(0, 0, 0)));
        // Outside the disc the icon is not there: its corner shows what lies beneath.
        QVERIFY(!shape.contains(QPoint(0, 0)));

        ZEBConfig::instance()->setCustomBarShown(false);
    }

private:
    OpenboxFixture m_wm;
    Service m_service;
    ScriptedRelayPlayer m_player;
};

EKLV_TEST_MAIN(TestCellDeleteIcon)
#include "tst_celldeleteicon.moc"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
QList<Atom> atoms(Display* dpy, Window w, const char* property)
{
    QList<Atom> result;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 1024, False, XA_ATOM, &type, &format,
                           &items, &after, &data)
            == Success
        && data && format == 32) {
        for (unsigned long i = 0; i < items; ++i)
            result << reinterpret_cast<Atom*>(data)[i];
    }
    if (data)
        XFree(data);
    return result;
}

X11Facts x11Facts(WId asked)
{
    X11Facts facts;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return facts;
    const Atom skipTaskBar = XInternAtom(dpy, "_NET_WM_STATE_SKIP_TASKBAR", False);
    const Atom skipPager = XInternAtom(dpy, "_NET_WM_STATE_SKIP_PAGER", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_CLIENT_LIST", False), 0, 4096, False,
                           XA_WINDOW, &type, &format, &items, &after, &data)
            == Success
        && data && format == 32) {
        for (unsigned long i = 0; i < items; ++i) {
            const Window w = reinterpret_cast<Window*>(data)[i];
            if (!atoms(dpy, w, "_NET_WM_STATE").contains(skipTaskBar))
                facts.taskBar << quint64(w);
        }
    }
    if (data)
        XFree(data);
    Window owner = None;
    if (XGetTransientForHint(dpy, Window(asked), &owner))
        facts.transientFor = quint64(owner);
    const QList<Atom> types = atoms(dpy, Window(asked), "_NET_WM_WINDOW_TYPE");
    // The types come in order of preference (Qt adds "normal" last, for window managers that know
    // no other): the first one is what the window is.
    facts.utility = !types.isEmpty() && types.first() == XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    const QList<Atom> state = atoms(dpy, Window(asked), "_NET_WM_STATE");
    facts.skipsTaskBarAndPager = state.contains(skipTaskBar) && state.contains(skipPager);
    XCloseDisplay(dpy);
    return facts;
}
} // namespace

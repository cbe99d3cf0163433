// Full screen of both recording players under a real window manager (openbox on Xvfb), against the
// local service (127.0.0.1) and the simulated device SDK: every way out of full screen leaves no
// extra window on the screen, and the picture back in its page at its place and size.
#include "EklvTest.h"
#include "FullRecordScenario.h"
#include "ZEBComFullRecordPlayer.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBFullRecord.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBQVideoWidget.h"
#include "media/VideoFrameWidget.h"

#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

using namespace FullRecordScenario;

namespace {
// What the X server shows (Xlib, at the end of the file: its macros clash with Qt names).
struct XView
{
    bool exists = false;
    bool viewable = false;
    QRect global;
};
// The mapped children of the root window: the window manager's frames and anything unmanaged.
QSet<quint64> viewableTopLevels();
XView xView(WId window);
// Returns once the window manager has handled everything sent to it before.
bool windowManagerSettled();

enum Way { Escape, ExitIcon, EndOfRecord, PageChange };
} // namespace
Q_DECLARE_METATYPE(Way)

class TestRecordingFullScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wayOut_data();
    void wayOut();

private:
    ZEBFullRecordPlayerBase* playerOf(int row) const;
    QWidget* pictureOf(ZEBFullRecordPlayerBase* player) const;
    bool playing(ZEBFullRecordPlayerBase* player) const;
    void select(int row);
    void enterFullScreen(ZEBFullRecordPlayerBase* player);
    void checkBackInPage(ZEBFullRecordPlayerBase* player, const QRect& area);
    void checkNoExtraWindow();

    QTemporaryDir m_dir;
    QProcess m_wm;
    SocketService::Fixture m_fixture;
    std::shared_ptr<SimulatedDeviceSdk> m_sdk;
    std::unique_ptr<QWidget> m_host;
    ZEBFullRecord* m_page = nullptr;
    QSet<quint64> m_screenBefore;
};

void TestRecordingFullScreen::initTestCase()
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    QVERIFY2(!openbox.isEmpty(), "openbox is installed by tools/install-deps.sh");
    const QString ready = QDir::currentPath() + QStringLiteral("/wm-ready");
    m_wm.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
    QVERIFY(m_wm.waitForStarted());
    QTRY_VERIFY(QFile::exists(ready));

    QVERIFY(m_dir.isValid());
    QVERIFY2(startWorld(m_dir, m_fixture, QStringLiteral("long.mp4"), 30.0, 30.0, &m_sdk), "clips, device and service");
    timings().sdkPositionMs = 100;
    timings().sdkEndPauseMs = 100;

    // The page inside a window of its own, as in the main window.
    m_host = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(40, 60, 40, 40);
    m_page = new ZEBFullRecord(m_host.get());
    layout->addWidget(m_page);
    m_host->resize(1400, 900);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    m_page->setSerial(kSerial);
    m_page->openCamera();
    QTRY_VERIFY(!m_page->isBusy());
    QTRY_COMPARE(m_page->rowCount(), 5);
    // Rows 2 and 3 are kept by the camera, the others are in the cloud.
    QVERIFY(!m_page->records().at(1).isAnr);
    QVERIFY(m_page->records().at(2).isAnr && m_page->records().at(3).isAnr);
    QVERIFY(!m_page->records().at(4).isAnr);
    QTRY_COMPARE(m_page->selectedRow(), 0);
    QTRY_VERIFY(playing(m_page->cloudPlayer()));
    QVERIFY(windowManagerSettled());
    m_screenBefore = viewableTopLevels();
    QVERIFY(!m_screenBefore.isEmpty());
}

void TestRecordingFullScreen::cleanupTestCase()
{
    m_host.reset();
    stopWorld(m_sdk);
    m_wm.terminate();
    m_wm.waitForFinished();
}

ZEBFullRecordPlayerBase* TestRecordingFullScreen::playerOf(int row) const
{
    if (m_page->records().at(row).isAnr)
        return m_page->sdkPlayer();
    return m_page->cloudPlayer();
}

QWidget* TestRecordingFullScreen::pictureOf(ZEBFullRecordPlayerBase* player) const
{
    if (player == m_page->sdkPlayer())
        return m_page->sdkPlayer()->videoWidget();
    return m_page->cloudPlayer()->videoWidget();
}

bool TestRecordingFullScreen::playing(ZEBFullRecordPlayerBase* player) const
{
    if (player == m_page->sdkPlayer())
        return m_page->sdkPlayer()->playHandle() > 0 && m_page->sdkPlayer()->isPlayingFile()
            && m_page->sdkPlayer()->videoWidget()->framesPresented() > 0;
    return m_page->cloudPlayer()->mediaPlayer()->state() == QMediaPlayer::PlayingState;
}

void TestRecordingFullScreen::select(int row)
{
    m_page->list()->setCurrentRow(row);
    QTRY_COMPARE(m_page->selectedRow(), row);
    QTRY_VERIFY(playing(playerOf(row)));
}

void TestRecordingFullScreen::enterFullScreen(ZEBFullRecordPlayerBase* player)
{
    QTest::mouseClick(player->control()->fullScreenButton(), Qt::LeftButton);
    QVERIFY(player->isFullScreenMode());
    QWidget* area = player->videoArea();
    QWidget* window = area->window();
    QVERIFY(window != m_host.get());
    QCOMPARE(window, player->fullScreenWindow());
    // The window manager made it cover the screen, and the picture with it.
    QTRY_COMPARE(window->geometry(), window->screen()->geometry());
    QTRY_VERIFY(window->windowHandle()->windowStates() & Qt::WindowFullScreen);
    QTRY_COMPARE(QRect(area->mapToGlobal(QPoint(0, 0)), area->size()), window->screen()->geometry());
    // The window manager may answer with the full-screen size before it has mapped the window's frame.
    QVERIFY(windowManagerSettled());
    QCoreApplication::processEvents();
    QVERIFY(viewableTopLevels() != m_screenBefore);
}

// No window is left on the screen that was not there before full screen.
void TestRecordingFullScreen::checkNoExtraWindow()
{
    QVERIFY(windowManagerSettled());
    QCoreApplication::processEvents();
    QVERIFY(windowManagerSettled());
    QCoreApplication::processEvents();
    const QSet<quint64> now = viewableTopLevels();
    QVERIFY2(now == m_screenBefore, qPrintable(QStringLiteral("%1 mapped top-level windows, %2 before")
                                                  .arg(now.size()).arg(m_screenBefore.size())));
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget != m_host.get())
            QFAIL(qPrintable(QStringLiteral("a window of its own: %1").arg(widget->metaObject()->className())));
    }
}

// The picture is back in its page: a child of the player, shown, where it was and of its size, for
// Qt and for the X server alike.
void TestRecordingFullScreen::checkBackInPage(ZEBFullRecordPlayerBase* player, const QRect& area)
{
    QWidget* video = player->videoArea();
    QVERIFY(!player->isFullScreenMode());
    QCOMPARE(video->window(), m_host.get());
    QCOMPARE(video->parentWidget(), player);
    QVERIFY(!player->fullScreenWindow() || !player->fullScreenWindow()->isVisible());
    if (video->windowHandle())
        QCOMPARE(video->windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
    QTRY_COMPARE(video->geometry(), area);
    // Shown with its player (the player of the other kind of record is hidden as a whole).
    QVERIFY(!video->isHidden());
    QVERIFY(!pictureOf(player)->isHidden());
    QVERIFY(!player->control()->isHidden());
    QCOMPARE(player->control()->parentWidget(), player);
    const QRect global(video->mapToGlobal(QPoint(0, 0)), video->size());
    for (QWidget* native : {video, pictureOf(player)}) {
        if (!native->internalWinId() || !player->isVisible())
            continue;
        const XView x = xView(native->internalWinId());
        QVERIFY(x.exists);
        QVERIFY2(x.viewable, native->metaObject()->className());
        const QRect expected = native == video ? global : QRect(native->mapToGlobal(QPoint(0, 0)), native->size());
        if (x.global != expected) {
            // Said when they differ: what Qt's native window holds, and the server once Qt's requests
            // have reached it and a while later.
            const QRect held = native->windowHandle() ? native->windowHandle()->geometry() : QRect();
            QGuiApplication::sync();
            const QRect synced = xView(native->internalWinId()).global;
            QTest::qWait(2000);
            QGuiApplication::sync();
            const QRect later = xView(native->internalWinId()).global;
            const auto text = [](const QRect& r) {
                return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            };
            QFAIL(qPrintable(QStringLiteral("%1: X server %2, Qt %3 (its native window in its parent %4); after a sync %5, 2 s later "
                                            "%6 against Qt %7")
                                 .arg(QLatin1String(native->metaObject()->className()), text(x.global), text(expected),
                                      text(held), text(synced), text(later),
                                      text(QRect(native->mapToGlobal(QPoint(0, 0)), native->size())))));
        }
    }
}

void TestRecordingFullScreen::wayOut_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Way>("way");
    // The row playing once full screen is left.
    QTest::addColumn<int>("rowAfter");
    QTest::newRow("cloud, Escape") << 0 << Escape << 0;
    QTest::newRow("cloud, exit icon") << 0 << ExitIcon << 0;
    // The same player goes on full screen with the next record, and is left with Escape.
    QTest::newRow("cloud, end, next in the cloud") << 0 << EndOfRecord << 1;
    QTest::newRow("cloud, end, next on the camera") << 1 << EndOfRecord << 2;
    QTest::newRow("cloud, page change") << 0 << PageChange << 0;
    QTest::newRow("camera, Escape") << 2 << Escape << 2;
    QTest::newRow("camera, exit icon") << 2 << ExitIcon << 2;
    QTest::newRow("camera, end, next on the camera") << 2 << EndOfRecord << 3;
    QTest::newRow("camera, end, next in the cloud") << 3 << EndOfRecord << 4;
    QTest::newRow("camera, page change") << 2 << PageChange << 2;
}

void TestRecordingFullScreen::wayOut()
{
    QFETCH(int, row);
    QFETCH(Way, way);
    QFETCH(int, rowAfter);
    select(row);
    ZEBFullRecordPlayerBase* player = playerOf(row);
    const QRect area = player->videoArea()->geometry();
    QVERIFY(area.width() > 300 && area.height() > 150);
    checkNoExtraWindow();

    enterFullScreen(player);
    if (QTest::currentTestFailed())
        return;
    QWidget* full = player->videoArea();
    switch (way) {
    case Escape:
        QTest::keyClick(full->focusWidget() ? full->focusWidget() : full, Qt::Key_Escape);
        break;
    case ExitIcon: {
        // The mouse brings the bar up; its icon leaves.
        QMouseEvent move(QEvent::MouseMove, QPoint(100, 100), full->mapToGlobal(QPoint(100, 100)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(full, &move);
        QVERIFY(player->control()->isVisible());
        QTest::mouseClick(player->control()->fullScreenButton(), Qt::LeftButton);
        break;
    }
    case EndOfRecord:
        if (player == m_page->sdkPlayer()) {
            player->seekTo(m_page->sdkPlayer()->endPosition() - 500);
        } else {
            // The player plays while its media still loads; until the length is known a seek before
            // the end would ask for 0 and the record would play through.
            QMediaPlayer* media = m_page->cloudPlayer()->mediaPlayer();
            QTRY_VERIFY(media->duration() > 0);
            player->seekTo(media->duration() - 500);
        }
        QTRY_COMPARE(m_page->selectedRow(), rowAfter);
        QTRY_VERIFY(playing(playerOf(rowAfter)));
        if (playerOf(rowAfter) == player) {
            // Still full screen on the next record; Escape leaves.
            QVERIFY(player->isFullScreenMode());
            // Said when it does not: where the picture and its window are, in which state, and what is active.
            const auto covers = [full] {
                return QRect(full->mapToGlobal(QPoint(0, 0)), full->size()) == full->screen()->geometry();
            };
            if (!QTest::qWaitFor(covers, 5000)) {
                QWidget* w = full->window();
                QFAIL(qPrintable(QStringLiteral("picture at %1,%2 %3x%4 in %5 (shown %6, state %7, native state %8, at "
                                                "%9,%10 %11x%12), active: %13; row %14 selected, full-screen mode %15")
                                     .arg(full->mapToGlobal(QPoint(0, 0)).x()).arg(full->mapToGlobal(QPoint(0, 0)).y())
                                     .arg(full->width()).arg(full->height()).arg(w->objectName()).arg(w->isVisible())
                                     .arg(int(w->windowState()))
                                     .arg(w->windowHandle() ? int(w->windowHandle()->windowStates()) : -1)
                                     .arg(w->geometry().x()).arg(w->geometry().y()).arg(w->width()).arg(w->height())
                                     .arg(QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                                       : QStringLiteral("none"))
                                     .arg(m_page->selectedRow()).arg(player->isFullScreenMode())));
            }
            QTest::keyClick(full, Qt::Key_Escape);
        }
        break;
    case PageChange:
        // What a tab, the settings button or a letter does to the page.
        m_page->hide();
        QVERIFY(!player->isFullScreenMode());
        checkNoExtraWindow();
        m_page->show();
        m_page->setPlaying(true);
        break;
    }
    QTRY_VERIFY(!player->isFullScreenMode());
    checkNoExtraWindow();
    checkBackInPage(player, area);
    ZEBFullRecordPlayerBase* after = playerOf(rowAfter);
    QCOMPARE(m_page->selectedRow(), rowAfter);
    QVERIFY(after->isVisible());
    if (after != player)
        checkBackInPage(after, area);
    QTRY_VERIFY(playing(after));
}

EKLV_TEST_MAIN(TestRecordingFullScreen)
#include "tst_recordingfullscreen.moc"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
QSet<quint64> viewableTopLevels()
{
    QSet<quint64> out;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return out;
    Window root = DefaultRootWindow(dpy);
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(dpy, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(dpy, children[i], &attributes) && attributes.map_state == IsViewable
                && attributes.c_class == InputOutput)
                out.insert(quint64(children[i]));
        }
        XFree(children);
    }
    XCloseDisplay(dpy);
    return out;
}

XView xView(WId window)
{
    XView view;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return view;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(dpy, Window(window), &attributes)) {
        view.exists = true;
        view.viewable = attributes.map_state == IsViewable;
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(dpy, Window(window), DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
        view.global = QRect(x, y, attributes.width, attributes.height);
    }
    XCloseDisplay(dpy);
    return view;
}

// The window manager answers a frame-extents request by a property on the asking window; it handles
// its events in order, so the answer means everything before it was handled.
bool windowManagerSettled()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    Window root = DefaultRootWindow(dpy);
    Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, probe, PropertyChangeMask);
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(dpy);
    const bool answered = QTest::qWaitFor([&] {
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == extents)
                return true;
        }
        return false;
    }, EklvTest::kWaitMs);
    XDestroyWindow(dpy, probe);
    XCloseDisplay(dpy);
    return answered;
}
} // namespace

// A recording from single live that goes on in the picture-in-picture window, on a real X display:
// there the cell's native window is made anew each time it becomes a window of its own (full screen,
// picture-in-picture) or a child again. Whatever the road, the recording is kept, the cell plays on
// with its own process, the indicator is back in the header, and the next recording shows its
// countdown and stop icon; X reports no error on the way. Under a window manager (openbox) the small
// window and its indicator stay above the main window when that is raised, below other programs, go
// and come back with it when it is minimised, and stay inside what shows of it on the screen whatever
// it does.
#include "LiveRecordingSession.h"
#include "X11Desktop.h"

#include "WindowDragger.h"
#include "ZEBComImage.h"
#include "ZEBStreamLiveBar.h"

#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include <memory>

using namespace LiveRecording;

namespace {
QStringList& xErrors()
{
    static QStringList errors;
    return errors;
}

QtMessageHandler g_previous = nullptr;

void noteXErrors(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("XCB error")) || message.contains(QLatin1String("BadDrawable"))
        || message.contains(QLatin1String("BadWindow")))
        xErrors() << message;
    if (g_previous)
        g_previous(type, context, message);
}

// a is above b in the window manager's stacking; both are managed.
bool stackedAbove(WId a, WId b)
{
    // The managed windows from the bottom up, as the window manager publishes them.
    const QList<quint64> order = X11Desktop::listProperty(0, "_NET_CLIENT_LIST_STACKING", "WINDOW");
    const int ia = order.indexOf(quint64(a));
    const int ib = order.indexOf(quint64(b));
    return ia >= 0 && ib >= 0 && ia > ib;
}

bool stackedAbove(const QWidget* a, const QWidget* b)
{
    return stackedAbove(a->winId(), b->winId());
}

// Frames keep reaching the cell's picture.
bool framesFlow(ZEBComCameraView_V2* cell)
{
    if (!streaming(cell))
        return false;
    const quint64 before = cell->process()->streamRect()->framesPresented();
    return QTest::qWaitFor([cell, before]() {
        return streaming(cell) && cell->process()->streamRect()->framesPresented() > before + 2;
    }, kStreamWaitMs);
}
} // namespace

class TestPipRecording : public LiveRecording::Session
{
    Q_OBJECT
private:
    // The indicator's stop icon as the screen shows it: most of the icon's opaque pixels are there.
    static bool stopIconDrawn()
    {
        QLabel* icon = indicator()->stopIcon();
        if (!icon->isVisible() || !icon->pixmap() || icon->width() < 4)
            return false;
        const QPoint origin = icon->mapToGlobal(QPoint(0, 0));
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, origin.x(), origin.y(), icon->width(), icon->height())
                                .toImage();
        const QImage own = icon->pixmap()->toImage().scaled(icon->size()).convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        int matching = 0;
        for (int y = 0; y < qMin(shot.height(), own.height()); ++y) {
            for (int x = 0; x < qMin(shot.width(), own.width()); ++x) {
                const QRgb o = own.pixel(x, y);
                if (qAlpha(o) < 255)
                    continue;
                ++opaque;
                const QRgb s = shot.pixel(x, y);
                matching += qAbs(qRed(s) - qRed(o)) + qAbs(qGreen(s) - qGreen(o)) + qAbs(qBlue(s) - qBlue(o)) < 60;
            }
        }
        return opaque > 0 && matching * 2 > opaque;
    }

    // The user switches to another program, whose window then covers the small window and the
    // indicator: they do not stay above other programs. Back in the main window (activated and raised,
    // as a click in it does), the small window and the indicator over it are above it again.
    bool staysAboveRaisedMainWindow(QWidget* pip)
    {
        X11Desktop::OtherProgram other;
        if (!other.isOpen())
            return false;
        other.activate();
        if (!QTest::qWaitFor([&other, pip]() {
                return stackedAbove(other.id(), pip->winId()) && stackedAbove(other.id(), indicator()->winId());
            }, kStreamWaitMs))
            return false;
        X11Desktop::activateFromTaskBar(m_window->winId());
        if (!QTest::qWaitFor([this, &other]() { return stackedAbove(m_window->winId(), other.id()); }, kStreamWaitMs))
            return false;
        return stackedAbove(pip, m_window) && stackedAbove(indicator(), pip);
    }

    // The window manager runs from the first test that needs it on.
    bool windowManagerRuns()
    {
        return m_wm.state() == QProcess::Running || X11Desktop::startWindowManager(m_wm);
    }

    // What the last step asked of the window manager is done, and Qt has heard its answers.
    bool settle()
    {
        if (m_steadyPeer)
            return X11Desktop::settle(*m_steadyPeer);
        X11Desktop::OtherProgram peer;
        return X11Desktop::settle(peer);
    }

    // From here on settle() asks the window manager through one window kept open: a new one each time
    // takes the focus, and the main window, active again, goes back to where it was when it lost it,
    // which could undo a drag made meanwhile. The main window is active again, and Qt knows it.
    bool keepOnePeer()
    {
        m_steadyPeer.reset(new X11Desktop::OtherProgram);
        if (!m_steadyPeer->isOpen() || !settle())
            return false;
        X11Desktop::activateFromTaskBar(m_window->winId());
        return QTest::qWaitFor([this]() { return X11Desktop::activeWindow() == m_window->winId(); }, kStreamWaitMs)
               && settle()
               && QTest::qWaitFor([this]() {
                      return QGuiApplication::applicationState() == Qt::ApplicationActive
                             && QGuiApplication::focusWindow() == m_window->windowHandle();
                  }, kStreamWaitMs);
    }

    // Recording in single live, then the management tab: the small window with its indicator. The click
    // on the tab is the user's click in the main window, which makes it the active window. Not the Moments
    // tab: there the list's top card (a recording an earlier test kept) starts playing by itself, and a
    // moment that starts ends the live recording.
    QPointer<ZEBCamProcessV2> recordInSmallWindow(QPointer<ZEBComCameraView_V2>& cell)
    {
        showBothCameras();
        cell = enlarge(kSdk);
        if (!cell) {
            qWarning("recordInSmallWindow: not enlarged");
            return nullptr;
        }
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        if (!recorder)
            return nullptr;
        m_window->activateWindow();
        if (!QTest::qWaitFor([this]() { return X11Desktop::activeWindow() == m_window->winId(); }, kStreamWaitMs)) {
            qWarning("recordInSmallWindow: main window not active");
            return nullptr;
        }
        QTest::mouseClick(tabScreen()->managementTab(), Qt::LeftButton);
        const bool pip = QTest::qWaitFor([cell]() { return cell && cell->isPip(); }, kStreamWaitMs);
        const bool cellShown = pip && QTest::qWaitForWindowExposed(cell.data());
        const bool indicatorShown = cellShown && QTest::qWaitForWindowExposed(indicator());
        if (!indicatorShown) {
            qWarning("recordInSmallWindow: small window %d, shown %d, indicator shown %d (visible %d, window %d)", int(pip),
                     int(cellShown), int(indicatorShown), int(indicator()->isVisible()), int(indicator()->isWindow()));
            return nullptr;
        }
        return recorder;
    }

    QToolButton* frameButton(const char* name) const { return m_window->findChild<QToolButton*>(QLatin1String(name)); }

    // One change of the main window, as the user makes it.
    void changeMainWindow(const QString& step)
    {
        if (step == QLatin1String("maximise") || step == QLatin1String("restore")) {
            QToolButton* button = frameButton(step == QLatin1String("maximise") ? "maximizeButton" : "restoreButton");
            QVERIFY2(button && button->isVisible(), qPrintable(step));
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (step.startsWith(QLatin1String("drag the title bar"))) {
            // Down and right, or back up and left; the window stays on the screen, where the window
            // manager leaves windows where they are asked to be.
            dragTitleBar(step.endsWith(QLatin1String("back")) ? QPoint(-20, -20) : QPoint(20, 20));
        } else if (step.startsWith(QLatin1String("drag off the screen"))) {
            // The title bar dragged so far that the window's bottom-right corner, or its left edge and
            // its bottom, leave the screen, by a few hundred pixels; back on the screen by the opposite
            // drag.
            const QRect main = X11Desktop::screenGeometry(m_window->winId());
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            const int down = screen.bottom() - main.bottom() + 200;
            m_offScreenBy = step.endsWith(QLatin1String("left")) ? QPoint(screen.left() - main.left() - 300, down)
                                                                 : QPoint(screen.right() - main.right() + 300, down);
            dragTitleBar(m_offScreenBy);
        } else if (step == QLatin1String("drag back on the screen")) {
            dragTitleBar(-m_offScreenBy);
        } else if (step == QLatin1String("resize from an edge")) {
            // Larger than the restored size (which is close to the smallest allowed), smaller than the screen.
            const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
            m_window->resize(area - QSize(20, 20));
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }

    static void dragTitleBar(const QPoint& by)
    {
        WindowDragger* bar = WindowDragger::instance();
        QVERIFY(bar);
        const QPoint grab(bar->width() / 2, bar->height() / 2);
        drag(bar, grab, bar->mapToGlobal(grab) + by);
    }

    // A drag with the left button of what the widget shows at grab to the global point to. The events
    // go to the widget itself: the widgets move windows by the events' global positions.
    static void drag(QWidget* widget, const QPoint& grab, const QPoint& to)
    {
        QMouseEvent press(QEvent::MouseButtonPress, grab, widget->mapToGlobal(grab), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent move(QEvent::MouseMove, grab, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, grab, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    // The small window's top-left corner in its corner of the part of the main window that shows.
    static QPoint cornerPlace(const QRect& part, const QSize& small)
    {
        return part.bottomRight() - QPoint(25, 24) - QPoint(small.width() - 1, small.height() - 1);
    }

    // As the X server shows them: the small window inside what shows of the main window on the screen,
    // at its place (offset from the main window's top-left corner, as near as fits; none: the
    // bottom-right corner of that part), and the indicator centred at its bottom, both on the screen.
    QString misplaced(ZEBComCameraView_V2* pip, const QPoint* offset) const
    {
        if (!pip->isPip() || !pip->isWindow()) {
            return QStringLiteral("no longer the small window (counts as it: %1, the recording's countdown runs: %2)")
                .arg(int(pip->isPip())).arg(int(indicator()->isRunning()));
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect main = X11Desktop::screenGeometry(m_window->winId());
        const QRect part = main & screen;
        const QRect small = X11Desktop::screenGeometry(pip->winId());
        const QRect shown = X11Desktop::screenGeometry(indicator()->winId());
        // Where the X server has them, then where Qt believes they are.
        const QRect qtMain = m_window->geometry();
        const QString seen = QStringLiteral("main %1,%2 %3x%4, small window %5,%6, indicator %7,%8 (for Qt: main "
                                            "%9,%10 %11x%12, state %13, small window %14,%15, indicator %16,%17)")
                                 .arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())
                                 .arg(small.x()).arg(small.y()).arg(shown.x()).arg(shown.y())
                                 .arg(qtMain.x()).arg(qtMain.y()).arg(qtMain.width()).arg(qtMain.height())
                                 .arg(int(m_window->windowState())).arg(pip->x()).arg(pip->y())
                                 .arg(indicator()->x()).arg(indicator()->y());
        QPoint expected = cornerPlace(part, small.size());
        if (offset) {
            expected = QPoint(qBound(part.left() + 1, main.left() + offset->x(), part.right() - small.width()),
                              qBound(part.top() + 1, main.top() + offset->y(), part.bottom() - small.height()));
        }
        if (small.size() != QSize(224, 126) || small.topLeft() != expected)
            return seen + QStringLiteral(": small window expected at %1,%2").arg(expected.x()).arg(expected.y());
        if (!part.adjusted(1, 1, -1, -1).contains(small))
            return seen + QStringLiteral(": small window outside what shows of the main window");
        if (shown.topLeft() != small.topLeft() + indicator()->pipPos() || !small.contains(shown))
            return seen + QStringLiteral(": indicator not at the small window's bottom");
        if (!screen.contains(small) || !screen.contains(shown))
            return seen + QStringLiteral(": off the screen");
        return QString();
    }

    // The drag took the main window where it was asked to: its bottom-right corner off the screen, and
    // for a drag to the left its left edge too; enough of it still shows to hold the small window.
    QString offTheScreen(const QString& step) const
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect main = X11Desktop::screenGeometry(m_window->winId());
        const bool asked = !screen.contains(main.bottomRight())
                           && (!step.endsWith(QLatin1String("left")) || main.left() < screen.left());
        const QRect part = main & screen;
        if (asked && part.width() > 300 && part.height() > 200)
            return QString();
        return QStringLiteral("%1: main window at %2,%3 %4x%5").arg(step).arg(main.x()).arg(main.y())
            .arg(main.width()).arg(main.height());
    }

    // One change of the main window after another, the small window checked after each.
    void walkMainWindow(ZEBComCameraView_V2* cell, const QStringList& steps, const QPoint* offset, const QString& what)
    {
        QString wrong;
        for (const QString& step : steps) {
            changeMainWindow(step);
            QVERIFY(settle());
            if (step.startsWith(QLatin1String("drag off the screen"))) {
                QTRY_VERIFY2_WITH_TIMEOUT((wrong = offTheScreen(step)).isEmpty(), qPrintable(wrong), kStreamWaitMs);
            }
            QTRY_VERIFY2_WITH_TIMEOUT((wrong = misplaced(cell, offset)).isEmpty(),
                                      qPrintable(what + step + ": " + wrong), kStreamWaitMs);
        }
    }

    static QStringList offAndBack()
    {
        return QStringList{"drag off the screen right and down", "drag back on the screen",
                           "drag off the screen to the left", "drag back on the screen"};
    }

    // The walks of the main window start recording in the small window over the maximised main window,
    // the small window in its corner. Each walk is a test function of its own: on a busy machine one
    // window manager round trip after another takes minutes.
    struct Walks
    {
        QPointer<ZEBComCameraView_V2> cell;
        QPointer<ZEBCamProcessV2> recorder;
        int rowsBefore = 0;
    };

    void startWalks(Walks& walks)
    {
        QVERIFY2(windowManagerRuns(), "openbox is installed by tools/install-deps.sh");
        walks.rowsBefore = recordings(kSdk).size();
        walks.recorder = recordInSmallWindow(walks.cell);
        QVERIFY(walks.recorder);
        QVERIFY(keepOnePeer());
        if (frameButton("maximizeButton")->isVisible()) {
            changeMainWindow(QStringLiteral("maximise"));
            QVERIFY(settle());
        }
        QString wrong;
        QTRY_VERIFY2_WITH_TIMEOUT((wrong = misplaced(walks.cell, nullptr)).isEmpty(),
                                  qPrintable("start: " + wrong), kStreamWaitMs);
    }

    // The small window played all along, and the recording is kept at its stop.
    void endWalks(const Walks& walks)
    {
        QVERIFY2(framesFlow(walks.cell), "the small window plays on");
        pressStop();
        verifyKept(kSdk, walks.rowsBefore, walks.recorder, false);
        QVERIFY2(xErrors().isEmpty(), qPrintable(xErrors().join('\n')));
    }

private slots:
    void initTestCase()
    {
        g_previous = qInstallMessageHandler(noteXErrors);
        startSession();
    }
    void cleanupTestCase()
    {
        endSession();
        if (m_wm.state() != QProcess::NotRunning) {
            m_wm.terminate();
            m_wm.waitForFinished(30000);
        }
    }
    void init()
    {
        resetToasts();
        xErrors().clear();
    }
    void cleanup() { m_steadyPeer.reset(); }

    // One walk per road, each its own test function: a slow (sanitizer) build takes minutes for each.
    void deviceStoppedBackOnHome() { walk(kSdk, false, false); }
    void deviceStoppedInTheSmallWindow() { walk(kSdk, false, true); }
    void deviceFullScreenFirstStoppedBackOnHome() { walk(kSdk, true, false); }
    void relayFullScreenFirstStoppedInTheSmallWindow() { walk(kRelay, true, true); }

    // Under a window manager (started last, it takes the windows as they are): raised, as a click in
    // it raises it, the main window stays below the small window, which plays on and is stopped there.
    // Minimised, the main window takes the small window and the indicator with it; brought back from
    // the task bar, they are back above it.
    void smallWindowStaysAboveTheRaisedMainWindow()
    {
        QVERIFY2(windowManagerRuns(), "openbox is installed by tools/install-deps.sh");
        const int rowsBefore = recordings(kSdk).size();
        QPointer<ZEBComCameraView_V2> cell;
        QPointer<ZEBCamProcessV2> recorder = recordInSmallWindow(cell);
        QVERIFY(recorder);
        QVERIFY2(staysAboveRaisedMainWindow(cell), "the small window and the indicator stay above the main window");
        QVERIFY2(framesFlow(cell), "the small window plays on");

        QTest::mouseClick(frameButton("minimizeButton"), Qt::LeftButton);
        QVERIFY(settle());
        QTRY_VERIFY_WITH_TIMEOUT(!X11Desktop::isViewable(m_window->winId()), kStreamWaitMs);
        QTRY_VERIFY2_WITH_TIMEOUT(!X11Desktop::isViewable(cell->winId()) && !X11Desktop::isViewable(indicator()->winId()),
                                  "the small window and the indicator go with the minimised main window", kStreamWaitMs);
        X11Desktop::activateFromTaskBar(m_window->winId());
        QVERIFY(settle());
        QTRY_VERIFY2_WITH_TIMEOUT(X11Desktop::isViewable(m_window->winId()) && X11Desktop::isViewable(cell->winId())
                                      && X11Desktop::isViewable(indicator()->winId()),
                                  "back with the main window", kStreamWaitMs);
        QVERIFY(stackedAbove(cell, m_window));
        QVERIFY(stackedAbove(indicator(), cell));
        QVERIFY(indicator()->isRunning());
        QVERIFY(recorder->isRecording());
        pressStop();
        verifyKept(kSdk, rowsBefore, recorder, false);
        QVERIFY2(xErrors().isEmpty(), qPrintable(xErrors().join('\n')));
    }

    // Whatever the main window does (maximise, restore, a drag of its title bar, also partly off the
    // screen, a resize from an edge), the small window stays in the bottom-right corner of what shows
    // of it and the indicator on it.
    void smallWindowStaysInsideTheMainWindow()
    {
        Walks walks;
        startWalks(walks);
        if (QTest::currentTestFailed())
            return;
        ZEBComCameraView_V2* cell = walks.cell;
        // Dragged partly off the screen, right and down or to the left, the main window keeps the small
        // window in what still shows of it; back on the screen, in its corner again.
        walkMainWindow(cell, QStringList{"restore", "resize from an edge", "drag the title bar", "maximise", "restore",
                                         "drag the title bar back"}
                                 + offAndBack() + QStringList{"maximise"},
                       nullptr, QString());
        if (QTest::currentTestFailed())
            return;
        endWalks(walks);
    }

    // The window manager answers a request late, with a place Qt then believes: the very place the next
    // change of the main window asks for, the small window's or the indicator's. The windows still go
    // there, as they do when the answer comes in time.
    void lateAnswerOfTheWindowManagerHoldsNothingBack()
    {
        Walks walks;
        startWalks(walks);
        if (QTest::currentTestFailed())
            return;
        ZEBComCameraView_V2* cell = walks.cell;
        walkMainWindow(cell, QStringList{"restore"}, nullptr, QString());
        if (QTest::currentTestFailed())
            return;
        QString wrong;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The small window's corner of the main window once resized from an edge.
        const QRect resized(X11Desktop::screenGeometry(m_window->winId()).topLeft(), screen.size() - QSize(20, 20));
        const QPoint next = cornerPlace(resized & screen, cell->size());
        X11Desktop::reportGeometry(cell->winId(), QRect(next, cell->size()));
        QVERIFY(settle());
        changeMainWindow(QStringLiteral("resize from an edge"));
        QVERIFY(settle());
        QTRY_VERIFY2_WITH_TIMEOUT((wrong = misplaced(cell, nullptr)).isEmpty(),
                                  qPrintable("the small window's place answered late: " + wrong), kStreamWaitMs);
        // The indicator's place over the small window in the corner of the maximised main window.
        const QPoint maximised = cornerPlace(screen, cell->size());
        X11Desktop::reportGeometry(indicator()->winId(), QRect(maximised + indicator()->pipPos(), indicator()->size()));
        QVERIFY(settle());
        changeMainWindow(QStringLiteral("maximise"));
        QVERIFY(settle());
        QTRY_VERIFY2_WITH_TIMEOUT((wrong = misplaced(cell, nullptr)).isEmpty(),
                                  qPrintable("the indicator's place answered late: " + wrong), kStreamWaitMs);
        endWalks(walks);
    }

    // Once the user dragged the small window it keeps that place where it fits and comes as near as fits
    // where it does not: dragged near the bottom right of the maximised window, where it does not fit in
    // the smaller restored window, or near the top left of the restored window, also while the main
    // window is partly off the screen.
    void draggedSmallWindowKeepsItsPlace()
    {
        Walks walks;
        startWalks(walks);
        if (QTest::currentTestFailed())
            return;
        ZEBComCameraView_V2* cell = walks.cell;
        QString wrong;
        const QPoint grab(20, 20);
        QRect main = X11Desktop::screenGeometry(m_window->winId());
        const QPoint nearBottomRight(main.width() - 240, main.height() - 140);
        // The user's drag puts the small window's top-left corner there.
        drag(cell, grab, main.topLeft() + nearBottomRight + grab);
        QVERIFY(settle());
        QTRY_VERIFY2_WITH_TIMEOUT((wrong = misplaced(cell, &nearBottomRight)).isEmpty(),
                                  qPrintable("dragged: " + wrong), kStreamWaitMs);
        walkMainWindow(cell, QStringList{"restore"} + offAndBack(), &nearBottomRight, QStringLiteral("dragged, then "));
        if (QTest::currentTestFailed())
            return;
        main = X11Desktop::screenGeometry(m_window->winId());
        const QPoint nearTopLeft(40, 60);
        drag(cell, grab, main.topLeft() + nearTopLeft + grab);
        QVERIFY(settle());
        QTRY_VERIFY2_WITH_TIMEOUT((wrong = misplaced(cell, &nearTopLeft)).isEmpty(),
                                  qPrintable("dragged to the top left: " + wrong), kStreamWaitMs);
        walkMainWindow(cell, offAndBack() + QStringList{"maximise", "restore"}, &nearTopLeft,
                       QStringLiteral("dragged to the top left, then "));
        if (QTest::currentTestFailed())
            return;
        endWalks(walks);
    }

private:
    void walk(const QString& serial, bool fullScreenFirst, bool stopInPip)
    {
        showBothCameras();
        QPointer<ZEBComCameraView_V2> cell = enlarge(serial);
        QVERIFY(cell);
        if (fullScreenFirst) {
            QTest::mouseClick(cell->liveBar()->fullScreenImage(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(cell->isFullscreen() && cell->isWindow(), kStreamWaitMs);
            QVERIFY(QTest::qWaitForWindowExposed(cell.data()));
            QVERIFY(framesFlow(cell));
            QTest::keyClick(cell.data(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!cell->isFullscreen() && !cell->isWindow(), kStreamWaitMs);
            QVERIFY(framesFlow(cell));
        }

        const int rowsBefore = recordings(serial).size();
        const int singleLiveStream = cell->process()->streamMode();
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);

        QTest::mouseClick(tabScreen()->managementTab(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(cell->isPip(), kStreamWaitMs);
        QVERIFY(QTest::qWaitForWindowExposed(cell.data()));
        QVERIFY(indicator()->isPip());
        // In the main window's bottom right corner, not over its title bar.
        const QRect main(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
        QCOMPARE(cell->geometry().bottomRight(), main.bottomRight() - QPoint(25, 24));
        // Nothing of an earlier full screen: a window manager would show the native window so.
        QCOMPARE(cell->windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QVERIFY2(framesFlow(cell), "the small window plays");
        QTRY_VERIFY_WITH_TIMEOUT(stopIconDrawn(), kStreamWaitMs);

        if (stopInPip) {
            pressStop();
            verifyKept(serial, rowsBefore, recorder, false);
            QVERIFY(cell);
        }
        QTest::mouseClick(tabScreen()->homeTab(), Qt::LeftButton);
        if (!stopInPip) {
            // The recording goes on in single live, its indicator in the header.
            QTRY_VERIFY_WITH_TIMEOUT(cell && !cell->isPip(), kStreamWaitMs);
            QVERIFY(recorder && recorder->isRecording());
            QVERIFY(indicator()->isRunning());
            QVERIFY(framesFlow(cell));
            QTRY_VERIFY_WITH_TIMEOUT(stopIconDrawn(), kStreamWaitMs);
            pressStop();
            verifyKept(serial, rowsBefore, recorder, false);
        }
        if (QTest::currentTestFailed())
            return;

        // Back in single live, playing with the process that recorded.
        QVERIFY(cell);
        QTRY_VERIFY_WITH_TIMEOUT(!cell->isPip() && !cell->isWindow(), kStreamWaitMs);
        QCOMPARE(home()->getSingleLiveView().data(), cell.data());
        QCOMPARE(cell->process(), recorder.data());
        QVERIFY2(framesFlow(cell), "the cell plays again");
        QCOMPARE(cell->process()->streamMode(), singleLiveStream);
        // Frames made for the picture's size again, not the small window's.
        ZEBGridUIStream* picture = cell->process()->streamRect();
        QTRY_COMPARE_WITH_TIMEOUT(picture->currentFrame().size(), picture->size() * picture->devicePixelRatioF(),
                                  kStreamWaitMs);
        QVERIFY(!indicator()->isPip());
        QVERIFY(!indicator()->isRunning());
        QVERIFY(!indicator()->isWindow());
        QCOMPARE(indicator()->parentWidget(), home()->controlsBox());
        QCOMPARE(home()->recordingFlag(), 0);

        // The next recording: countdown and stop icon in the header, and its stop keeps it.
        QTRY_VERIFY_WITH_TIMEOUT(home()->recordLiveButton()->state() != int(ZEBLiveButton::Inactive), kStreamWaitMs);
        QPointer<ZEBCamProcessV2> second = record(cell);
        QVERIFY(second);
        QVERIFY(indicator()->isRunning());
        QVERIFY(indicator()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(stopIconDrawn(), kStreamWaitMs);
        pressStop();
        verifyKept(serial, rowsBefore + 1, second, false);
        QVERIFY(cell);
        QVERIFY(framesFlow(cell));
        QVERIFY(!indicator()->isRunning());
        QVERIFY2(xErrors().isEmpty(), qPrintable(xErrors().join('\n')));
    }

    QProcess m_wm;
    // The last drag of the main window off the screen, undone by the next drag back.
    QPoint m_offScreenBy;
    std::unique_ptr<X11Desktop::OtherProgram> m_steadyPeer;
};

EKLV_TEST_MAIN(TestPipRecording)
#include "tst_piprecording.moc"

// A recording from single live that goes on in the picture-in-picture window, on a real X display:
// there the cell's native window is made anew each time it becomes a window of its own (full screen,
// picture-in-picture) or a child again. Whatever the road, the recording is kept, the cell plays on
// with its own process, the indicator is back in the header, and the next recording shows its
// countdown and stop icon; X reports no error on the way. Under a window manager (openbox) the small
// window stays above the main window when that is raised.
#include "LiveRecordingSession.h"
#include "X11Desktop.h"

#include "ZEBComImage.h"
#include "ZEBStreamLiveBar.h"

#include <QScreen>
#include <QWindow>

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
bool stackedAbove(const QWidget* a, const QWidget* b)
{
    // The managed windows from the bottom up, as the window manager publishes them.
    const QList<quint64> order = X11Desktop::listProperty(0, "_NET_CLIENT_LIST_STACKING", "WINDOW");
    const int ia = order.indexOf(quint64(a->winId()));
    const int ib = order.indexOf(quint64(b->winId()));
    return ia >= 0 && ib >= 0 && ia > ib;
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

    // The main window raised (as a click in it raises it) while the small window shows: the small
    // window is still above it. Another window over both first, so that the raise can be seen done.
    bool staysAboveRaisedMainWindow(QWidget* pip)
    {
        QWidget other;
        other.setWindowTitle(QStringLiteral("another program"));
        other.setGeometry(20, 20, 160, 90);
        // Not the focus's: focus changes are not what is tested.
        other.setWindowFlags(Qt::Window | Qt::WindowDoesNotAcceptFocus);
        other.setAttribute(Qt::WA_ShowWithoutActivating);
        other.show();
        if (!QTest::qWaitForWindowExposed(&other))
            return false;
        other.raise();
        if (!QTest::qWaitFor([&other, pip]() { return stackedAbove(&other, pip); }, kStreamWaitMs))
            return false;
        m_window->raise();
        if (!QTest::qWaitFor([this, &other]() { return stackedAbove(m_window, &other); }, kStreamWaitMs))
            return false;
        return stackedAbove(pip, m_window);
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

    // One walk per road, each its own test function: a slow (sanitizer) build takes minutes for each.
    void deviceStoppedBackOnHome() { walk(kSdk, false, false); }
    void deviceStoppedInTheSmallWindow() { walk(kSdk, false, true); }
    void deviceFullScreenFirstStoppedBackOnHome() { walk(kSdk, true, false); }
    void relayFullScreenFirstStoppedInTheSmallWindow() { walk(kRelay, true, true); }

    // Under a window manager (started last, it takes the windows as they are): raised, as a click in
    // it raises it, the main window stays below the small window, which plays on and is stopped there.
    void smallWindowStaysAboveTheRaisedMainWindow()
    {
        QVERIFY2(X11Desktop::startWindowManager(m_wm), "openbox is installed by tools/install-deps.sh");
        showBothCameras();
        QPointer<ZEBComCameraView_V2> cell = enlarge(kSdk);
        QVERIFY(cell);
        const int rowsBefore = recordings(kSdk).size();
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        QTest::mouseClick(tabScreen()->momentTab(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(cell->isPip(), kStreamWaitMs);
        QVERIFY(QTest::qWaitForWindowExposed(cell.data()));
        QVERIFY2(staysAboveRaisedMainWindow(cell), "the small window stays above the main window");
        QVERIFY2(framesFlow(cell), "the small window plays on");
        pressStop();
        verifyKept(kSdk, rowsBefore, recorder, false);
        QVERIFY2(xErrors().isEmpty(), qPrintable(xErrors().join('\n')));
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

        QTest::mouseClick(tabScreen()->momentTab(), Qt::LeftButton);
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
};

EKLV_TEST_MAIN(TestPipRecording)
#include "tst_piprecording.moc"

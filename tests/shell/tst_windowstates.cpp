#include "EklvTest.h"
#include "FramelessWindow.h"
#include "MaskWidget.h"
#include "WindowDragger.h"
#include "WindowFrameControl.h"
#include "ZEBPageView.h"

#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolButton>

namespace {
int g_frameTraces = 0;
QtMessageHandler g_previousHandler = nullptr;

void countFrameTraces(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("eklv.shell.frame"))
        ++g_frameTraces;
    g_previousHandler(type, context, message);
}

// Every window state the window went through, consecutive repeats folded.
class StateRecorder : public QObject
{
public:
    QList<Qt::WindowStates> states;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            const Qt::WindowStates s = static_cast<QWidget*>(watched)->windowState();
            if (states.isEmpty() || states.last() != s)
                states << s;
        }
        return false;
    }
};
}

// Maximise, restore, minimise, edge resizing and the title bar's double click under Xvfb with a real
// window manager (openbox), which is what answers the window's state requests.
class TestWindowStates : public QObject
{
    Q_OBJECT
private:
    QProcess m_wm;
    FramelessWindow* window = nullptr;
    StateRecorder m_recorder;

    QToolButton* button(const char* name) { return window->findChild<QToolButton*>(QLatin1String(name)); }
    QRect workArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QSize ninetyFivePercent() const
    {
        const QRect g = QGuiApplication::primaryScreen()->geometry();
        return QSize(qRound(g.width() * 0.95), qRound(g.height() * 0.95));
    }
    void sendMouseMove(const QPoint& global)
    {
        QCursor::setPos(global);
        QMouseEvent move(QEvent::MouseMove, window->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window, &move);
    }
    void doubleClickTitleBar()
    {
        WindowDragger* bar = window->titleBar();
        const QPoint centre(bar->width() / 2, bar->height() / 2);
        QCursor::setPos(bar->mapToGlobal(centre));
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, centre);
    }

private slots:
    void initTestCase()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        QVERIFY2(!openbox.isEmpty(), "openbox is installed by tools/install-deps.sh");
        // openbox runs the start-up command once it manages the screen.
        const QString ready = QDir::currentPath() + QStringLiteral("/wm-ready");
        m_wm.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                             QStringLiteral("touch ") + ready});
        QVERIFY(m_wm.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 60000);

        qputenv("EKLV_BASE_URL", "http://127.0.0.1:9/");
        window = FramelessWindow::instance();
        window->setPageView(ZEBPageView::instance());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->installEventFilter(&m_recorder);
        window->setConfigFrameless(true);
    }

    void cleanupTestCase()
    {
        delete window;
        m_wm.terminate();
        m_wm.waitForFinished();
    }

    void loggedInOpensMaximisedOnWorkArea()
    {
        QTRY_VERIFY(window->isMaximized());
        QTRY_COMPARE(window->geometry(), workArea());
        // The dialog mask covers the whole frame, not the login layout's size it was first attached with.
        QTRY_COMPARE(MaskWidget::instance()->size(), window->windowFrame()->size());
        QVERIFY(button("restoreButton")->isVisible());
    }

    void restoreGivesNinetyFivePercent()
    {
        QCursor::setPos(workArea().center());
        button("restoreButton")->click();
        QTRY_VERIFY(!window->isMaximized());
        QTRY_COMPARE(window->size(), ninetyFivePercent());
        QCOMPARE(window->normalSize(), ninetyFivePercent());
        QVERIFY(button("maximizeButton")->isVisible());
        QVERIFY(!button("restoreButton")->isVisible());
    }

    void buttonClickOnBandIsIgnored()
    {
        // The press was meant for resizing the right edge.
        QCursor::setPos(window->mapToGlobal(QPoint(window->width() - 2, 20)));
        button("maximizeButton")->click();
        QCoreApplication::processEvents();
        QVERIFY(!window->isMaximized());
        QVERIFY(button("maximizeButton")->isVisible());
        QVERIFY(!window->frameControl()->isPressed());
    }

    void edgeCursorFollowsBands()
    {
        const QPoint right = window->mapToGlobal(QPoint(window->width() - 2, window->height() / 2));
        sendMouseMove(right);
        QCOMPARE(window->cursor().shape(), Qt::SizeHorCursor);
        const QPoint corner = window->mapToGlobal(QPoint(1, 1));
        sendMouseMove(corner);
        QCOMPARE(window->cursor().shape(), Qt::SizeFDiagCursor);
        sendMouseMove(window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2)));
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    }

    void edgeResizeStaysWithinBounds()
    {
        WindowFrameControl* frame = window->frameControl();
        const QSize start = window->size();
        const QPoint right = window->mapToGlobal(QPoint(window->width() - 2, window->height() / 2));
        QCOMPARE(frame->getMouseLocation(right), WindowFrameControl::Right);
        frame->setPressed(true);
        const int left = window->pos().x();
        // Wider by 40 px: applied, and it becomes the restore size.
        frame->dragTo(QPoint(left + start.width() + 40, right.y()));
        QTRY_COMPARE(window->width(), start.width() + 40);
        QCOMPARE(window->normalSize(), window->size());
        // Narrower than 95 % of the screen or wider than the screen: the last valid size stays.
        frame->dragTo(QPoint(left + start.width() - 1, right.y()));
        frame->dragTo(QPoint(left + QGuiApplication::primaryScreen()->size().width() + 1, right.y()));
        QCoreApplication::processEvents();
        QCOMPARE(window->width(), start.width() + 40);
        frame->setPressed(false);
    }

    void titleBarDragsRestoredWindow()
    {
        WindowDragger* bar = window->titleBar();
        QSignalSpy moved(bar, &WindowDragger::snEMove);
        const QPoint before = window->pos();
        // The middle of the bar is its free stretch, not a title-bar widget.
        const QPoint press(bar->width() / 2, bar->height() / 2);
        QVERIFY(!bar->childAt(press));
        // The hover before the press finds no edge, so the press drags rather than resizes.
        sendMouseMove(bar->mapToGlobal(press));
        QCOMPARE(window->frameControl()->currentEdge(), WindowFrameControl::None);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, press);
        const QPoint to = press + QPoint(-30, 15);
        QMouseEvent drag(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &drag);
        QTRY_COMPARE(window->pos(), before + QPoint(-30, 15));
        QCOMPARE(moved.count(), 1);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, to);
        QVERIFY(!window->frameControl()->isPressed());
    }

    void doubleClickChangesStateOnce()
    {
        m_recorder.states.clear();
        doubleClickTitleBar();
        QTRY_VERIFY(window->isMaximized());
        QTRY_COMPARE(window->geometry(), workArea());
        QCOMPARE(m_recorder.states, (QList<Qt::WindowStates>{Qt::WindowMaximized}));

        m_recorder.states.clear();
        doubleClickTitleBar();
        QTRY_VERIFY(!window->isMaximized());
        QTRY_COMPARE(window->size(), window->normalSize());
        QCOMPARE(m_recorder.states, (QList<Qt::WindowStates>{Qt::WindowNoState}));
    }

    void maximiseButtonFillsWorkArea()
    {
        QCursor::setPos(window->geometry().center());
        button("maximizeButton")->click();
        QTRY_VERIFY(window->isMaximized());
        QTRY_COMPARE(window->geometry(), workArea());
        QVERIFY(button("restoreButton")->isVisible());
        // A maximised window does not follow its title bar.
        const QPoint before = window->pos();
        WindowDragger* bar = window->titleBar();
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
        QTest::mouseMove(bar, QPoint(400, 30));
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(400, 30));
        QCOMPARE(window->pos(), before);
    }

    void minimisingRestoredWindowComesBackMaximised()
    {
        QCursor::setPos(workArea().center());
        button("restoreButton")->click();
        QTRY_VERIFY(!window->isMaximized());
        button("minimizeButton")->click();
        QTRY_COMPARE(window->windowState(), Qt::WindowMinimized | Qt::WindowMaximized);
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->activateWindow();
        QTRY_COMPARE(window->geometry(), workArea());
    }

    void loginLayoutHasNoEdges()
    {
        window->setConfigFrameless(false);
        QTRY_COMPARE(window->size(), QSize(924, 520));
        window->setCursor(Qt::ArrowCursor);
        const QPoint right = window->mapToGlobal(QPoint(window->width() - 2, window->height() / 2));
        sendMouseMove(right);
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!window->frameControl()->isOnBand(right));
        window->setConfigFrameless(true);
        QTRY_COMPARE(window->geometry(), workArea());
    }

    void frameTracesAreOffByDefault()
    {
        g_frameTraces = 0;
        g_previousHandler = qInstallMessageHandler(countFrameTraces);
        QCursor::setPos(workArea().center());
        button("restoreButton")->click();
        QTRY_VERIFY(!window->isMaximized());
        const QPoint inside = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
        for (int i = 0; i < 5; ++i)
            sendMouseMove(inside + QPoint(i, 0));
        const int byDefault = g_frameTraces;
        QLoggingCategory::setFilterRules(QStringLiteral("eklv.shell.frame.debug=true"));
        sendMouseMove(inside);
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(g_previousHandler);
        QCOMPARE(byDefault, 0);
        QVERIFY(g_frameTraces > 0);
    }
};

EKLV_TEST_MAIN(TestWindowStates)
#include "tst_windowstates.moc"

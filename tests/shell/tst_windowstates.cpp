#include "EklvTest.h"
#include "FramelessWindow.h"
#include "MaskWidget.h"
#include "ShellStandIns.h"
#include "WindowDragger.h"
#include "WindowFrameControl.h"
#include "X11Desktop.h"
#include "ZEBConfig.h"
#include "ZEBInputText.h"
#include "ZEBManagUserDialog.h"
#include "ZEBPageView.h"
#include "ZEBTitleWidgets.h"

#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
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

// Counts the presses and releases that reach a widget's own handling.
class PressCounter : public QObject
{
public:
    int presses = 0;
    int releases = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++presses;
        else if (event->type() == QEvent::MouseButtonRelease)
            ++releases;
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
    void sendMouseMove(const QPoint& global, QWidget* to = nullptr)
    {
        if (!to)
            to = window;
        QCursor::setPos(global);
        QMouseEvent move(QEvent::MouseMove, to->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(to, &move);
    }
    // Input through the window as the X server hands it over: Qt's press grab then decides which
    // widget gets the moves and the release, as for a user's mouse.
    void realClick(QWidget* w, QPoint local)
    {
        const QPoint at = w->mapTo(window, local);
        QCursor::setPos(window->mapToGlobal(at));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Every move Qt asked for has been answered: the server has the window where Qt believes it is.
    bool settledAt(const QPoint& expected)
    {
        return QTest::qWaitFor([&]() {
            QGuiApplication::sync();
            QCoreApplication::processEvents();
            return X11Desktop::screenGeometry(window->winId()).topLeft() == expected && window->pos() == expected;
        });
    }
    QString whereIs()
    {
        const QPoint server = X11Desktop::screenGeometry(window->winId()).topLeft();
        return QStringLiteral("Qt %1,%2, server %3,%4").arg(window->x()).arg(window->y()).arg(server.x()).arg(server.y());
    }
    void realClickCentre(QWidget* w) { realClick(w, w->rect().center()); }
    bool bellShown() const { return StandIn::popups().bell && StandIn::popups().bell->isVisible(); }
    bool companyShown() const { return StandIn::popups().company && StandIn::popups().company->isVisible(); }
    bool menuShown() const { return ZEBManagUserDialog::existing() && ZEBManagUserDialog::existing()->isVisible(); }
    void clickCompany() { QTest::mouseClick(window->company(), Qt::LeftButton); }
    void clickUser() { QTest::mouseClick(window->manageUser(), Qt::LeftButton); }
    void restoreWindow()
    {
        if (window->isMaximized()) {
            QCursor::setPos(workArea().center());
            button("restoreButton")->click();
        }
        QTRY_VERIFY(!window->isMaximized());
        QTRY_COMPARE(window->size(), window->normalSize());
        // Centred, so that every edge has room to move out on the screen.
        const QPoint centred = workArea().center() - QPoint(window->width() / 2, window->height() / 2);
        window->move(centred);
        QTRY_COMPARE(window->pos(), centred);
        window->frameControl()->setPressed(false);
    }
    // Two pixels in from the top-right corner: on the top and right bands, inside the close button.
    QPoint closeButtonCorner() const { return window->mapToGlobal(QPoint(window->width() - 3, 2)); }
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
        QVERIFY2(X11Desktop::startWindowManager(m_wm), "openbox is installed by tools/install-deps.sh");

        qputenv("EKLV_BASE_URL", "http://127.0.0.1:9/");
        StandIn::install();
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

    // A press on the title bar while a pop-up is open only closes it; the moves that follow leave the
    // window where it is, whatever the title bar took in before (a title-bar widget's press passes
    // through the bar but its release does not). A drag afterwards moves the window by the drag only.
    void titleBarPressWithPopupOpenDoesNotDrag_data()
    {
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("company") << QStringList{"company"};
        QTest::newRow("account menu") << QStringList{"account"};
        QTest::newRow("bell") << QStringList{"bell"};
        QTest::newRow("company, then account menu") << QStringList{"company", "account"};
        QTest::newRow("company, then bell") << QStringList{"company", "bell"};
    }

    void titleBarPressWithPopupOpenDoesNotDrag()
    {
        QFETCH(QStringList, opened);
        restoreWindow();
        const QPoint before = workArea().topLeft();
        window->move(before);
        QVERIFY(settledAt(before));
        for (const QString& popup : opened) {
            if (popup == "company")
                realClickCentre(window->company());
            else if (popup == "account")
                realClickCentre(window->manageUser());
            else
                realClickCentre(button("notificationButton"));
        }
        const QString last = opened.last();
        QTRY_VERIFY(last == "company" ? companyShown() : last == "account" ? menuShown() : bellShown());

        WindowDragger* bar = window->titleBar();
        const QPoint free(bar->width() / 2, bar->height() / 2);
        QVERIFY(!bar->childAt(free));
        QVERIFY(settledAt(before));
        // A pointer that moves on the screen: each event is where the pointer is over the window as
        // it is at that moment, so a window that moves under it sees the pointer move the other way.
        QWindow* handle = window->windowHandle();
        const QPoint press = bar->mapToGlobal(free);
        auto local = [handle](const QPoint& global) { return handle->mapFromGlobal(global); };
        auto drag = [&]() {
            QCursor::setPos(press);
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, local(press));
            QTest::mouseMove(handle, local(press + QPoint(50, 50)));
            QTest::mouseMove(handle, local(press + QPoint(100, 100)));
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, local(press + QPoint(100, 100)));
        };
        drag();
        QVERIFY(!window->isPopupOpen());
        QGuiApplication::sync();
        QTest::qWait(100);
        QCOMPARE(X11Desktop::screenGeometry(window->winId()).topLeft(), before);
        QCOMPARE(window->pos(), before);

        drag();
        QVERIFY2(settledAt(before + QPoint(100, 100)), qPrintable(whereIs()));
        QVERIFY(!window->frameControl()->isPressed());
    }

    // The title bar's double click leaves the window state alone, restored or maximised; the cells
    // still hear that the bar moved.
    void doubleClickKeepsState()
    {
        restoreWindow();
        QSignalSpy moved(window->titleBar(), &WindowDragger::snEMove);
        m_recorder.states.clear();
        const QRect before = window->geometry();
        doubleClickTitleBar();
        QCOMPARE(moved.count(), 1);
        QCOMPARE(window->windowState(), Qt::WindowNoState);
        QVERIFY(m_recorder.states.isEmpty());
        QCOMPARE(window->geometry(), before);

        QCursor::setPos(window->geometry().center());
        button("maximizeButton")->click();
        QTRY_COMPARE(window->geometry(), workArea());
        m_recorder.states.clear();
        doubleClickTitleBar();
        QCOMPARE(window->windowState(), Qt::WindowMaximized);
        QVERIFY(m_recorder.states.isEmpty());
        restoreWindow();
    }

    // Each edge and corner of the restored window resizes it, whichever widget lies along it (the
    // title bar, the close button, the content): the press is the window's, never that widget's.
    void everyEdgeResizes_data()
    {
        QTest::addColumn<int>("edge");
        QTest::newRow("top-left") << int(WindowFrameControl::TopLeft);
        QTest::newRow("top-right") << int(WindowFrameControl::TopRight);
        QTest::newRow("bottom-right") << int(WindowFrameControl::BottomRight);
        QTest::newRow("bottom-left") << int(WindowFrameControl::BottomLeft);
        QTest::newRow("left") << int(WindowFrameControl::Left);
        QTest::newRow("top") << int(WindowFrameControl::Top);
        QTest::newRow("right") << int(WindowFrameControl::Right);
        QTest::newRow("bottom") << int(WindowFrameControl::Bottom);
    }

    void everyEdgeResizes()
    {
        QFETCH(int, edge);
        restoreWindow();
        const QRect start = window->geometry();
        const int w = start.width();
        const int h = start.height();
        const bool left = edge == WindowFrameControl::Left || edge == WindowFrameControl::TopLeft
                          || edge == WindowFrameControl::BottomLeft;
        const bool right = edge == WindowFrameControl::Right || edge == WindowFrameControl::TopRight
                           || edge == WindowFrameControl::BottomRight;
        const bool top = edge == WindowFrameControl::Top || edge == WindowFrameControl::TopLeft
                         || edge == WindowFrameControl::TopRight;
        const bool bottom = edge == WindowFrameControl::Bottom || edge == WindowFrameControl::BottomLeft
                            || edge == WindowFrameControl::BottomRight;
        const QPoint local(left ? 1 : right ? w - 2 : w / 2, top ? 1 : bottom ? h - 2 : h / 2);
        QWidget* child = window->childAt(local);
        QVERIFY(child);
        PressCounter counter;
        child->installEventFilter(&counter);
        const QPoint global = window->mapToGlobal(local);
        sendMouseMove(global);
        QCOMPARE(int(window->frameControl()->currentEdge()), edge);
        QTest::mousePress(child, Qt::LeftButton, Qt::NoModifier, child->mapFromGlobal(global));
        QVERIFY(window->frameControl()->isPressed());

        // 20 px outwards: the moved edges follow the cursor.
        const QPoint out = global + QPoint(left ? -20 : right ? 20 : 0, top ? -20 : bottom ? 20 : 0);
        QRect expected = start;
        if (left)
            expected.setLeft(out.x());
        if (right)
            expected.setWidth(out.x() - start.x());
        if (top)
            expected.setTop(out.y());
        if (bottom)
            expected.setHeight(out.y() - start.y());
        QVERIFY(expected != start);
        sendMouseMove(out, child);
        QTRY_COMPARE(window->geometry(), expected);
        QCOMPARE(window->normalSize(), expected.size());

        // Back onto the old edges: the old geometry.
        const QPoint back(left ? start.left() : right ? start.x() + w : out.x(),
                          top ? start.top() : bottom ? start.y() + h : out.y());
        sendMouseMove(back, child);
        QTRY_COMPARE(window->geometry(), start);
        QTest::mouseRelease(child, Qt::LeftButton, Qt::NoModifier, child->mapFromGlobal(back));
        QVERIFY(!window->frameControl()->isPressed());
        child->removeEventFilter(&counter);
        QCOMPARE(counter.presses, 0);
        QCOMPARE(counter.releases, 0);
        QVERIFY(window->isVisible());
    }

    // A click whose cursor is on a resize band (here the close button's corner) was meant for
    // resizing: nothing opens, closes or changes state, and the press state ends.
    void clickOnBandOnlyEndsThePress_data()
    {
        QTest::addColumn<QString>("which");
        for (const char* which : {"bell", "account menu", "settings", "company", "close", "minimise", "maximise"})
            QTest::newRow(which) << which;
    }

    void clickOnBandOnlyEndsThePress()
    {
        QFETCH(QString, which);
        restoreWindow();
        window->resetSettingButton();
        QSignalSpy settings(window, &FramelessWindow::clickSettingInTitle);
        const QRect before = window->geometry();
        QCursor::setPos(closeButtonCorner());
        window->frameControl()->setPressed(true);
        if (which == "bell")
            button("notificationButton")->click();
        else if (which == "account menu")
            clickUser();
        else if (which == "settings")
            button("settingButton")->click();
        else if (which == "company")
            clickCompany();
        else if (which == "close")
            button("closeButton")->click();
        else if (which == "minimise")
            button("minimizeButton")->click();
        else
            button("maximizeButton")->click();
        QVERIFY(!window->frameControl()->isPressed());
        QVERIFY(!bellShown());
        QVERIFY(!menuShown());
        QVERIFY(!companyShown());
        QVERIFY(!window->titlePopups()->isCompanyOpen());
        QVERIFY(!window->company()->isActive());
        QVERIFY(!window->manageUser()->isActive());
        QCOMPARE(settings.count(), 0);
        QVERIFY(!window->isSettingActive());
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowState(), Qt::WindowNoState);
        QCOMPARE(window->geometry(), before);
        QVERIFY(button("maximizeButton")->isVisible());

        // The same click off the bands acts.
        QCursor::setPos(window->geometry().center());
        if (which == "bell") {
            button("notificationButton")->click();
            QVERIFY(bellShown());
        } else if (which == "account menu") {
            clickUser();
            QVERIFY(menuShown());
        } else if (which == "settings") {
            button("settingButton")->click();
            QCOMPARE(settings.count(), 1);
            window->resetSettingButton();
        } else if (which == "company") {
            clickCompany();
            QVERIFY(companyShown());
        }
        FramelessWindow::closeTitlePopups();
    }

    // A real press in the close button's corner is the window's: the button is never down, a resize
    // begins from that corner, and the release clicks nothing.
    void pressInCloseButtonBandStartsResize()
    {
        restoreWindow();
        QToolButton* close = button("closeButton");
        QSignalSpy pressed(close, &QToolButton::pressed);
        QSignalSpy clicked(close, &QToolButton::clicked);
        const QPoint at = close->mapFromGlobal(closeButtonCorner());
        QVERIFY(close->rect().contains(at));
        sendMouseMove(closeButtonCorner());
        QTest::mousePress(close, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(window->frameControl()->isPressed());
        QCOMPARE(window->frameControl()->currentEdge(), WindowFrameControl::TopRight);
        QVERIFY(!close->isDown());
        QTest::mouseRelease(close, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(!window->frameControl()->isPressed());
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(window->isVisible());
    }

    // A press on a window button is a press on the window: the open pop-up closes and the press state
    // begins; the release ends it.
    void windowButtonPressClosesPopups_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"closeButton", "minimizeButton", "maximizeButton", "settingButton"})
            QTest::newRow(name) << name;
    }

    void windowButtonPressClosesPopups()
    {
        QFETCH(QString, name);
        restoreWindow();
        QCursor::setPos(window->geometry().center());
        clickUser();
        QVERIFY(menuShown());
        QToolButton* b = button(name.toLatin1().constData());
        const QPoint centre = b->rect().center();
        sendMouseMove(b->mapToGlobal(centre));
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, centre);
        QVERIFY(!menuShown());
        QVERIFY(!window->titlePopups()->isAccountMenuOpen());
        QVERIFY(!window->manageUser()->isActive());
        QVERIFY(window->frameControl()->isPressed());
        // Released away from the button: no click; the press ends.
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(-50, 200));
        QVERIFY(!window->frameControl()->isPressed());
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowState(), Qt::WindowNoState);
    }

    void callMousePressIsAPressOnTheWindow()
    {
        restoreWindow();
        QCursor::setPos(window->geometry().center());
        clickCompany();
        QVERIFY(companyShown());
        QVERIFY(QMetaObject::invokeMethod(window, "callMousePress"));
        QVERIFY(!companyShown());
        QVERIFY(!window->titlePopups()->isCompanyOpen());
        QVERIFY(window->frameControl()->isPressed());
        window->frameControl()->setPressed(false);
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

    // Minimising a restored window closes the open pop-up; brought back from the task bar, the window
    // is maximised and its button offers to restore.
    void minimisingRestoredWindowComesBackMaximised()
    {
        restoreWindow();
        QVERIFY(button("maximizeButton")->isVisible());
        QCursor::setPos(window->geometry().center());
        clickUser();
        QVERIFY(menuShown());
        QToolButton* minimise = button("minimizeButton");
        const QPoint centre = minimise->rect().center();
        sendMouseMove(minimise->mapToGlobal(centre));
        QTest::mouseClick(minimise, Qt::LeftButton, Qt::NoModifier, centre);
        QVERIFY(!menuShown());
        QCOMPARE(window->windowState(), Qt::WindowMinimized | Qt::WindowMaximized);
        QTRY_VERIFY(!window->isVisible() || window->windowHandle()->windowState() == Qt::WindowMinimized);
        // The task bar acts on what the window manager shows, once it has minimised the window: a
        // request of Qt's still on its way would otherwise minimise it after the activation.
        QTRY_VERIFY(X11Desktop::managedState(window->winId()).hidden);

        X11Desktop::activateFromTaskBar(window->winId());
        QTRY_VERIFY(!window->isMinimized());
        QTRY_COMPARE(window->windowState(), Qt::WindowMaximized);
        QTRY_COMPARE(window->geometry(), workArea());
        QVERIFY(button("restoreButton")->isVisible());
        QVERIFY(!button("maximizeButton")->isVisible());

        // A maximised window comes back maximised too.
        sendMouseMove(minimise->mapToGlobal(centre));
        QTest::mouseClick(minimise, Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(window->isMinimized());
        QTRY_VERIFY(X11Desktop::managedState(window->winId()).hidden);
        X11Desktop::activateFromTaskBar(window->winId());
        QTRY_COMPARE(window->windowState(), Qt::WindowMaximized);
        QTRY_COMPARE(window->geometry(), workArea());
        QVERIFY(button("restoreButton")->isVisible());
    }

    // Any change of the window gives the focus back to the name being edited.
    void focusGoesBackToTheActiveEdit()
    {
        auto* edit = new ZEBInputText(0, QString(), window->windowFrame());
        edit->setGeometry(100, 100, 200, 40);
        edit->show();
        window->titleBar()->setFocus();
        QCOMPARE(window->focusWidget(), window->titleBar());
        ZEBConfig::instance()->setActiveInput(edit);
        QEvent change(QEvent::ActivationChange);
        QApplication::sendEvent(window, &change);
        QCOMPARE(window->focusWidget(), edit);
        ZEBConfig::instance()->setActiveInput(nullptr);
        delete edit;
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


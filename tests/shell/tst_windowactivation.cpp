// The maximise/restore button through minimising, activation from the task bar and switching to another
// program or another window of ours, under Xvfb with a real window manager (openbox): the state that
// counts is the one the window manager shows, and Qt must agree with it.
#include "EklvTest.h"
#include "FramelessWindow.h"
#include "ShellStandIns.h"
#include "X11Desktop.h"
#include "ZEBPageView.h"

#include <QProcess>
#include <QScreen>
#include <QToolButton>

class TestWindowActivation : public QObject
{
    Q_OBJECT
private:
    QProcess m_wm;
    X11Desktop::OtherProgram* m_other = nullptr;
    QWidget* m_ownWindow = nullptr;
    FramelessWindow* window = nullptr;

    QToolButton* button(const char* name) { return window->findChild<QToolButton*>(QLatin1String(name)); }
    QRect workArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // Away from the top-left corner, where a saved position counts as set.
    QPoint awayFromCorner() const { return workArea().topLeft() + QPoint(160, 90); }

    void click(const char* name)
    {
        QToolButton* b = button(name);
        const QPoint centre = b->rect().center();
        QCursor::setPos(b->mapToGlobal(centre));
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, centre);
    }

    QString managed() const
    {
        const X11Desktop::ManagedState s = X11Desktop::managedState(window->winId());
        return s.hidden ? QStringLiteral("minimised") : s.maximized ? QStringLiteral("maximised") : QStringLiteral("normal");
    }
    QString believed() const
    {
        return window->isMinimized() ? QStringLiteral("minimised")
               : window->isMaximized() ? QStringLiteral("maximised")
                                       : QStringLiteral("normal");
    }

    bool settle() { return X11Desktop::settle(*m_other); }

    // The server has the window where Qt believes it is, and that is the expected place.
    bool settledAt(const QPoint& expected)
    {
        return QTest::qWaitFor([&]() {
            return settle() && X11Desktop::screenGeometry(window->winId()).topLeft() == expected
                   && window->pos() == expected;
        }, EklvTest::kWaitMs);
    }
    QString whereIs() const
    {
        const QPoint server = X11Desktop::screenGeometry(window->winId()).topLeft();
        return QStringLiteral("Qt %1,%2, server %3,%4").arg(window->x()).arg(window->y()).arg(server.x()).arg(server.y());
    }
    // Where the user drags the restored window.
    void dragTo(const QPoint& to)
    {
        window->move(to);
        QVERIFY2(settledAt(to), qPrintable(whereIs()));
    }

    // The button offers the other state of the one the window is shown in, and Qt knows that state.
    void verifyButtonFollowsState(const QString& step)
    {
        QVERIFY2(settle(), qPrintable(step));
        const QString state = managed();
        QVERIFY2(believed() == state, qPrintable(step + ": shown " + state + ", Qt believes " + believed()));
        if (state == QLatin1String("minimised"))
            return;
        const bool maximised = state == QLatin1String("maximised");
        QVERIFY2(button("restoreButton")->isVisible() == maximised, qPrintable(step + ": restore button, " + state));
        QVERIFY2(button("maximizeButton")->isVisible() == !maximised, qPrintable(step + ": maximise button, " + state));
        if (maximised)
            QVERIFY2(window->geometry() == workArea(), qPrintable(step));
    }

    // One step of a walk, waited for until it took effect. The buttons' outcomes are checked once the
    // window manager has answered, so a click that changes nothing fails at once.
    void run(const QString& step)
    {
        if (step == QLatin1String("restore") || step == QLatin1String("maximise")
            || step == QLatin1String("minimise")) {
            const bool restore = step == QLatin1String("restore");
            click(restore ? "restoreButton" : step == QLatin1String("maximise") ? "maximizeButton" : "minimizeButton");
            QVERIFY2(settle(), qPrintable(step));
            const QString expected = restore ? QStringLiteral("normal")
                                     : step == QLatin1String("maximise") ? QStringLiteral("maximised")
                                                                         : QStringLiteral("minimised");
            QVERIFY2(managed() == expected, qPrintable(step + ": shown " + managed()));
        } else if (step == QLatin1String("away")) {
            window->move(awayFromCorner());
            QTRY_COMPARE(window->pos(), awayFromCorner());
        } else if (step == QLatin1String("task bar")) {
            X11Desktop::activateFromTaskBar(window->winId());
            QTRY_VERIFY2(managed() != QLatin1String("minimised") && window->isActiveWindow()
                             && QGuiApplication::applicationState() == Qt::ApplicationActive,
                         qPrintable(step));
        } else if (step == QLatin1String("window manager minimise")) {
            // A task bar or a key asks the window manager, not the program.
            X11Desktop::minimiseFromTaskBar(window->winId());
            QTRY_VERIFY2(managed() == QLatin1String("minimised") && window->isMinimized()
                             && QGuiApplication::applicationState() != Qt::ApplicationActive,
                         qPrintable(step));
        } else if (step == QLatin1String("other program")) {
            m_other->activate();
            // Once seen: the active window the window manager names can change between two readings.
            QVERIFY2(QTest::qWaitFor([this] {
                         return X11Desktop::activeWindow() == m_other->id()
                             && QGuiApplication::applicationState() != Qt::ApplicationActive;
                     }, EklvTest::kWaitMs),
                     qPrintable(step));
        } else if (step == QLatin1String("own window")) {
            m_ownWindow->show();
            m_ownWindow->activateWindow();
            QTRY_VERIFY2(m_ownWindow->isActiveWindow(), qPrintable(step));
        } else if (step == QLatin1String("back")) {
            window->activateWindow();
            QTRY_VERIFY2(window->isActiveWindow(), qPrintable(step));
            m_ownWindow->hide();
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(X11Desktop::startWindowManager(m_wm), "openbox is installed by tools/install-deps.sh");
        m_other = new X11Desktop::OtherProgram;
        QVERIFY(m_other->isOpen());
        m_ownWindow = new QWidget;
        m_ownWindow->setWindowTitle(QStringLiteral("own window"));
        m_ownWindow->setGeometry(300, 300, 320, 200);

        qputenv("EKLV_BASE_URL", "http://127.0.0.1:9/");
        StandIn::install();
        window = FramelessWindow::instance();
        window->setPageView(ZEBPageView::instance());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->setConfigFrameless(true);
        QTRY_VERIFY(window->isMaximized());
        QTRY_COMPARE(window->geometry(), workArea());
    }

    void cleanupTestCase()
    {
        delete window;
        delete m_ownWindow;
        delete m_other;
        m_wm.terminate();
        m_wm.waitForFinished();
    }

    // Each order starts from the maximised, active window.
    void init()
    {
        if (managed() == QLatin1String("minimised"))
            run(QStringLiteral("task bar"));
        m_ownWindow->hide();
        if (!window->isActiveWindow())
            run(QStringLiteral("task bar"));
        if (managed() != QLatin1String("maximised"))
            run(QStringLiteral("maximise"));
        // A failed order may have left Qt believing another state than the one shown.
        if (believed() != managed())
            window->showMaximized();
        QVERIFY(settle());
        QCOMPARE(believed(), QStringLiteral("maximised"));
    }

    // After each step the button shows the state the window is in; at the end one click on the
    // button changes the state (a maximised window is restored with one click, a restored one is
    // maximised and then restored with one click each).
    void oneClickRestores_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("other program, minimise, task bar") << "other program, minimise, task bar";
        QTest::newRow("minimise, task bar") << "minimise, task bar";
        QTest::newRow("other program, task bar") << "other program, task bar";
        QTest::newRow("maximise, other program, task bar") << "maximise, other program, task bar";
        QTest::newRow("maximise, minimise, task bar") << "maximise, minimise, task bar";
        QTest::newRow("minimise, other program, task bar") << "minimise, other program, task bar";
        QTest::newRow("other program, task bar, maximise, minimise, task bar")
            << "other program, task bar, maximise, minimise, task bar";
        QTest::newRow("twice round") << "other program, minimise, task bar, other program, task bar, minimise, task bar";
        QTest::newRow("own window and back, minimise, task bar") << "own window, back, minimise, task bar";
        QTest::newRow("other program, minimise, task bar, own window and back")
            << "other program, minimise, task bar, own window, back";
        QTest::newRow("restored again after coming back")
            << "other program, minimise, task bar, restore, other program, minimise, task bar";
    }

    void oneClickRestores()
    {
        QFETCH(QString, steps);
        // Restored away from the top-left corner first.
        QStringList walk{QStringLiteral("restore"), QStringLiteral("away")};
        walk += steps.split(QStringLiteral(", "));
        for (const QString& step : walk) {
            run(step);
            if (QTest::currentTestFailed())
                return;
            verifyButtonFollowsState(step);
            if (QTest::currentTestFailed())
                return;
        }

        if (managed() == QLatin1String("normal")) {
            run(QStringLiteral("maximise"));
            verifyButtonFollowsState(QStringLiteral("one click on maximise"));
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(managed(), QStringLiteral("maximised"));
        run(QStringLiteral("restore"));
        verifyButtonFollowsState(QStringLiteral("one click on restore"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(window->size(), window->normalSize());
    }

    // A restored window comes back where the user left it, however it went away. The window manager's
    // own minimise leaves the window minimised before the program hears that it is no longer active,
    // while an earlier place was kept from a switch to another program.
    void restoredWindowComesBackWhereItWasLeft_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("window manager minimise, task bar") << "window manager minimise, task bar";
        QTest::newRow("window manager minimise, task bar, other program, task bar")
            << "window manager minimise, task bar, other program, task bar";
        QTest::newRow("other program, window manager minimise, task bar")
            << "other program, window manager minimise, task bar";
    }

    void restoredWindowComesBackWhereItWasLeft()
    {
        QFETCH(QString, steps);
        const QPoint earlier = workArea().topLeft() + QPoint(200, 100);
        const QPoint left = workArea().topLeft() + QPoint(70, 400);
        run(QStringLiteral("restore"));
        dragTo(earlier);
        run(QStringLiteral("other program"));
        run(QStringLiteral("task bar"));
        QVERIFY2(settledAt(earlier), qPrintable(whereIs()));
        dragTo(left);
        for (const QString& step : steps.split(QStringLiteral(", "))) {
            run(step);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(managed(), QStringLiteral("normal"));
        QVERIFY2(settledAt(left), qPrintable(whereIs()));
    }
};

EKLV_TEST_MAIN(TestWindowActivation)
#include "tst_windowactivation.moc"

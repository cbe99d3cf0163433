// The main window minimised and brought back while small windows of its own show over it: the cells'
// delete icons (side bar open) and the picture-in-picture window with its indicator. Under a window
// manager (openbox) on a real X display, minimised through the window manager (what a task bar or a
// key sends) or with the window's own button, and brought back from the task bar three times in a row:
// each time it stays shown, with its small windows, once the window manager has handled all they asked.
// Sign-in through the pages against the local service (127.0.0.1), both live roads.
#include "LiveRecordingSession.h"
#include "X11Desktop.h"

#include "ZEBComImage.h"

#include <QToolButton>

#include <memory>

using namespace LiveRecording;

namespace {
// Counts the show events of the widgets it watches.
class ShowCounter : public QObject
{
public:
    int shows = 0;
    void watch(QWidget* widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

class TestMinimiseOverlays : public LiveRecording::Session
{
    Q_OBJECT
private:
    QProcess m_wm;
    // The window settle() asks the window manager about, kept open: a new one would take the focus.
    std::unique_ptr<X11Desktop::OtherProgram> m_peer;

    bool settle() { return X11Desktop::settle(*m_peer); }
    QToolButton* frameButton(const char* name) const { return m_window->findChild<QToolButton*>(QLatin1String(name)); }

    QString managed() const
    {
        const X11Desktop::ManagedState s = X11Desktop::managedState(m_window->winId());
        return s.hidden ? QStringLiteral("minimised") : s.maximized ? QStringLiteral("maximised") : QStringLiteral("normal");
    }

    // The delete icons of the grid's cameras.
    static QList<ZEBComImage*> deleteIcons()
    {
        QList<ZEBComImage*> icons;
        for (ZEBComCameraView_V2* cell : grid()->cells()) {
            if (cell->status() != ZEBComCameraView_V2::Empty)
                icons << cell->deleteIcon();
        }
        return icons;
    }

    // What the X server shows of the main window and its small windows; empty when all show.
    QString notShown(const QList<QWidget*>& small) const
    {
        QString missing;
        if (managed() == QLatin1String("minimised") || !X11Desktop::isViewable(m_window->winId()))
            missing += QStringLiteral("main window minimised; ");
        for (QWidget* w : small) {
            if (!w->isVisible() || !X11Desktop::isViewable(w->winId()))
                missing += QStringLiteral("%1 not shown; ").arg(QLatin1String(w->metaObject()->className()));
        }
        return missing;
    }

    // The side bar opened with the arrow at the grid's left edge: the cells show their delete icons.
    void openSideBar()
    {
        if (!ZEBConfig::instance()->isCustomBarShown())
            QTest::mouseClick(home()->customBar()->toggleImage(), Qt::LeftButton);
        QTRY_VERIFY(ZEBConfig::instance()->isCustomBarShown());
        QVERIFY(!deleteIcons().isEmpty());
        for (ZEBComImage* icon : deleteIcons())
            QTRY_VERIFY(icon->isVisible() && X11Desktop::isViewable(icon->winId()));
    }

    void setRestored(bool restored)
    {
        QToolButton* button = frameButton(restored ? "restoreButton" : "maximizeButton");
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(settle());
        QTRY_COMPARE(managed(), restored ? QStringLiteral("normal") : QStringLiteral("maximised"));
    }

    void minimise(const QString& road)
    {
        if (road == QLatin1String("own button")) {
            QToolButton* button = frameButton("minimizeButton");
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        } else {
            X11Desktop::minimiseFromTaskBar(m_window->winId());
        }
        QVERIFY(settle());
        QTRY_VERIFY2(managed() == QLatin1String("minimised") && m_window->isMinimized(), qPrintable(road));
    }

    // Minimised by the road and brought back from the task bar, three times in a row. Back, the small
    // windows show again (the delete icons are shown anew by their cells); once the window manager has
    // handled what they asked, the main window still shows with them.
    void minimiseAndBringBack(const QString& road, bool restored, const QList<QWidget*>& small,
                              const QList<ZEBComImage*>& icons)
    {
        for (int round = 1; round <= 3; ++round) {
            const QString step = QStringLiteral("%1, round %2: ").arg(road).arg(round);
            if (restored)
                setRestored(true);
            minimise(road);
            if (QTest::currentTestFailed())
                return;
            ShowCounter counter;
            for (ZEBComImage* icon : icons)
                counter.watch(icon);
            X11Desktop::activateFromTaskBar(m_window->winId());
            QTRY_VERIFY2(managed() != QLatin1String("minimised") && !m_window->isMinimized(), qPrintable(step + "back"));
            // Each icon shown again, or the window gone again meanwhile.
            QTRY_VERIFY2(counter.shows >= icons.size() || m_window->isMinimized(), qPrintable(step + "icons"));
            QTRY_VERIFY2(notShown(small).isEmpty() || m_window->isMinimized(), qPrintable(step + notShown(small)));
            QVERIFY(settle());
            QVERIFY2(notShown(small).isEmpty(), qPrintable(step + notShown(small)));
            QVERIFY2(m_window->isActiveWindow() || X11Desktop::activeWindow() == m_window->winId(), qPrintable(step));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(X11Desktop::startWindowManager(m_wm), "openbox is installed by tools/install-deps.sh");
        startSession();
        m_peer.reset(new X11Desktop::OtherProgram);
        QVERIFY(m_peer->isOpen());
        QVERIFY(settle());
    }

    void cleanupTestCase()
    {
        m_peer.reset();
        endSession();
        m_wm.terminate();
        m_wm.waitForFinished(30000);
    }

    // Home with both cameras, the side bar open, the main window active.
    void init()
    {
        resetToasts();
        X11Desktop::activateFromTaskBar(m_window->winId());
        // What the window manager says can change between two readings while the focus moves: once seen,
        // the main window is back and active (QTRY would read it again and fail on such a moment).
        QVERIFY2(QTest::qWaitFor([this] {
                     return managed() != QLatin1String("minimised") && X11Desktop::activeWindow() == m_window->winId();
                 }, EklvTest::kWaitMs),
                 qPrintable(QStringLiteral("main window %1, active window %2 (main %3)")
                                .arg(managed()).arg(X11Desktop::activeWindow()).arg(m_window->winId())));
        showBothCameras();
        openSideBar();
    }

    void comesBack_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("smallWindow");
        QTest::newRow("window manager, maximised") << "window manager" << false << false;
        QTest::newRow("window manager, restored") << "window manager" << true << false;
        QTest::newRow("own button, restored") << "own button" << true << false;
        QTest::newRow("window manager, maximised, small window") << "window manager" << false << true;
        QTest::newRow("own button, restored, small window") << "own button" << true << true;
    }

    void comesBack()
    {
        QFETCH(QString, road);
        QFETCH(bool, restored);
        QFETCH(bool, smallWindow);
        setRestored(restored);
        const QList<ZEBComImage*> icons = deleteIcons();
        QList<QWidget*> small;
        for (ZEBComImage* icon : icons)
            small << icon;
        if (!smallWindow) {
            minimiseAndBringBack(road, restored, small, icons);
            return;
        }

        // The recording goes on in the small window while the management tab shows. Not the Moments tab:
        // there the list's top card (a recording an earlier row kept) starts playing by itself, and a
        // moment that starts ends the live recording.
        const int rowsBefore = recordings(kSdk).size();
        QPointer<ZEBComCameraView_V2> cell = enlarge(kSdk);
        QVERIFY(cell);
        QPointer<ZEBCamProcessV2> recorder = record(cell);
        QVERIFY(recorder);
        QTest::mouseClick(tabScreen()->managementTab(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(cell && cell->isPip() && indicator()->isPip(), kStreamWaitMs);
        QVERIFY(QTest::qWaitForWindowExposed(cell.data()));
        QVERIFY(QTest::qWaitForWindowExposed(indicator()));
        minimiseAndBringBack(road, restored, QList<QWidget*>{cell.data(), indicator()}, {});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(recorder->isRecording());
        pressStop();
        verifyKept(kSdk, rowsBefore, recorder, false);

        // Home again: single live, then the grid, with its delete icons; minimised and back once more.
        QTest::mouseClick(tabScreen()->homeTab(), Qt::LeftButton);
        showBothCameras();
        openSideBar();
        small.clear();
        for (ZEBComImage* icon : deleteIcons())
            small << icon;
        minimiseAndBringBack(road, restored, small, deleteIcons());
    }
};

EKLV_TEST_MAIN(TestMinimiseOverlays)
#include "tst_minimiseoverlays.moc"

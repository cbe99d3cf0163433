/*
 * Checks the widgets around recordings playback without a server or a signed-in client: the shared
 * download bar, the playback speed that passes from one player to the next through the main
 * window, full screen, and the time tip of the slider. Cloud and on-camera players are driven
 * through their common base class, so the same checks run for both. The order of the slots
 * matters, as the speed test without a main window has to run before the one that creates it. The
 * tests also share the timings object, the download bar and the window's remembered speed, so they
 * set or restore these themselves.
 */
#include "EklvTest.h"
#include "DbManager.h"
#include "FramelessWindow.h"
#include "ZEBComFullRecordDownloadBar.h"
#include "ZEBComFullRecordPlayer.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBFullRecord.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBPlayerTimeToolTip.h"

#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

#include <memory>

class TestRecordingServices : public QObject
{
    Q_OBJECT
private:
    static std::unique_ptr<ZEBFullRecordPlayerBase> makePlayer(const QString& kind)
    {
        // Anything other than "cloud" gives the on-camera player, so a misspelt kind is not
        // reported.
        if (kind == QLatin1String("cloud"))
            return std::unique_ptr<ZEBFullRecordPlayerBase>(new ZEBComFullRecordPlayer);
        return std::unique_ptr<ZEBFullRecordPlayerBase>(new ZEBComSDKPlayer);
    }

private slots:
    void initTestCase()
    {
        // The main window opens the database; this test's copy stays in its own folder.
        DbManager::setPreferredFolderForTests(QDir::currentPath());
    }

    void downloadBarIsNewAfterReset()
    {
        ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
        // Repeated calls return the same bar until it is reset or deleted.
        QCOMPARE(ZEBComFullRecordDownloadBar::instance(), bar);
        QCOMPARE(bar->minimumHeight(), 48);
        QCOMPARE(bar->styleSheet(),
                 QStringLiteral("QStatusBar{background: #33353a;}QStatusBar::item {border: none;}"));
        bar->show();

        // The status images keep their 20 px whatever pixel ratio their files carry.
        int images = 0;
        for (QLabel* label : bar->findChildren<QLabel*>()) {
            // Labels without an image are skipped. The division gives the logical size: 40x40
            // pixels at a ratio of 2 count as 20x20.
            if (const QPixmap* pixmap = label->pixmap(); pixmap && !pixmap->isNull()) {
                QCOMPARE(pixmap->size() / pixmap->devicePixelRatio(), QSize(20, 20));
                ++images;
            }
        }
        // Without the exact count the loop would also pass when no label had an image.
        QCOMPARE(images, 3);

        ZEBComFullRecordDownloadBar::closeAndReset();
        // The reset hides the old bar but does not delete it, so it can still be read here and is
        // deleted by hand below.
        QVERIFY(bar->isHidden());
        ZEBComFullRecordDownloadBar* next = ZEBComFullRecordDownloadBar::instance();
        // The old bar must still be alive at this comparison, or the new one could be given the
        // same address.
        QVERIFY(next != bar);
        QCOMPARE(ZEBComFullRecordDownloadBar::instance(), next);
        delete bar;
        delete next;
        // A bar deleted by its owner is rebuilt too.
        QVERIFY(ZEBComFullRecordDownloadBar::instance());
        ZEBComFullRecordDownloadBar::closeAndReset();
    }

    // Runs before any test creates the main window.
    void speedWithoutMainWindow()
    {
        // QtTest runs the slots in the order they are declared, so this one must stay above
        // speedThroughMainWindow(). existing() looks for the window without creating it.
        QVERIFY(!FramelessWindow::existing());
        ZEBComFullRecordPlayer player;
        player.setSpeed(ZEBPlayerControl::Fast);
        player.play();
        // With no window to read a speed from, the player keeps the one it was given.
        QCOMPARE(player.speed(), ZEBPlayerControl::Fast);
        // Neither setting the speed nor starting may create the main window as a side effect.
        QVERIFY(!FramelessWindow::existing());
    }

    void speedThroughMainWindow_data()
    {
        QTest::addColumn<QString>("chooser");
        QTest::addColumn<QString>("starter");
        // All four pairings, because a speed chosen in one kind of player has to reach the other
        // kind too.
        for (const QString& a : {QStringLiteral("cloud"), QStringLiteral("sdk")}) {
            for (const QString& b : {QStringLiteral("cloud"), QStringLiteral("sdk")})
                QTest::newRow(qPrintable(a + " -> " + b)) << a << b;
        }
    }
    void speedThroughMainWindow()
    {
        QFETCH(QString, chooser);
        QFETCH(QString, starter);
        FramelessWindow* window = FramelessWindow::instance();
        // The window outlives each row, and the row before left it at Fast.
        window->setFullRecordSpeed(ZEBPlayerControl::Normal);
        auto first = makePlayer(chooser);
        first->setSpeed(ZEBPlayerControl::Slow);
        QCOMPARE(window->fullRecordSpeed(), ZEBPlayerControl::Slow);

        auto second = makePlayer(starter);
        // The window already holds Slow here, so Normal shows that construction does not take it
        // over; play() does.
        QCOMPARE(second->speed(), ZEBPlayerControl::Normal);
        second->play();
        QVERIFY(second->isPlaying());
        QCOMPARE(second->speed(), ZEBPlayerControl::Slow);

        // Read again at every start, not only at construction.
        window->setFullRecordSpeed(ZEBPlayerControl::Fast);
        second->pause();
        second->play();
        QCOMPARE(second->speed(), ZEBPlayerControl::Fast);
    }

    void fullScreenBarOverPicture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("cloud") << QStringLiteral("cloud");
        QTest::newRow("on camera") << QStringLiteral("sdk");
    }
    // Full screen takes the video area alone; the control bar lies across the bottom of the picture,
    // hides after a while and comes back when the mouse moves; Escape or closing the window returns.
    void fullScreenBarOverPicture()
    {
        QFETCH(QString, kind);
        // Short enough for the test to see the bar hide without a long wait.
        timings().controlHideMs = 50;
        QWidget holder;
        auto* player = makePlayer(kind).release();
        // Ownership passes from the released pointer to the holder, which deletes the player as
        // its child.
        player->setParent(&holder);
        holder.resize(800, 600);
        player->resize(800, 600);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        ZEBPlayerControl* bar = player->control();
        QWidget* area = player->videoArea();

        QTest::mouseClick(bar->fullScreenButton(), Qt::LeftButton);
        QVERIFY(player->isFullScreenMode());
        QWidget* window = player->fullScreenWindow();
        QVERIFY(window && window->isWindow() && window != &holder);
        QCOMPARE(area->window(), window);
        QTRY_VERIFY(window->windowState() & Qt::WindowFullScreen);
        QCOMPARE(bar->parentWidget(), area);
        // The last child is drawn above its siblings, which keeps the bar over the picture.
        QCOMPARE(area->children().last(), bar);
        QTRY_COMPARE(area->size(), area->screen()->geometry().size());
        // The bar is 87 px high at the bottom edge: in an area 1080 px high it starts at y = 993.
        QTRY_COMPARE(bar->geometry(), QRect(0, area->height() - 87, area->width(), 87));
        QVERIFY(bar->isVisible());
        QVERIFY(!bar->previousButton()->isVisible());
        QVERIFY(!bar->nextButton()->isVisible());
        QTRY_VERIFY(!bar->isVisible());
        // Sent straight to the video area without moving the real cursor. sendEvent returns after
        // the event is handled, so the bar can be checked at once.
        QMouseEvent move(QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QVERIFY(bar->isVisible());
        QTRY_VERIFY(!bar->isVisible());

        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(area, &escape);
        QVERIFY(!player->isFullScreenMode());
        QCOMPARE(area->window(), &holder);
        QVERIFY(!window->isVisible());
        QCOMPARE(bar->parentWidget(), player);
        // Index 1 puts the bar back in its own slot of the player's layout rather than leaving it
        // floating over the picture.
        QCOMPARE(player->layout()->indexOf(bar), 1);
        QVERIFY(bar->isVisible());
        QVERIFY(bar->nextButton()->isVisible());
        // Retried because the layout may place the bar later. bottom() is the last row inside the
        // area, so an area of rows 0 to 512 accepts a bar from y = 512 on.
        QTRY_VERIFY(bar->y() >= area->geometry().bottom());

        // Closed by the window manager while full screen: back in place, not closed.
        QTest::mouseClick(bar->fullScreenButton(), Qt::LeftButton);
        QCOMPARE(area->window(), window);
        // close() returns false when the window refuses the close event. Here the request only
        // ends full screen.
        QVERIFY(!window->close());
        QVERIFY(!player->isFullScreenMode());
        QCOMPARE(area->window(), &holder);
        QVERIFY(!window->isVisible());
        QVERIFY(area->isVisible());
        // The timings are shared, so the delay goes back to 3000 for the tests that follow.
        timings().controlHideMs = 3000;
    }

    // Hovering the slider shows the time under the cursor above it; leaving takes the tip away.
    void sliderTimeTip_data() { fullScreenBarOverPicture_data(); }
    void sliderTimeTip()
    {
        QFETCH(QString, kind);
        auto player = makePlayer(kind);
        player->resize(800, 600);
        player->show();
        QVERIFY(QTest::qWaitForWindowExposed(player.get()));
        QSlider* slider = player->control()->slider();
        // No record is loaded, so the range is set by hand. With 60000 the middle of the slider
        // stands for about 30000.
        player->control()->setDuration(60000);
        slider->setEnabled(true);
        const QPoint at(slider->width() / 2, slider->height() / 2);
        // The old position lies one pixel to the left, so the event describes a real move.
        QHoverEvent hover(QEvent::HoverMove, at, at - QPoint(1, 0));
        QApplication::sendEvent(slider, &hover);
        // Guarded because the tip may be deleted when the cursor leaves; the last check accepts a
        // hidden tip or a deleted one.
        QPointer<ZEBPlayerTimeToolTip> tip = ZEBPlayerTimeToolTip::instance(false, 0, 0);
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->text(), ZEBPlayerControl::formatTime(ZEBFullRecordPlayerBase::sliderValueAt(slider, at.x())));
        // The text above is compared with the result of the same function, so this checks that
        // function on its own. The tolerance of 1000 allows for whole pixels and the slider's
        // handle.
        QVERIFY(qAbs(ZEBFullRecordPlayerBase::sliderValueAt(slider, at.x()) - 30000) < 1000);
        // The tip is offset from the cursor: at global (400, 580) it appears at (373, 520).
        QCOMPARE(tip->pos(), slider->mapToGlobal(at) + QPoint(-27, -60));

        QEvent leave(QEvent::HoverLeave);
        QApplication::sendEvent(slider, &leave);
        QTRY_VERIFY(!tip || !tip->isVisible());
    }

    void fullRecordLeavesFullScreen()
    {
        ZEBFullRecord page;
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.isFullScreen());
        // Nothing selected: nothing plays.
        page.setPlaying(true);
        QVERIFY(!page.cloudPlayer()->isPlaying());
        QVERIFY(!page.sdkPlayer()->isPlaying());

        for (ZEBFullRecordPlayerBase* player :
             {static_cast<ZEBFullRecordPlayerBase*>(page.sdkPlayer()), static_cast<ZEBFullRecordPlayerBase*>(page.cloudPlayer())}) {
            // The window flag turns the child into a window of its own while it keeps its parent.
            // Changing flags hides a widget, and showFullScreen() shows it again.
            player->setWindowFlags(player->windowFlags() | Qt::Window);
            player->showFullScreen();
            // The page counts as full screen while one of its players is, although its own window
            // stays as it was.
            QVERIFY(page.isFullScreen());
            page.exitFullScreen();
            QVERIFY(!page.isFullScreen());
            QVERIFY(!player->isWindow());
            QCOMPARE(player->parentWidget(), &page);
            // Becoming a child again hides the player as well, so leaving full screen has to show
            // it once more.
            QVERIFY(player->isVisible());
        }
    }
};

EKLV_TEST_MAIN(TestRecordingServices)
#include "tst_recordingservices.moc"

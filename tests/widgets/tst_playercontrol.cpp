/*
 * Checks the playback bar, its speed menu, the shared time bubble and the video surface. The speed
 * tests work through two hook callbacks, installed in initTestCase(), that read and write
 * m_storedSpeed; they give that field a known value before the step they check. The bubble is one
 * shared instance that keeps its first settings, so a test that creates it also has to get rid of
 * it before the next one starts. Label widths are compared with the label's own font metrics,
 * because the font decides how much room a text needs.
 */
#include "EklvTest.h"
#include "ZEBComSDKPlayerControl.h"
#include "ZEBPlayerControl.h"
#include "ZEBPlayerTimeToolTip.h"
#include "ZEBQVideoWidget.h"
#include "ZEBWidgetHooks.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

// The player control bar, the shared time bubble and the video surface.
class TestPlayerControl : public QObject
{
    Q_OBJECT
private:
    // Holds -1 for slow, 0 for normal and 1 for fast. Tests also put in 5 or 7, values with no
    // speed behind them, to see whether the bar writes or ignores them.
    int m_storedSpeed = 0;

    // The width a time label needs for its text in its own (style-sheet) font, 38 px at least.
    static int neededWidth(QLabel* label)
    {
        // A style sheet font is applied only when the widget is polished. Measuring earlier would
        // use the default font and give a wrong width.
        label->ensurePolished();
        const QMargins m = label->contentsMargins();
        return qMax(38, label->fontMetrics().horizontalAdvance(label->text()) + m.left() + m.right());
    }

    // Always in the order slow, normal, high, matching the expected lists in the data tables.
    static QList<bool> checks(ZEBPlayerControl& bar)
    {
        return {bar.slowSpeedAction()->isChecked(), bar.normalSpeedAction()->isChecked(),
                bar.highSpeedAction()->isChecked()};
    }

private slots:
    void initTestCase()
    {
        // Stands in for the main window's store of the full-record speed.
        ZEBWidgetHooks::setFullRecordSpeedStore([this]() { return m_storedSpeed; },
                                                [this](int rate) { m_storedSpeed = rate; });
    }

    // Hours appear only from one hour up, and minutes are padded only behind an hour. 125000 ms is
    // 125 s, so "2:05"; 3725000 ms is 3725 s = 3600 + 125, so "1:02:05". Parts of a second are cut
    // off, not rounded.
    void formatTime_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0:00");
        QTest::newRow("under a second") << qint64(999) << QStringLiteral("0:00");
        QTest::newRow("2 min 5 s") << qint64(125000) << QStringLiteral("2:05");
        QTest::newRow("just under an hour") << qint64(3599999) << QStringLiteral("59:59");
        QTest::newRow("one hour") << qint64(3600000) << QStringLiteral("1:00:00");
        QTest::newRow("1 h 2 min 5 s") << qint64(3725000) << QStringLiteral("1:02:05");
        // Hours do not wrap at 24: 25 h and 61 s give "25:01:01".
        QTest::newRow("over a day") << qint64(25) * 3600000 + 61000 << QStringLiteral("25:01:01");
        // A negative time is shown as zero.
        QTest::newRow("negative") << qint64(-5000) << QStringLiteral("0:00");
    }
    void formatTime()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(ZEBPlayerControl::formatTime(ms), text);
    }

    void durationAndPosition()
    {
        ZEBPlayerControl bar;
        QCOMPARE(bar.height(), 87);
        // The initial text is "00:00", not the "0:00" that formatTime() gives for zero, so the two
        // must not be treated as equal.
        QCOMPARE(bar.positionLabel()->text(), QStringLiteral("00:00"));
        bar.setDuration(3725000);
        QCOMPARE(bar.durationLabel()->text(), QStringLiteral("1:02:05"));
        // The slider counts in milliseconds, so its maximum is the duration itself and positions
        // need no conversion.
        QCOMPARE(bar.slider()->maximum(), 3725000);
        bar.setTimeText(125000);
        QCOMPARE(bar.positionLabel()->text(), QStringLiteral("2:05"));
        bar.setPosition(125000);
        QCOMPARE(bar.slider()->value(), 125000);
        // The time labels keep their width at every bar width (38 x 25 for "2:05", as wide as "1:02:05"
        // needs); the slider takes the rest.
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        int longWidth = 0;
        for (int width : {400, 1200}) {
            bar.resize(width, 87);
            // The layout settles only after the resize has been handled, hence the retry.
            QTRY_COMPARE(bar.slider()->width() > width / 2, true);
            // The width is taken once, in the narrow bar, and has to be the same in the wide one.
            if (!longWidth)
                longWidth = bar.durationLabel()->width();
            QVERIFY(longWidth >= neededWidth(bar.durationLabel()));
            QVERIFY(longWidth > 38);
            QCOMPARE(bar.durationLabel()->size(), QSize(longWidth, 25));
            QCOMPARE(bar.positionLabel()->size(), QSize(38, 25));
            QCOMPARE(bar.durationLabel()->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        }
    }

    // A time label shows its whole text: at least as wide as the text in its own font, and 38 px for
    // every text that fits them. Texts come through the bar or straight from a player.
    void timeLabelShowsWholeText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("overAnHour");
        QTest::newRow("0:00") << qint64(0) << false;
        QTest::newRow("2:05") << qint64(125000) << false;
        QTest::newRow("59:59") << qint64(3599999) << false;
        QTest::newRow("1:00:00") << qint64(3600000) << true;
        QTest::newRow("1:02:05") << qint64(3725000) << true;
        // (12 x 60 + 34) x 60 + 56 = 45296 s, so 45296000 ms. That still fits an int, which the
        // casts below rely on.
        QTest::newRow("12:34:56") << qint64(((12 * 60 + 34) * 60 + 56) * 1000LL) << true;
    }
    void timeLabelShowsWholeText()
    {
        QFETCH(qint64, ms);
        QFETCH(bool, overAnHour);
        ZEBPlayerControl bar;
        bar.resize(800, 87);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QString text = ZEBPlayerControl::formatTime(ms);
        // Three ways for a text to arrive: 0 sets the duration, 1 sets the time text and 2 writes
        // to the duration label directly. The last one shows that the width follows the label's
        // text and not just the bar's setters.
        for (int how = 0; how < 3; ++how) {
            // A long time first, so that a short one must also bring the label back to 38 px.
            bar.setDuration(25 * 3600000);
            bar.setTimeText(25 * 3600000);
            QLabel* label = how == 1 ? bar.positionLabel() : bar.durationLabel();
            if (how == 0)
                bar.setDuration(int(ms));
            else if (how == 1)
                bar.setTimeText(int(ms));
            else
                label->setText(text);
            QCOMPARE(label->text(), text);
            const int advance = label->fontMetrics().horizontalAdvance(text);
            // contentsRect() leaves out the margins, so this is the room the text really has. It
            // may take a layout pass to get there.
            QTRY_VERIFY2(label->contentsRect().width() >= advance,
                         qPrintable(QStringLiteral("%1 px for %2 px of text").arg(label->width()).arg(advance)));
            QCOMPARE(label->height(), 25);
            if (overAnHour)
                QVERIFY(label->width() > 38);
            else
                QCOMPARE(label->width(), 38);
        }
    }

    // The on-camera player's bar is the recording bar, with nothing of its own.
    void sdkPlayerControlIsTheBar()
    {
        ZEBComSDKPlayerControl sdk;
        ZEBPlayerControl plain;
        // superClass() must be the bar itself. methodCount() includes inherited methods, so equal
        // counts mean that the subclass declares no signals, slots or invokables of its own.
        QCOMPARE(sdk.metaObject()->superClass(), &ZEBPlayerControl::staticMetaObject);
        QCOMPARE(sdk.metaObject()->methodCount(), ZEBPlayerControl::staticMetaObject.methodCount());
        QCOMPARE(sdk.height(), 87);
        QCOMPARE(sdk.durationLabel()->size(), QSize(38, 25));
        QCOMPARE(sdk.speedMenu()->actions().size(), plain.speedMenu()->actions().size());
        QCOMPARE(sdk.findChildren<QToolButton*>().size(), plain.findChildren<QToolButton*>().size());
        sdk.setDuration(125000);
        QCOMPARE(sdk.durationLabel()->text(), QStringLiteral("2:05"));
    }

    void buttonsEnabledHidesHandle()
    {
        ZEBPlayerControl bar;
        QVERIFY(bar.playButton()->isEnabled());
        bar.setButtonsEnabled(false);
        for (QToolButton* b : {bar.playButton(), bar.rewindButton(), bar.fastForwardButton()})
            QVERIFY(!b->isEnabled());
        // The slider has no switch for its handle, so the state is read from the style sheet: a
        // disabled bar has a handle of size zero, and the colour rule belongs to the visible one.
        QVERIFY(bar.slider()->styleSheet().contains(QLatin1String("width: 0px;height: 0px;")));
        QVERIFY(!bar.slider()->styleSheet().contains(QLatin1String("rgb(255, 74, 37)")));
        bar.setButtonsEnabled(true);
        QVERIFY(bar.rewindButton()->isEnabled());
        QVERIFY(bar.slider()->styleSheet().contains(QLatin1String("rgb(255, 74, 37)")));
        bar.setButtonsEnabled(false);
        // Playing brings the play button back even after the buttons were disabled, so the order
        // of these two calls matters.
        bar.setPlaying(true);
        QVERIFY(bar.playButton()->isEnabled());
    }

    void selectingSpeedStoresIt_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QList<bool>>("checked");
        QTest::newRow("slow") << 0 << -1 << QList<bool>{true, false, false};
        QTest::newRow("normal") << 1 << 0 << QList<bool>{false, true, false};
        QTest::newRow("high") << 2 << 1 << QList<bool>{false, false, true};
    }
    void selectingSpeedStoresIt()
    {
        QFETCH(int, choice);
        QFETCH(int, stored);
        QFETCH(QList<bool>, checked);
        ZEBPlayerControl bar;
        // Normal is stored as 0, which is also the field's initial value. Starting from 5 makes
        // sure that a 0 found afterwards was really written.
        m_storedSpeed = 5;
        if (choice == 0)
            bar.selectSlowSpeed();
        else if (choice == 1)
            bar.selectNormalSpeed();
        else
            bar.selectHighSpeed();
        QCOMPARE(m_storedSpeed, stored);
        QCOMPARE(checks(bar), checked);
    }

    void speedMenuMirrorsStoredSpeed_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QList<bool>>("checked");
        QTest::newRow("slow") << -1 << QList<bool>{true, false, false};
        QTest::newRow("normal") << 0 << QList<bool>{false, true, false};
        QTest::newRow("fast") << 1 << QList<bool>{false, false, true};
        // An unknown value leaves the checks as they were (here: slow, chosen before).
        QTest::newRow("unknown") << 7 << QList<bool>{true, false, false};
    }
    void speedMenuMirrorsStoredSpeed()
    {
        QFETCH(int, stored);
        QFETCH(QList<bool>, checked);
        ZEBPlayerControl bar;
        bar.selectSlowSpeed();
        // Has to follow selectSlowSpeed(), which itself stores -1 and would overwrite the value
        // under test.
        m_storedSpeed = stored;
        QList<bool> seen;
        bool shown = false;
        // showSpeedMenu() returns only after the menu has closed. The timer is therefore started
        // first; it runs while the menu is open, reads the checks and closes it. Without the
        // close() the test would hang.
        QTimer::singleShot(0, &bar, [&]() {
            shown = bar.speedMenu()->isVisible();
            seen = checks(bar);
            bar.speedMenu()->close();
        });
        bar.showSpeedMenu();
        QVERIFY(shown);
        QCOMPARE(seen, checked);
    }

    void speedMenuLayout()
    {
        ZEBPlayerControl bar;
        QMenu* menu = bar.speedMenu();
        QCOMPARE(menu->parent(), &bar);
        QCOMPARE(menu->layoutDirection(), Qt::RightToLeft);
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->text(), QString::fromUtf8("Chậm (0.5x)"));
        QCOMPARE(actions.at(1)->text(), QString::fromUtf8("Bình Thường"));
        QCOMPARE(actions.at(2)->text(), QString::fromUtf8("Nhanh (2x)"));
        // Normal is checked in a new bar, before any speed is chosen and before the menu is
        // opened.
        QVERIFY(actions.at(1)->isChecked());
    }

    void toolTipIsSharedWithFirstSettings()
    {
        // Zero for width and height selects the default size, 58 x 52.
        QPointer<ZEBPlayerTimeToolTip> first = ZEBPlayerTimeToolTip::instance(true, 0, 0);
        // The bubble already exists, so these arguments are ignored: size and arrow stay those of
        // the first call.
        QPointer<ZEBPlayerTimeToolTip> second = ZEBPlayerTimeToolTip::instance(false, 100, 40);
        QCOMPARE(second.data(), first.data());
        QCOMPARE(second->size(), QSize(58, 52));
        QVERIFY(second->isArrowUp());
        ZEBPlayerTimeToolTip::release();
        // The deletion may finish only in the event loop, so the guarded pointer is polled. Only
        // after that does a new instance() call take its own settings.
        QTRY_VERIFY(first.isNull());
        QPointer<ZEBPlayerTimeToolTip> fresh = ZEBPlayerTimeToolTip::instance(false, 100, 40);
        QCOMPARE(fresh->size(), QSize(100, 40));
        QVERIFY(!fresh->isArrowUp());
        ZEBPlayerTimeToolTip::release();
        QTRY_VERIFY(fresh.isNull());
    }

    // The bubble deletes itself on a wheel anywhere: its owner's guarded pointer empties instead of
    // dangling, and the next instance() builds a new bubble.
    void wheelClosesAndDeletesBubble()
    {
        QPointer<ZEBPlayerTimeToolTip> held = ZEBPlayerTimeToolTip::instance(true, 0, 0);
        held->show(QPoint(100, 100), QStringLiteral("1:02:05"));
        QCOMPARE(held->text(), QStringLiteral("1:02:05"));
        // A window unrelated to the bubble, to show that the event need not be sent to the bubble
        // or its owner.
        QWidget elsewhere;
        elsewhere.show();
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&elsewhere, &wheel);
        QTRY_VERIFY(held.isNull());
        QPointer<ZEBPlayerTimeToolTip> next = ZEBPlayerTimeToolTip::instance(true, 0, 0);
        QVERIFY(!next.isNull());
        // A modifier key alone does not close it; another key does.
        QKeyEvent shift(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
        QApplication::sendEvent(&elsewhere, &shift);
        QCoreApplication::processEvents();
        QVERIFY(!next.isNull());
        // The bubble reacts to key releases. Shift is let through above, so holding a modifier
        // does not make the time vanish.
        QKeyEvent key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
        QApplication::sendEvent(&elsewhere, &key);
        QTRY_VERIFY(next.isNull());
    }

    void fadeOutHidesOnlyAtZero()
    {
        QPointer<ZEBPlayerTimeToolTip> bubble = ZEBPlayerTimeToolTip::instance(true, 0, 0);
        bubble->show(QPoint(50, 50), QStringLiteral("0:10"));
        // Waits for the fade-in to reach full opacity, so that the fade-out is tested over its
        // whole range.
        QTRY_COMPARE(bubble->popupOpacity(), 1.0f);
        QVERIFY(bubble->isVisible());
        bubble->hideAnimation();
        QTRY_VERIFY_WITH_TIMEOUT(!bubble->isVisible(), 10000);
        // When the bubble is first seen hidden its opacity is already 0: it must not disappear
        // halfway through the fade.
        QCOMPARE(bubble->popupOpacity(), 0.0f);
        ZEBPlayerTimeToolTip::release();
    }

    void escapeOutsideFullScreenChangesNothing()
    {
        QWidget host;
        auto* video = new ZEBQVideoWidget(&host);
        QVERIFY(video->hasMouseTracking());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The event starts out accepted, so finding it ignored afterwards shows that the widget
        // passed it on. That way Escape can still reach a parent.
        escape.setAccepted(true);
        QApplication::sendEvent(video, &escape);
        QVERIFY(!escape.isAccepted()); // QWidget's handler ignores it
        QVERIFY(!video->isFullScreen());
        QCloseEvent close;
        QApplication::sendEvent(video, &close);
        // A close event also starts out accepted; the video surface refuses it and so cannot be
        // closed by it.
        QVERIFY(!close.isAccepted());
    }
};

EKLV_TEST_MAIN(TestPlayerControl)
#include "tst_playercontrol.moc"

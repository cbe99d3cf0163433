// The moment card, its control bar and its player against the scripted device SDK: the bar's
// steps, end and speeds, the local recording's file, the folder icon and full screen.
#include "EklvTest.h"
#include "CameraSessionFixtures.h"
#include "DbManager.h"
#include "FramelessWindow.h"
#include "ZEBButtonPlay.h"
#include "ZEBFolder.h"
#include "ZEBMomentEntry.h"
#include "ZEBMomentsViewItem.h"
#include "ZEBMotionList.h"
#include "ZEBPlayerBar.h"
#include "ZEBPlayerTimeToolTip.h"
#include "ZEBPlayerView.h"
#include "devicesdk/ScriptedDeviceSdk.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMediaPlayer>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVideoWidget>

#include <memory>

using namespace CameraSessionFixtures;

namespace {
// Receives what the program hands to the desktop.
class DesktopCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by name through QDesktopServices, so it must stay a slot named open that takes one
    // QUrl.
    void open(const QUrl& url) { urls << url; }
};

// An event from the service: start and duration are both in seconds, while localEntry() below
// gives its time in milliseconds.
ZEBMomentEntry eventEntry(const QString& serial, const QString& type, qint64 start, int duration)
{
    ZEBResMomentDataV2 item;
    item.serial = serial;
    item.cameraName = QStringLiteral("Cổng");
    item.momentType = type;
    item.startTime = int(start);
    item.duration = duration;
    return ZEBMomentEntry(item);
}

// An entry of the local table, always dated 4 March 2026, 08:09:10. Table type 1 is a capture and
// 2 a recording; the card's kind is one less, 0 and 1. A recording's file is given without its
// ending, a capture's with it.
ZEBMomentEntry localEntry(int tableType, const QString& folder, const QString& file)
{
    return ZEBMomentEntry(ZEBDBMUserMoment::create(QStringLiteral("u"), tableType, QStringLiteral("CAM-L"),
                                                   QStringLiteral("Sân"), folder, file, QString(), 0, 3, 0, 0,
                                                   QDateTime(QDate(2026, 3, 4), QTime(8, 9, 10)).toMSecsSinceEpoch(),
                                                   QString(), QString()));
}

H264_DVR_FILE_DATA fileRecord(const char* name, const QDateTime& begin, const QDateTime& end)
{
    H264_DVR_FILE_DATA file;
    // The name field has a fixed size; qstrncpy cuts a longer name and still ends it with a zero.
    qstrncpy(file.fileName, name, sizeof(file.fileName));
    file.begin = ZEBPlayerView::sdkTime(begin.toSecsSinceEpoch());
    file.end = ZEBPlayerView::sdkTime(end.toSecsSinceEpoch());
    return file;
}

// A local time on the same day as localEntry(), so that event and local cards can be checked
// against the same header text.
QDateTime at(int h, int m, int s)
{
    return QDateTime(QDate(2026, 3, 4), QTime(h, m, s));
}
} // namespace

// Two levels are tested. A bare ZEBPlayerBar is started by motionStateChanged(true, length in ms,
// play handle) and driven by setting the scripted position and calling updateSlider(). A whole
// ZEBMomentsViewItem is built from an entry and driven through its buttons and togglePlay(). What
// reaches the device is read from the scripted SDK's call list, one text line a call with the
// handle as first argument.
class TestMomentCard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void steps_data();
    void steps();
    void clipOfNoLengthDoesNotSeek();
    void threeUnchangedTicksEndTheClip();
    void seekWhilePausedResumes();
    void speedCodesAndNextClip_data();
    void speedCodesAndNextClip();
    void sliderSeeksAndIgnoresWheel();
    void clickOnTimelineSeeks_data();
    void clickOnTimelineSeeks();
    void longRecordingShowsCappedTimes();
    void searchWindowAndSelection_data();
    void searchWindowAndSelection();
    void recordingPlaysItsFile_data();
    void recordingPlaysItsFile();
    void missingRecordingShowsError();
    void folderReachesDesktop();
    void headerByKind_data();
    void headerByKind();
    void panelTakesTheWidthUpToItsMaximum_data();
    void panelTakesTheWidthUpToItsMaximum();
    void fullScreenTwiceReturnsBar();
    void fullScreenBarHidesWithoutMouse();
    void fullScreenBarFollowsTheWindow_data();
    void fullScreenBarFollowsTheWindow();

private:
    // Shared with DeviceSdk, through which bars and cards reach it. Made new for each test, so its
    // call list and position start fresh.
    std::shared_ptr<ScriptedDeviceSdk> m_sdk;
    // Holds the files the tests make and is removed with them at the end.
    QTemporaryDir m_dir;
    DesktopCatcher m_desktop;
};

// Sets what holds for the whole run. The database folder comes before a card can open the
// database, and links to files go to the catcher, so no file manager opens during the tests.
void TestMomentCard::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_desktop, "open");
    // Playing resumes a short time after a seek; 0 takes that pause away. The resumption still
    // comes through the event loop, so the tests wait for it.
    ZEBPlayerBar::seekSettleMs() = 0;
}

void TestMomentCard::init()
{
    m_sdk = std::make_shared<ScriptedDeviceSdk>();
    DeviceSdk::setInstance(m_sdk);
    m_desktop.urls.clear();
}

void TestMomentCard::cleanup()
{
    // Reset while the scripted SDK is still installed, so that anything the list calls on the SDK
    // for its stored logins lands in the script.
    ZEBMotionList::getInstance()->reset();
    DeviceSdk::setInstance(nullptr);
}

// Steps are in thousandths of the clip, rounded down: 15 s forward and 5 s back. For 30 s that is
// 15000 * 1000 / 30000 = 500 and 5000 * 1000 / 30000 = 166. A clip of no length gets steps of 0
// instead of a division by zero.
void TestMomentCard::steps_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("forward");
    QTest::addColumn<int>("rewind");
    QTest::newRow("30 s") << 30000 << 500 << 166;
    QTest::newRow("60 s") << 60000 << 250 << 83;
    QTest::newRow("no length") << 0 << 0 << 0;
}

void TestMomentCard::steps()
{
    QFETCH(int, length);
    QFETCH(int, forward);
    QFETCH(int, rewind);
    ZEBPlayerBar bar(nullptr);
    bar.motionStateChanged(true, length, 5);
    QCOMPARE(bar.forwardStepValue(), forward);
    QCOMPARE(bar.rewindStepValue(), rewind);
    // For an event clip the slider runs from 0 to 1000 whatever the length; for a local recording
    // it runs in milliseconds.
    QCOMPARE(bar.slider()->maximum(), 1000);
    // The bar polls the position even when the length is 0.
    QVERIFY(bar.isTicking());
    QCOMPARE(bar.totalLabel()->text(), ZEBPlayerControl::formatTime(length));
}

void TestMomentCard::clipOfNoLengthDoesNotSeek()
{
    ZEBPlayerBar bar(nullptr);
    bar.motionStateChanged(true, 0, 5);
    bar.s_forward();
    bar.s_rewind();
    // With steps of 0 the buttons must not reach the device at all, not even with a seek to the
    // same place.
    QCOMPARE(m_sdk->callCount(QStringLiteral("seekPosition")), 0);
    m_sdk->setPosition(0.5f);
    bar.updateSlider();
    // The slider still follows the device's position (0.5 gives 500), but the time is a share of
    // the length and stays at 0:00.
    QCOMPARE(bar.current(), 500);
    QCOMPARE(bar.elapsedLabel()->text(), QStringLiteral("0:00"));
}

// A device that stops delivering is noticed by a position that no longer moves. The bar counts
// such ticks over the whole clip, not only those in a row, and ends the clip at the third.
void TestMomentCard::threeUnchangedTicksEndTheClip()
{
    ZEBPlayerBar bar(nullptr);
    QSignalSpy playing(&bar, &ZEBPlayerBar::sn_isPlay);
    QSignalSpy start(&bar, &ZEBPlayerBar::sn_startMotion);
    bar.motionStateChanged(true, 30000, 5);
    // Unchanged readings count even when the position moves in between.
    const float readings[] = {0.2f, 0.2f, 0.5f, 0.5f, 0.7f};
    // The second 0.2 is the first unchanged reading and the second 0.5 the next; 0.7 is new, so
    // the clip goes on after all five.
    for (float p : readings) {
        m_sdk->setPosition(p);
        bar.updateSlider();
        QVERIFY(!bar.isEnded());
    }
    // 0.7 of 30 s is 21 s.
    QCOMPARE(bar.elapsedLabel()->text(), QStringLiteral("0:21"));
    // 0.7 once more is the third unchanged reading. Slider and time then jump to the full length,
    // although the device stopped at 0.7.
    bar.updateSlider();
    QVERIFY(bar.isEnded());
    QVERIFY(!bar.isPlaying());
    QVERIFY(!bar.isTicking());
    QCOMPARE(bar.slider()->value(), 1000);
    QCOMPARE(bar.elapsedLabel()->text(), QStringLiteral("0:30"));
    // The spy was set before motionStateChanged(), so this also shows that starting a clip sends
    // no sn_isPlay; the single one comes from the end.
    QCOMPARE(playing.size(), 1);
    QCOMPARE(playing.first().first().toBool(), false);
    // Play after the end starts the clip again.
    bar.play();
    // After the end there is nothing to resume, so play() asks for a new start through
    // sn_startMotion instead of sending playControl.
    QCOMPARE(start.size(), 1);
    QVERIFY(!bar.isEnded());

    // Reaching the end is an end at once.
    ZEBPlayerBar other(nullptr);
    other.motionStateChanged(true, 30000, 6);
    m_sdk->setPosition(1.0f);
    other.updateSlider();
    QVERIFY(other.isEnded());
}

// play() switches between playing and paused: with handle 5 a pause is "playControl 5 0 0" and a
// resumption "playControl 5 1 0". A seek while paused also resumes.
void TestMomentCard::seekWhilePausedResumes()
{
    ZEBPlayerBar bar(nullptr);
    bar.motionStateChanged(true, 30000, 5);
    bar.play();
    QVERIFY(!bar.isPlaying());
    QVERIFY(m_sdk->calls().contains(QStringLiteral("playControl 5 0 0")));
    // 0.1 sets the bar to 100; the step of 500 for 30 s makes 600, sent as 0.6.
    m_sdk->setPosition(0.1f);
    bar.updateSlider();
    bar.s_forward();
    QVERIFY(m_sdk->calls().contains(QStringLiteral("seekPosition 5 0.6")));
    // The resumption follows the seek by way of a timer, so it is not there yet when s_forward()
    // returns.
    QTRY_VERIFY(bar.isPlaying());
    QVERIFY(m_sdk->calls().contains(QStringLiteral("playControl 5 1 0")));
    QVERIFY(bar.isTicking());
    bar.play();
    QVERIFY(!bar.isPlaying());
    // The pause, the resumption after the seek, and the second pause.
    QCOMPARE(m_sdk->callCount(QStringLiteral("playControl")), 3);
    // Rewind stops at the start.
    bar.setPosition(100);
    // 100 - 166 would be below 0, so the seek goes to 0.
    bar.s_rewind();
    QVERIFY(m_sdk->calls().contains(QStringLiteral("seekPosition 5 0")));
}

// The code column is what the chosen speed sends after the handle. A next clip repeats it for slow
// and fast; for normal it sends nothing, as a clip already starts at that speed.
void TestMomentCard::speedCodesAndNextClip_data()
{
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("nextClip");
    QTest::addColumn<int>("stored");
    QTest::newRow("slow") << "slow" << "4 1" << "4 1" << -1;
    QTest::newRow("normal") << "normal" << "3 0" << "" << 0;
    QTest::newRow("fast") << "fast" << "3 1" << "3 1" << 1;
}

void TestMomentCard::speedCodesAndNextClip()
{
    QFETCH(QString, speed);
    QFETCH(QString, code);
    QFETCH(QString, nextClip);
    QFETCH(int, stored);
    FramelessWindow* window = FramelessWindow::instance();
    // The speed is kept in the one main window and outlives bar and card, so the test sets it
    // before it starts and puts it back at its end.
    window->setPlayerSpeed(ZEBPlayerControl::Normal);

    ZEBPlayerBar bar(nullptr);
    bar.motionStateChanged(true, 30000, 7);
    if (speed == QLatin1String("slow"))
        bar.setSlowSpeed();
    else if (speed == QLatin1String("normal"))
        bar.setNormalSpeed();
    else
        bar.setHighSpeed();
    QVERIFY(m_sdk->calls().contains(QStringLiteral("playControl 7 ") + code));
    QCOMPARE(int(window->playerSpeed()), stored);
    // The three menu entries exclude each other: only the stored speed's is checked.
    QCOMPARE(bar.slowAction()->isChecked(), stored == -1);
    QCOMPARE(bar.normalAction()->isChecked(), stored == 0);
    QCOMPARE(bar.highAction()->isChecked(), stored == 1);

    // The next clip starts at the stored speed.
    const qint64 t = at(10, 0, 55).toSecsSinceEpoch();
    // The file from 10:00 to 10:01 holds the event at 10:00:55, so the search finds something to
    // play.
    m_sdk->setFiles({fileRecord("m.h264", at(10, 0, 0), at(10, 1, 0))});
    // A stored login lets the card start the clip without logging in to the camera first.
    ZEBMotionList::getInstance()->storeLogin(QStringLiteral("CAM-S"), loggedIn(31));
    const ZEBMomentEntry entry = eventEntry(QStringLiteral("CAM-S"), QStringLiteral("Motion"), t, 20);
    // The card gets a pointer to the entry, so the entry is declared first and outlives it. The
    // same holds in the tests below.
    ZEBMomentsViewItem card(&entry, 0);
    card.togglePlay();
    // Search and start come after togglePlay() returns; the handle stays at 0 or below until the
    // clip is open.
    QTRY_VERIFY(card.playerBar()->playHandle() > 0);
    const long handle = card.playerBar()->playHandle();
    // Only the new clip's calls; those of the bar above carry handle 7.
    const QStringList controls = m_sdk->calls().filter(QStringLiteral("playControl %1 ").arg(handle));
    if (nextClip.isEmpty())
        QVERIFY(controls.isEmpty());
    else
        QCOMPARE(controls, QStringList({QStringLiteral("playControl %1 ").arg(handle) + nextClip}));
    window->setPlayerSpeed(ZEBPlayerControl::Normal);
}

void TestMomentCard::sliderSeeksAndIgnoresWheel()
{
    ZEBPlayerBar bar(nullptr);
    bar.resize(800, 87);
    bar.show();
    bar.motionStateChanged(true, 30000, 5);
    QSlider* slider = bar.slider();
    // One notch of the wheel, which would move a plain QSlider.
    QWheelEvent wheel(QPointF(5, 5), slider->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(slider, &wheel);
    QCOMPARE(slider->value(), 0);
    // Sent without a press before it: the release alone makes the seek, from the mouse position.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(slider->width() / 2, 3), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Hovering shows the time under the mouse in the shared bubble.
    QHoverEvent hover(QEvent::HoverMove, QPointF(slider->width() / 2, 3), QPointF(0, 3));
    QCoreApplication::sendEvent(slider, &hover);
    QPointer<ZEBPlayerTimeToolTip> tip = ZEBPlayerTimeToolTip::instance(false, 0, 0);
    QVERIFY(tip);
    // The middle of 30 s is 15 s, but half of the width in whole pixels can fall just short of it,
    // so 0:14 is right as well.
    QVERIFY2(tip->text() == QLatin1String("0:14") || tip->text() == QLatin1String("0:15"), qPrintable(tip->text()));
    ZEBPlayerTimeToolTip::release();
    QCoreApplication::sendEvent(slider, &release);
    const QStringList seeks = m_sdk->calls().filter(QStringLiteral("seekPosition 5 "));
    // Exactly one, so neither the wheel nor the hovering has caused a seek.
    QCOMPARE(seeks.size(), 1);
    // The call reads "seekPosition 5 0.5"; the third word is the position as a share of the clip.
    const double fraction = seeks.first().section(QLatin1Char(' '), 2).toDouble();
    QVERIFY2(fraction > 0.45 && fraction < 0.55, qPrintable(seeks.first()));
}

// Both columns are slider values from 0 to 1000: where the knob stands and where the click goes. A
// click on the knob itself seeks too, to the place it is at.
void TestMomentCard::clickOnTimelineSeeks_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("forward on the groove") << 100 << 750;
    QTest::newRow("back on the groove") << 800 << 250;
    QTest::newRow("on the knob") << 500 << 500;
}

// A real press and release on the timeline, away from the knob or on it: one seek to the point
// clicked, the slider shows it at once and stays there (no page steps going on after the release).
void TestMomentCard::clickOnTimelineSeeks()
{
    QFETCH(int, from);
    QFETCH(int, to);
    // No position poll during the test.
    struct TickGuard
    {
        TickGuard() { ZEBPlayerBar::tickMs() = 600000; }
        ~TickGuard() { ZEBPlayerBar::tickMs() = 1000; }
    } tick;
    ZEBPlayerBar bar(nullptr);
    bar.resize(800, 87);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.motionStateChanged(true, 30000, 5);
    QSlider* slider = bar.slider();
    slider->setValue(from);
    // Turns the value into a pixel over the full slider width. The bar's own reckoning and whole
    // pixels may differ a little, hence the margin of 20 in 1000: for 750 the seek may lie between
    // 0.73 and 0.77.
    const int x = QStyle::sliderPositionFromValue(0, 1000, to, slider->width());
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, slider->height() / 2));
    const QStringList seeks = m_sdk->calls().filter(QStringLiteral("seekPosition 5 "));
    QCOMPARE(seeks.size(), 1);
    const double fraction = seeks.first().section(QLatin1Char(' '), 2).toDouble();
    QVERIFY2(qAbs(fraction - to / 1000.0) < 0.02, qPrintable(seeks.first()));
    QVERIFY2(qAbs(slider->value() - to) <= 20, qPrintable(QString::number(slider->value())));
    // The release has reached the slider, so it no longer counts as held.
    QVERIFY(!slider->isSliderDown());
    QTRY_VERIFY(bar.isPlaying());
    // Longer than a held press takes to start repeating.
    QTest::qWait(700);
    QVERIFY2(qAbs(slider->value() - to) <= 20, qPrintable(QString::number(slider->value())));
    QCOMPARE(m_sdk->calls().filter(QStringLiteral("seekPosition 5 ")).size(), 1);
}

// The player's signals are imitated by direct calls, so the file need not exist. The slider keeps
// the real 120 s in milliseconds, while both time labels stop at 1:30: at 100 s the slider shows
// 100000 and the label 1:30.
void TestMomentCard::longRecordingShowsCappedTimes()
{
    const ZEBMomentEntry entry = localEntry(2, m_dir.path(), QStringLiteral("long"));
    ZEBMomentsViewItem card(&entry, 0);
    ZEBPlayerBar* bar = card.playerBar();
    bar->durationChanged(120000);
    QCOMPARE(bar->slider()->maximum(), 120000);
    QCOMPARE(bar->totalLabel()->text(), QStringLiteral("1:30"));
    bar->positionChanged(60000);
    QCOMPARE(bar->elapsedLabel()->text(), QStringLiteral("1:00"));
    bar->positionChanged(100000);
    QCOMPARE(bar->elapsedLabel()->text(), QStringLiteral("1:30"));
    QCOMPARE(bar->slider()->value(), 100000);
    // Past the end reads as the end.
    bar->positionChanged(130000);
    QCOMPARE(bar->slider()->value(), 120000);
}

// The search starts the given interval before the event, or 600 s before it when that is 0. It
// ends at the event plus its length, or plus 30 s when both values are 0: 10:00:55 + 20 s =
// 10:01:15, although the interval after it is 60. Intervals and length are in seconds.
void TestMomentCard::searchWindowAndSelection_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QDateTime>("event");
    QTest::addColumn<QDateTime>("searchFrom");
    QTest::addColumn<QDateTime>("searchTo");
    QTest::addColumn<QDateTime>("clipBegin");
    QTest::addColumn<QDateTime>("clipEnd");
    // A found file from 10:00:00 to 10:01:00.
    QTest::newRow("defaults, no length") << 0 << 0 << 0 << at(10, 0, 30) << at(9, 50, 30) << at(10, 1, 0)
                                         << at(10, 0, 30) << at(10, 1, 0);
    // The event's 20 s would run to 10:01:15, past the file, so the clip ends with the file at
    // 10:01:00. Its begin moves back from 10:00:55 to 10:00:45, which leaves 15 s to play.
    QTest::newRow("near the end") << 60 << 60 << 20 << at(10, 0, 55) << at(9, 59, 55) << at(10, 1, 15)
                                  << at(10, 0, 45) << at(10, 1, 0);
    // The event lies 8 s before the file, yet the file is chosen, because it begins within the
    // event's 20 s. The clip keeps the event's own times and is not cut to the file's begin.
    QTest::newRow("just before the file") << 60 << 60 << 20 << at(9, 59, 52) << at(9, 58, 52) << at(10, 0, 12)
                                          << at(9, 59, 52) << at(10, 0, 12);
}

void TestMomentCard::searchWindowAndSelection()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, duration);
    QFETCH(QDateTime, event);
    ZEBResMomentDataV2 item;
    item.startSearchInterval = before;
    item.endSearchInterval = after;
    item.duration = duration;
    item.startTime = int(event.toSecsSinceEpoch());
    QFETCH(QDateTime, searchFrom);
    QFETCH(QDateTime, searchTo);
    QFETCH(QDateTime, clipBegin);
    QFETCH(QDateTime, clipEnd);
    const ZEBPlayerView::SearchWindow window = ZEBPlayerView::searchWindow(item);
    QCOMPARE(QDateTime::fromSecsSinceEpoch(window.begin), searchFrom);
    QCOMPARE(QDateTime::fromSecsSinceEpoch(window.end), searchTo);
    const SdkFindCondition condition = ZEBPlayerView::searchCondition(window);
    QCOMPARE(condition.fileType, 2);
    // The SDK's times are arrays: index 3 is the hour and index 5 the second.
    QCOMPARE(condition.begin[3], searchFrom.time().hour());
    QCOMPARE(condition.end[5], searchTo.time().second());

    // Of a file that ends before the event and one around it, the one around it.
    const QVector<H264_DVR_FILE_DATA> files{fileRecord("a", at(9, 0, 0), at(9, 1, 0)),
                                            fileRecord("b", at(10, 0, 0), at(10, 1, 0))};
    const int chosen = ZEBPlayerView::selectFile(files, event.toSecsSinceEpoch());
    QCOMPARE(chosen, 1);
    // A copy, as trimToEvent() changes the record it is given.
    H264_DVR_FILE_DATA clip = files.at(chosen);
    ZEBPlayerView::trimToEvent(clip, item.startTime, duration);
    QCOMPARE(ZEBPlayerView::timeOf(clip.begin), clipBegin);
    QCOMPARE(ZEBPlayerView::timeOf(clip.end), clipEnd);
    // Four minutes after the last file ended nothing fits, and -1 says so; it must be checked
    // before it is used as an index.
    QCOMPARE(ZEBPlayerView::selectFile(files, at(10, 5, 0).toSecsSinceEpoch()), -1);
}

// The mp4 is taken when it is there, and the h264 file only in its absence.
void TestMomentCard::recordingPlaysItsFile_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("played");
    QTest::newRow("mp4") << QStringList({"rec.mp4", "rec.h264"}) << "rec.mp4";
    QTest::newRow("only h264") << QStringList({"rec.h264"}) << "rec.h264";
}

void TestMomentCard::recordingPlaysItsFile()
{
    QFETCH(QStringList, present);
    QFETCH(QString, played);
    // A folder whose name holds ".mp4": only the file's ending is ever replaced.
    QTemporaryDir dir(m_dir.filePath(QStringLiteral("clips.mp4-XXXXXX")));
    QVERIFY(dir.isValid());
    for (const QString& name : present) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte is enough: the choice depends on which files exist, and nothing here needs the
        // media to play.
        file.write("x");
    }
    const ZEBMomentEntry entry = localEntry(2, dir.path(), QStringLiteral("rec"));
    ZEBMomentsViewItem card(&entry, 3);
    card.resize(1000, 900);
    card.show();
    QCOMPARE(card.kind(), 1);
    QVERIFY(card.playerBar());
    QVERIFY(card.folder());
    const QString expected = dir.filePath(played);
    // The chosen file must be the same in three places: the player's path, the media it has loaded
    // and the path the folder icon uses.
    QCOMPARE(card.playerView()->recordingFile(), expected);
    QCOMPARE(card.playerView()->mediaPlayer()->media().request().url(), QUrl::fromLocalFile(expected));
    QCOMPARE(card.explorerPath(), expected);

    QSignalSpy index(&card, &ZEBMomentsViewItem::sn_index_play);
    QSignalSpy playing(card.playerView(), &ZEBPlayerView::sn_isPlay);
    card.togglePlay();
    QCOMPARE(index.size(), 1);
    // The index given to the constructor comes back with the signal, so that a list can tell which
    // card has started.
    QCOMPARE(index.first().first().toInt(), 3);
    QCOMPARE(playing.size(), 1);
    QVERIFY(playing.first().first().toBool());
    QVERIFY(card.isPlaying());
    // The card switches to the video at once, without waiting for the media to load. isVisible()
    // counts here because the card is shown.
    QVERIFY(card.playerView()->videoWidget()->isVisible());
    QVERIFY(!card.playerView()->pictureLabel()->isVisible());
    QVERIFY(!card.playerView()->cameraErrorOverlay()->isVisible());

    // The end of the media brings the picture back.
    card.onMediaStatusChanged(QMediaPlayer::EndOfMedia);
    QVERIFY(!card.isPlaying());
    QVERIFY(card.playerView()->pictureLabel()->isVisible());
    QVERIFY(!card.playerView()->videoWidget()->isVisible());
}

// Neither gone.mp4 nor gone.h264 exists. Pressing play then brings the error over the picture, and
// the video stays hidden.
void TestMomentCard::missingRecordingShowsError()
{
    const ZEBMomentEntry entry = localEntry(2, m_dir.path(), QStringLiteral("gone"));
    ZEBMomentsViewItem card(&entry, 0);
    card.resize(1000, 900);
    card.show();
    card.togglePlay();
    QVERIFY(card.playerView()->cameraErrorOverlay()->isVisible());
    QVERIFY(!card.playerView()->videoWidget()->isVisible());
}

void TestMomentCard::folderReachesDesktop()
{
    QTemporaryDir dir(m_dir.filePath(QStringLiteral("shots-XXXXXX")));
    // A real JPEG, as the card loads it when it is made and the test asks for a picture that is
    // not null.
    QImage shot(32, 18, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    QVERIFY(shot.save(dir.filePath(QStringLiteral("shot.jpg")), "JPG"));
    const ZEBMomentEntry entry = localEntry(1, dir.path(), QStringLiteral("shot.jpg"));
    ZEBMomentsViewItem card(&entry, 0);
    card.show();
    // A capture has nothing to play, so there is no bar, and the pointer is null.
    QVERIFY(!card.playerBar());
    // A capture shows its picture from the start, without a play button.
    QVERIFY(card.playerView()->pictureLabel()->pixmap() && !card.playerView()->pictureLabel()->pixmap()->isNull());
    QVERIFY(!card.playerView()->playButton()->isVisible());
    QTest::mouseClick(card.folder(), Qt::LeftButton);
    // The folder is opened, not the picture in it.
    QCOMPARE(m_desktop.urls, QList<QUrl>({QUrl::fromLocalFile(dir.path())}));
}

// The panel leaves 24 free on each side, 900 - 48 = 852, until it reaches its maximum of 1034.
void TestMomentCard::panelTakesTheWidthUpToItsMaximum_data()
{
    QTest::addColumn<int>("cardWidth");
    QTest::addColumn<int>("panelWidth");
    QTest::newRow("wide list") << 1600 << 1034;
    QTest::newRow("narrow list") << 900 << 852;
}

void TestMomentCard::panelTakesTheWidthUpToItsMaximum()
{
    QFETCH(int, cardWidth);
    QFETCH(int, panelWidth);
    const ZEBMomentEntry entry = localEntry(1, m_dir.path(), QStringLiteral("f"));
    ZEBMomentsViewItem card(&entry, 0);
    card.resize(cardWidth, 800);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // The layout may settle only after the window is exposed, so the width is waited for.
    QTRY_COMPARE(card.panel()->width(), panelWidth);
    // Centred in the card.
    QCOMPARE(card.panel()->x(), (cardWidth - panelWidth) / 2);
}

// Local cards take icon and label from their kind, event cards from the type given by the service.
// Only local cards have a folder to open.
void TestMomentCard::headerByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("folder");
    QTest::newRow("capture") << 0 << "" << "IMG_LabelCapture" << "Khoảnh khắc tự chụp." << true;
    QTest::newRow("recording") << 1 << "" << "IMG_LabelRecord" << "Khoảnh khắc ghi hình." << true;
    QTest::newRow("person") << 2 << "HumanDetect" << "IMG_LabelHuman" << "Phát hiện có người." << false;
    QTest::newRow("motion") << 2 << "MotionDetect" << "IMG_LabelMotion" << "Phát hiện chuyển động." << false;
}

void TestMomentCard::headerByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, type);
    QFETCH(QString, icon);
    QFETCH(QString, label);
    QFETCH(bool, folder);
    // The local table counts its types from 1, hence kind + 1. Both branches give the same time of
    // day, so the checks below hold for all rows.
    const ZEBMomentEntry entry = kind == 2 ? eventEntry(QStringLiteral("CAM-H"), type, at(8, 9, 10).toSecsSinceEpoch(), 10)
                                           : localEntry(kind + 1, m_dir.path(), QStringLiteral("f"));
    ZEBMomentsViewItem card(&entry, 0);
    card.resize(1200, 900);
    card.show();
    // Lays the card out now, so the sizes can be read without waiting for the event loop.
    card.layout()->activate();
    // The panel is centred and as wide as it may be.
    QCOMPARE(card.panel()->width(), 1034);
    QCOMPARE(card.panel()->x(), (1200 - 1034) / 2);
    QCOMPARE(card.panel()->height(), 765);
    QCOMPARE(card.header()->height(), 96);
    // The panel stays 765 high for each kind: 96 header and 669 picture for a capture, or 96, 582
    // and a bar of 87 for the others.
    QCOMPARE(card.playerView()->height(), kind == 0 ? 669 : 582);
    QCOMPARE(card.kindIcon()->objectName(), icon);
    QCOMPARE(card.kindLabel()->text(), label);
    QCOMPARE(card.timeLabel()->text(), QStringLiteral("08:09:10"));
    QCOMPARE(bool(card.folder()), folder);
    QCOMPARE(bool(card.playerBar()), kind != 0);
    const QList<QLabel*> labels = card.header()->findChildren<QLabel*>();
    bool dated = false;
    for (const QLabel* each : labels)
        dated = dated || each->text() == QLatin1String("08:09:10 - 04/03/2026");
    QVERIFY(dated);
    // Only local cards make room for the filter panel.
    card.s_filter(true);
    QCOMPARE(card.header()->layout()->contentsMargins().right(), kind == 2 ? 16 : 32);
    card.s_filter(false);
    QCOMPARE(card.header()->layout()->contentsMargins().right(), 16);
}

// In full screen the player becomes a window of its own and the bar its child. The second round
// shows that leaving has put back all that entering needs.
void TestMomentCard::fullScreenTwiceReturnsBar()
{
    const ZEBMomentEntry entry = eventEntry(QStringLiteral("CAM-F"), QStringLiteral("Motion"), at(8, 0, 0).toSecsSinceEpoch(), 10);
    ZEBMomentsViewItem card(&entry, 0);
    card.resize(1100, 900);
    card.show();
    ZEBPlayerView* player = card.playerView();
    ZEBPlayerBar* bar = card.playerBar();
    for (int round = 0; round < 2; ++round) {
        bar->fullScreenButton()->click();
        QVERIFY(player->isFullScreenMode());
        QVERIFY(player->isWindow());
        QCOMPARE(bar->parentWidget(), player);
        QCOMPARE(bar->y(), player->height() - bar->height());
        // Closing the full-screen window brings the player back instead.
        player->close();
        QVERIFY(!player->isFullScreenMode());
        QVERIFY(!player->isWindow());
        QCOMPARE(bar->parentWidget(), card.panel());
        // The order in the panel's layout counts: a bar put back before the player would stand
        // above the picture.
        QCOMPARE(card.panel()->layout()->indexOf(player), 0);
        QCOMPARE(card.panel()->layout()->indexOf(bar), 1);
        // The bar had the full-screen width and must take the panel's again, like the header.
        QCOMPARE(bar->width(), card.header()->width());
        QVERIFY(bar->isVisible());
    }
}

void TestMomentCard::fullScreenBarHidesWithoutMouse()
{
    // The countdown from 3 then takes about 60 ms instead of 3 s. It is set before full screen
    // starts, so that the timer begins with it.
    ZEBPlayerView::fullScreenTickMs() = 20;
    const ZEBMomentEntry entry = eventEntry(QStringLiteral("CAM-F"), QStringLiteral("Motion"), at(8, 0, 0).toSecsSinceEpoch(), 10);
    ZEBMomentsViewItem card(&entry, 0);
    card.resize(1100, 900);
    card.show();
    ZEBPlayerView* player = card.playerView();
    ZEBPlayerBar* bar = card.playerBar();
    bar->fullScreenButton()->click();
    QVERIFY(bar->isVisible());
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Delivered directly, so the countdown is read before another tick can lower it from 3.
    QCoreApplication::sendEvent(player, &move);
    QVERIFY(bar->isVisible());
    QCOMPARE(player->fullScreenCountdown(), 3);
    // At 0 the bar hides, and the countdown stays there instead of going below.
    QTRY_VERIFY(!bar->isVisible());
    QCOMPARE(player->fullScreenCountdown(), 0);
    player->close();
    // Leaving full screen shows the bar again even if the countdown had hidden it.
    QVERIFY(bar->isVisible());
    ZEBPlayerView::fullScreenTickMs() = 1000;
}

void TestMomentCard::fullScreenBarFollowsTheWindow_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("event") << 2;
    QTest::newRow("recording") << 1;
}

// The window manager gives the full-screen window its size after it is shown: the bar spans the
// picture's width at its bottom edge whatever size comes, and one click on its exit icon leaves.
void TestMomentCard::fullScreenBarFollowsTheWindow()
{
    QFETCH(int, kind);
    const ZEBMomentEntry entry = kind == 2 ? eventEntry(QStringLiteral("CAM-F"), QStringLiteral("Motion"),
                                                        at(8, 0, 0).toSecsSinceEpoch(), 10)
                                           : localEntry(2, m_dir.path(), QStringLiteral("full"));
    ZEBMomentsViewItem card(&entry, 0);
    card.resize(900, 900);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    ZEBPlayerView* player = card.playerView();
    ZEBPlayerBar* bar = card.playerBar();
    // Kept to compare with after the return; the card is 900 wide at this point.
    const int cardBarWidth = bar->width();
    QTest::mouseClick(bar->fullScreenButton(), Qt::LeftButton);
    QVERIFY(player->isFullScreenMode());
    QVERIFY(player->isWindow());
    // The sizes go up and then down, so a bar that could only grow would be found.
    for (const QSize& size : {QSize(1600, 900), QSize(1920, 1080), QSize(1280, 720)}) {
        player->resize(size);
        QCOMPARE(player->size(), size);
        QCOMPARE(bar->parentWidget(), player);
        // With a height of 900 and a bar of 87 the bar starts at 813.
        QCOMPARE(bar->geometry(), QRect(0, size.height() - bar->height(), size.width(), bar->height()));
        QVERIFY(bar->isVisible());
    }
    // The button works both ways. It is clicked where it now stands in the full-screen window, so
    // it must also be reachable there.
    QTest::mouseClick(bar->fullScreenButton(), Qt::LeftButton);
    QVERIFY(!player->isFullScreenMode());
    QVERIFY(!player->isWindow());
    QCOMPARE(bar->parentWidget(), card.panel());
    QCOMPARE(card.panel()->layout()->indexOf(bar), 1);
    // The width comes back with the card's next layout, which may need a turn of the event loop.
    QTRY_COMPARE(bar->width(), cardBarWidth);
    QVERIFY(bar->isVisible());
    // Back in the card it follows the card's width like the header.
    card.resize(1100, 900);
    QTRY_COMPARE(bar->width(), card.header()->width());
    // At 1100 the panel reaches its maximum of 1034, against 852 at 900, so the bar must have
    // grown as well.
    QVERIFY(bar->width() > cardBarWidth);
}

EKLV_TEST_MAIN(TestMomentCard)
#include "tst_momentcard.moc"

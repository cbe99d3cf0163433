// The full-record players as a user meets them, end to end: the local service on 127.0.0.1 over HTTPS
// with its CA, the simulated device SDK, real widgets driven by mouse events. Nothing plays while the
// page is not shown; a click on the picture plays or pauses; a click on the seek bar goes there.
#include "EklvTest.h"
#include "DbManager.h"
#include "FullRecordScenario.h"
#include "MediaFixtures.h"
#include "SocketServiceFixture.h"
#include "ZEBApiSession.h"
#include "ZEBComFullRecordPlayer.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBConfig.h"
#include "ZEBFullRecord.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBQVideoWidget.h"
#include "ZEBSDKController.h"
#include "ZEBSdkPlayback.h"
#include "devicesdk/SimulatedDeviceSdk.h"
#include "media/VideoFrameWidget.h"

#include <QListWidget>
#include <QSlider>
#include <QTemporaryDir>

#include <memory>

using namespace FullRecordScenario;

namespace {
const QString kClip = QStringLiteral("/media/long.mp4");

// Where a user clicks on a slider for a fraction of its width, and the value that stands for.
QPoint sliderPoint(const QSlider* slider, double fraction)
{
    return QPoint(int(slider->width() * fraction), slider->height() / 2);
}
} // namespace

class TestFullRecordPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void nothingPlaysWhileThePageIsLeft();
    void pageComesBackAsLeft();
    void cameraRecordWaitsForThePage();
    void clickOnThePictureTogglesPlay();
    void clickOnTheSeekBarSeeks();
    void seekAskedWhileLoadingIsTaken_data();
    void seekAskedWhileLoadingIsTaken();
    void cameraPlayerFollowsTheMouse();
    void cameraPlayerPollsOncePerSecond();

private:
    std::unique_ptr<ZEBFullRecord> open();
    void selectCameraRecord(ZEBFullRecord& page);

    QTemporaryDir m_dir;
    SocketService::Fixture m_fixture;
    std::shared_ptr<SimulatedDeviceSdk> m_sdk;
};

void TestFullRecordPlayback::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(startWorld(m_dir, m_fixture, QStringLiteral("long.mp4"), 30.0, 30.0, &m_sdk), "clips, device and service");
    timings().sdkPositionMs = 100;
    timings().sdkEndPauseMs = 100;
}

void TestFullRecordPlayback::cleanupTestCase()
{
    stopWorld(m_sdk);
}

void TestFullRecordPlayback::init()
{
    QVERIFY(QTest::qWaitFor([] { return ZEBApiSession::instance()->liveRequestCount() == 0; }, EklvTest::kWaitMs));
    QVERIFY(m_fixture.service->reset());
}

std::unique_ptr<ZEBFullRecord> TestFullRecordPlayback::open()
{
    auto page = std::make_unique<ZEBFullRecord>();
    page->resize(1200, 700);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        return nullptr;
    page->setSerial(kSerial);
    page->openCamera();
    return page;
}

void TestFullRecordPlayback::selectCameraRecord(ZEBFullRecord& page)
{
    QTRY_VERIFY(!page.isBusy());
    // Rows 2 and 3 are the records the camera keeps.
    page.list()->setCurrentRow(2);
    QCOMPARE(page.selectedRow(), 2);
}

// The page is left while its first record is still being fetched: the fetch stops, and nothing plays
// or is fetched until the page is shown again (the home tab coming back with another page in front
// does not count); then the record is fetched anew and plays.
void TestFullRecordPlayback::nothingPlaysWhileThePageIsLeft()
{
    m_fixture.scriptOnce(kClip, 0, QByteArray(), true);
    auto page = open();
    QVERIFY(page);
    QTRY_COMPARE(page->selectedRow(), 0);
    ZEBComFullRecordPlayer* player = page->cloudPlayer();
    QTRY_VERIFY(player->isFetching());
    // The service holds the request.
    QTRY_COMPARE(m_fixture.calls(kClip), 1);

    // What the home section does when its full-record page is left.
    page->setPlaying(false);
    page->hide();
    QVERIFY(!player->isFetching());
    HeldReply held{m_fixture, kClip};
    QTRY_VERIFY(held.release());
    QCOMPARE(m_fixture.calls(kClip), 1);
    QVERIFY(player->mediaPlayer()->media().isNull());
    QVERIFY(player->mediaPlayer()->state() != QMediaPlayer::PlayingState);
    // Home comes back with its live page in front: the hidden page stays still.
    page->setPlaying(true);
    QVERIFY(!player->isFetching());
    QVERIFY(player->mediaPlayer()->state() != QMediaPlayer::PlayingState);
    QCOMPARE(page->selectedRow(), 0);

    // Back on the page: the record is fetched and plays.
    page->show();
    page->setPlaying(true);
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PlayingState);
    QCOMPARE(m_fixture.calls(kClip), 2);
    QVERIFY(player->isVisible());
    QCOMPARE(page->selectedRow(), 0);
}

// Back as it was left: a record playing goes on from where it was, one the user paused stays paused.
void TestFullRecordPlayback::pageComesBackAsLeft()
{
    auto page = open();
    QVERIFY(page);
    ZEBComFullRecordPlayer* player = page->cloudPlayer();
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PlayingState);
    QTRY_VERIFY(player->mediaPlayer()->position() > 500);

    // Hidden by a page in front, without a word to the page (the settings button, a letter).
    page->hide();
    QCOMPARE(player->mediaPlayer()->state(), QMediaPlayer::PausedState);
    const qint64 left = player->mediaPlayer()->position();
    page->show();
    page->setPlaying(true);
    QCOMPARE(player->mediaPlayer()->state(), QMediaPlayer::PlayingState);
    QVERIFY(player->mediaPlayer()->position() >= left);

    QTest::mouseClick(player->videoWidget(), Qt::LeftButton);
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PausedState);
    const qint64 paused = player->mediaPlayer()->position();
    page->setPlaying(false);
    page->hide();
    page->show();
    page->setPlaying(true);
    QCOMPARE(player->mediaPlayer()->state(), QMediaPlayer::PausedState);
    QCOMPARE(player->mediaPlayer()->position(), paused);
    QCOMPARE(page->selectedRow(), 0);
}

// A record of the camera chosen while the page is not shown starts only when it is shown again.
void TestFullRecordPlayback::cameraRecordWaitsForThePage()
{
    auto page = open();
    QVERIFY(page);
    QTRY_VERIFY(!page->isBusy());
    QTRY_COMPARE(page->selectedRow(), 0);
    page->setPlaying(false);
    page->hide();
    page->list()->setCurrentRow(2);
    QCOMPARE(page->selectedRow(), 2);
    ZEBComSDKPlayer* player = page->sdkPlayer();
    QCOMPARE(player->playHandle(), 0L);
    QVERIFY(!player->isPlayingFile());
    QVERIFY(page->cloudPlayer()->mediaPlayer()->state() != QMediaPlayer::PlayingState);

    page->show();
    page->setPlaying(true);
    QVERIFY(player->playHandle() > 0);
    QVERIFY(player->isPlayingFile());
    QTRY_VERIFY(player->videoWidget()->framesPresented() > 0);
}

void TestFullRecordPlayback::clickOnThePictureTogglesPlay()
{
    auto page = open();
    QVERIFY(page);
    ZEBComFullRecordPlayer* player = page->cloudPlayer();
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PlayingState);
    QTest::mouseClick(player->videoWidget(), Qt::LeftButton);
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PausedState);
    QTest::mouseClick(player->videoWidget(), Qt::LeftButton);
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PlayingState);
    // The error page in its place gives nothing to play.
    m_fixture.scriptOnce(kClip, 500, QByteArrayLiteral("{}"));
    QSignalSpy failed(player, &ZEBComFullRecordPlayer::loadFailed);
    player->loadUrl(player->url());
    QTRY_COMPARE(failed.count(), 1);
    QTest::mouseClick(player->videoArea(), Qt::LeftButton);
    QCOMPARE(player->mediaPlayer()->state(), QMediaPlayer::StoppedState);
    QVERIFY(player->isErrorShown());
}

// A click at 80 % of the seek bar goes to 80 % of the record, not a page step towards it.
void TestFullRecordPlayback::clickOnTheSeekBarSeeks()
{
    auto page = open();
    QVERIFY(page);
    ZEBComFullRecordPlayer* player = page->cloudPlayer();
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PlayingState);
    QSlider* slider = player->control()->slider();
    QTRY_VERIFY(slider->maximum() > 20000);
    QTest::mouseClick(player->videoWidget(), Qt::LeftButton);
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PausedState);

    const QPoint at = sliderPoint(slider, 0.8);
    const int expected = ZEBFullRecordPlayerBase::sliderValueAt(slider, at.x());
    QVERIFY(qAbs(expected - slider->maximum() * 0.8) < slider->maximum() * 0.05);
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(slider->value(), expected);
    QTRY_VERIFY2(qAbs(player->mediaPlayer()->position() - expected) < 1500,
                 qPrintable(QString::number(player->mediaPlayer()->position())));

    // Pressed at 20 % and dragged to 50 %: the release decides.
    const QPoint from = sliderPoint(slider, 0.2);
    const QPoint to = sliderPoint(slider, 0.5);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, slider->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QVERIFY(player->isSeeking());
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(!player->isSeeking());
    const int middle = ZEBFullRecordPlayerBase::sliderValueAt(slider, to.x());
    QTRY_VERIFY2(qAbs(player->mediaPlayer()->position() - middle) < 1500,
                 qPrintable(QString::number(player->mediaPlayer()->position())));
}

void TestFullRecordPlayback::seekAskedWhileLoadingIsTaken_data()
{
    QTest::addColumn<QString>("askedOn");
    // The media handed over, not yet played.
    QTest::newRow("media set") << QStringLiteral("media set");
    // Asked to play, the media still loading.
    QTest::newRow("play asked") << QStringLiteral("play asked");
    // The length known (the seek bar gets its range) before the media can seek: the media player
    // drops a position asked then.
    QTest::newRow("length known") << QStringLiteral("length known");
}

// The user pauses and seeks before the media player can seek (a busy machine makes that window
// long): the player keeps the position until the media player has taken it.
void TestFullRecordPlayback::seekAskedWhileLoadingIsTaken()
{
    QFETCH(QString, askedOn);
    auto page = std::make_unique<ZEBFullRecord>();
    page->resize(1200, 700);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    ZEBComFullRecordPlayer* player = page->cloudPlayer();
    QMediaPlayer* media = player->mediaPlayer();
    const qint64 asked = 20000;
    int asks = 0;
    auto ask = [&] {
        if (asks || media->media().isNull() || media->isSeekable())
            return;
        ++asks;
        player->pause();
        player->seekTo(asked);
    };
    connect(media, &QMediaPlayer::mediaStatusChanged, page.get(), [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadingMedia && askedOn == QLatin1String("media set"))
            ask();
    });
    connect(media, &QMediaPlayer::durationChanged, page.get(), [&](qint64 length) {
        if (length > 0 && askedOn == QLatin1String("length known"))
            ask();
    });
    connect(media, &QMediaPlayer::stateChanged, page.get(), [&](QMediaPlayer::State state) {
        if (state != QMediaPlayer::PlayingState)
            return;
        if (askedOn == QLatin1String("play asked"))
            ask();
        else if (asks) // the page's own play comes after the media is set
            player->pause();
    });
    page->setSerial(kSerial);
    page->openCamera();
    QTRY_COMPARE(asks, 1);
    QTRY_VERIFY(media->isSeekable());
    QTRY_COMPARE(media->mediaStatus(), QMediaPlayer::BufferedMedia);
    QCOMPARE(media->state(), QMediaPlayer::PausedState);
    QTRY_VERIFY2(qAbs(media->position() - asked) < 1500, qPrintable(QString::number(media->position())));
}

// The camera's own record: a click on the picture pauses and resumes the device playback, a click at
// 80 % of the seek bar asks the device for that point of the file.
void TestFullRecordPlayback::cameraPlayerFollowsTheMouse()
{
    auto page = open();
    QVERIFY(page);
    selectCameraRecord(*page);
    ZEBComSDKPlayer* player = page->sdkPlayer();
    QVERIFY(player->playHandle() > 0);
    QTRY_VERIFY(player->videoWidget()->framesPresented() > 0);
    const long handle = player->playHandle();

    QTest::mouseClick(player->videoWidget(), Qt::LeftButton);
    QVERIFY(!player->isPlayingFile());
    QCOMPARE(player->playHandle(), handle);
    QTest::mouseClick(player->videoWidget(), Qt::LeftButton);
    QVERIFY(player->isPlayingFile());
    QCOMPARE(player->playHandle(), handle);
    QTest::mouseClick(player->videoWidget(), Qt::LeftButton);
    QVERIFY(!player->isPlayingFile());

    QSlider* slider = player->control()->slider();
    QVERIFY(slider->maximum() > 0);
    const QPoint at = sliderPoint(slider, 0.8);
    const int value = ZEBFullRecordPlayerBase::sliderValueAt(slider, at.x());
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(slider->value(), value);
    // The slider runs to the end position; the device is asked for that share of the whole file, and
    // plays on from there once resumed.
    const double fraction = double(value) / double(player->duration());
    QVERIFY(ZEBSdkPlayback::instance()->position(handle) < fraction - 0.2);
    QTest::mouseClick(player->videoWidget(), Qt::LeftButton);
    QVERIFY(player->isPlayingFile());
    QTRY_VERIFY2(ZEBSdkPlayback::instance()->position(handle) > fraction - 0.03,
                 qPrintable(QString::number(ZEBSdkPlayback::instance()->position(handle))));
    QVERIFY(ZEBSdkPlayback::instance()->position(handle) < fraction + 0.2);
}

// The device is asked for the position, and the end waited for, once a second unless a test
// shortens it (it asked twice a second before).
void TestFullRecordPlayback::cameraPlayerPollsOncePerSecond()
{
    const ZEBFullRecordTimings defaults;
    QCOMPARE(defaults.sdkPositionMs, 1000);
    QCOMPARE(defaults.sdkEndPauseMs, 1000);
}

EKLV_TEST_MAIN(TestFullRecordPlayback)
#include "tst_fullrecordplayback.moc"

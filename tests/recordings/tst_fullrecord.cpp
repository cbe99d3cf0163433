// The full-record screen end to end: the local service on 127.0.0.1 over HTTPS with its CA, the
// simulated device SDK holding the camera's own records, real widgets.
#include "EklvTest.h"
#include "DbManager.h"
#include "FullRecordScenario.h"
#include "MediaFixtures.h"
#include "SocketServiceFixture.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBComFullRecordCalendar.h"
#include "ZEBComFullRecordDownloadBar.h"
#include "ZEBComFullRecordDownloadTask.h"
#include "ZEBComFullRecordError.h"
#include "ZEBComFullRecordItem.h"
#include "ZEBComFullRecordPlayer.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBConfig.h"
#include "ZEBButton.h"
#include "ZEBDialog.h"
#include "ZEBFullRecord.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBSDKController.h"
#include "devicesdk/SimulatedDeviceSdk.h"
#include "media/VideoFrameWidget.h"

#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QTemporaryDir>

#include <memory>

using namespace FullRecordScenario;

class TestFullRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void opensDayMergedAndPlays();
    void pagingLoadsOnScroll();
    void laterPageFailureKeepsTheDay_data();
    void laterPageFailureKeepsTheDay();
    void dayPickedDuringLoadIsIgnored();
    void pageFailureEndsLoad_data();
    void pageFailureEndsLoad();
    void cloudPlayerFailures_data();
    void cloudPlayerFailures();
    void rowDownloadsIntoDownloads();
    void cameraRowDownloadRules();
    void retriedPlayerStillMovesOn();

private:
    std::unique_ptr<ZEBFullRecord> open(const QString& serial);
    int pageCalls() const { return m_fixture.calls(pagePath()); }

    QTemporaryDir m_dir;
    SocketService::Fixture m_fixture;
    std::shared_ptr<SimulatedDeviceSdk> m_sdk;
};

void TestFullRecord::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(startWorld(m_dir, m_fixture, QStringLiteral("rec.mp4"), 2.0, 3.0, &m_sdk), "clips, device and service");
    timings().sdkPositionMs = 100;
}

void TestFullRecord::cleanupTestCase()
{
    stopWorld(m_sdk);
}

void TestFullRecord::init()
{
    QVERIFY(QTest::qWaitFor([] { return ZEBApiSession::instance()->liveRequestCount() == 0; }, EklvTest::kWaitMs));
    QVERIFY(m_fixture.service->reset());
    timings().pageTimeoutMs = 20000;
    timings().probeTimeoutMs = 5000;
}

std::unique_ptr<ZEBFullRecord> TestFullRecord::open(const QString& serial)
{
    auto page = std::make_unique<ZEBFullRecord>();
    // Short enough that a page of rows scrolls.
    page->resize(1200, 500);
    page->show();
    page->setSerial(serial);
    page->openCamera();
    return page;
}

void TestFullRecord::opensDayMergedAndPlays()
{
    auto page = open(kSerial);
    QVERIFY(page->isBusy());
    QTRY_VERIFY(!page->isBusy());
    // Cloud rows in the service's order; the two records the camera kept take the place of its segment
    // (third in the service's numbering), the later one first.
    QCOMPARE(rowTimes(*page), QStringList({"07:30 - 07:30", "09:15 - 09:15", "11:05 - 11:05", "11:01 - 11:01",
                                           "12:00 - 12:00"}));
    QVERIFY(page->records().at(2).isAnr && page->records().at(3).isAnr);
    QVERIFY(page->ownLoginId() > 0);
    QCOMPARE(ZEBFullRecord::deviceLoginId(), page->ownLoginId());
    // The calendar check asks about today alone, whatever day is shown: today is marked, yesterday's
    // record is not asked for.
    QTRY_VERIFY(page->calendar()->isMarked(QDate::currentDate()));
    QVERIFY(!page->calendar()->isMarked(QDate::currentDate().addDays(-1)));
    const QString calendarPath = QUrl(urlPlaybackCalendarCheck()).path();
    QTRY_VERIFY(m_fixture.calls(calendarPath) == 1);
    for (const ZEBFakeLogEntry& e : m_fixture.service->requestLog()) {
        if (e.path != calendarPath)
            continue;
        QCOMPARE(e.bodyJson().value("start_time").toString(), today("00:00:00"));
        QCOMPARE(e.bodyJson().value("stop_time").toString(), today("23:59:59"));
    }

    // The first row is selected and its recording plays from our own fetch.
    QTRY_COMPARE(page->selectedRow(), 0);
    ZEBComFullRecordPlayer* cloudPlayer = page->cloudPlayer();
    QTRY_COMPARE(cloudPlayer->mediaPlayer()->state(), QMediaPlayer::PlayingState);
    QVERIFY(cloudPlayer->mediaPlayer()->media().request().url().isLocalFile());
    QVERIFY(!cloudPlayer->isErrorShown());
    QVERIFY(page->row(0)->indicator()->isVisible());

    // The end of the record moves on to the next one.
    QTRY_COMPARE(page->selectedRow(), 1);
    QTRY_COMPARE(cloudPlayer->mediaPlayer()->state(), QMediaPlayer::PlayingState);

    // An on-camera row plays into the registered video window: frames arrive, the slider moves. The
    // cloud player's full-screen picture does not stay behind.
    cloudPlayer->fullScreen();
    QVERIFY(page->isFullScreen());
    page->list()->setCurrentRow(2);
    QCOMPARE(page->selectedRow(), 2);
    QVERIFY(!cloudPlayer->isFullScreenMode());
    QCOMPARE(cloudPlayer->videoArea()->window(), page->window());
    QVERIFY(!cloudPlayer->fullScreenWindow()->isVisible());
    ZEBComSDKPlayer* sdkPlayer = page->sdkPlayer();
    QVERIFY(sdkPlayer->isVisible());
    QVERIFY(!cloudPlayer->isVisible());
    QVERIFY(sdkPlayer->playHandle() > 0);
    QCOMPARE(ZEBComSDKPlayer::playHandles().value(2), sdkPlayer->playHandle());
    QTRY_VERIFY(sdkPlayer->videoWidget()->framesPresented() > 0);
    QTRY_VERIFY(sdkPlayer->control()->slider()->value() > 0);
}

void TestFullRecord::pagingLoadsOnScroll()
{
    auto page = open(kPaged);
    QTRY_VERIFY(!page->isBusy());
    QCOMPARE(page->rowCount(), 30);
    QCOMPARE(page->pageTotal(), 3);
    QCOMPARE(pageCalls(), 1);

    // Below the 70 % point nothing loads.
    QScrollBar* bar = page->list()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(int(bar->maximum() * 0.5));
    QCOMPARE(pageCalls(), 1);

    // Held, so that the loading row can be seen.
    m_fixture.scriptOnce(pagePath(), 0, QByteArray(), true);
    bar->setValue(bar->maximum());
    QVERIFY(!page->isPageIdle());
    QCOMPARE(page->rowCount(), 31);
    QVERIFY(page->row(30)->isLoadingRow());
    QVERIFY(!(page->list()->item(30)->flags() & Qt::ItemIsSelectable));
    QTRY_COMPARE(pageCalls(), 2);
    HeldReply held{m_fixture, pagePath()};
    QTRY_VERIFY(held.release());
    QTRY_VERIFY(page->isPageIdle());
    QCOMPARE(page->rowCount(), 60);
    QVERIFY(!page->row(59)->isLoadingRow());
    QCOMPARE(page->currentPage(), 2);

    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QTRY_COMPARE(page->rowCount(), 65);
    QTRY_VERIFY(page->isPageIdle());
    QCOMPARE(page->currentPage(), 3);
    QCOMPARE(pageCalls(), 3);
    // The last page loads nothing more.
    bar->setValue(0);
    bar->setValue(bar->maximum());
    QCOMPARE(page->rowCount(), 65);
    QVERIFY(page->isPageIdle());
    QCOMPARE(pageCalls(), 3);
    // Rows keep their order across pages.
    QCOMPARE(page->row(29)->timeText(), QStringLiteral("06:29 - 06:29"));
    QCOMPARE(page->row(30)->timeText(), QStringLiteral("06:30 - 06:30"));
}

void TestFullRecord::laterPageFailureKeepsTheDay_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("timeout");
    QTest::addColumn<bool>("failed");
    QTest::newRow("server error") << 500 << QByteArray("{}") << false << true;
    QTest::newRow("no answer in time") << 0 << QByteArray() << true << true;
    QTest::newRow("no page") << 200 << QByteArray(R"({"result":true,"code_status":1200,"data":[]})") << false << false;
    QTest::newRow("empty page")
        << 200
        << QByteArray(R"({"result":true,"code_status":1200,"data":[{"current_page":2,"page_total":3,"record_page":[]}]})")
        << false << false;
}

// A further page that fails or brings nothing leaves the day as it is: the rows of the pages before,
// the record in the player, no error page; a failed one is asked again at the next scroll.
void TestFullRecord::laterPageFailureKeepsTheDay()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, timeout);
    QFETCH(bool, failed);
    auto page = open(kPaged);
    QTRY_VERIFY(!page->isBusy());
    QTRY_COMPARE(page->selectedRow(), 0);
    ZEBComFullRecordPlayer* player = page->cloudPlayer();
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PlayingState);
    // Held still, so that whatever stops it would show.
    player->mediaPlayer()->pause();
    if (timeout) {
        timings().pageTimeoutMs = 50;
        m_fixture.scriptOnce(pagePath(), 0, QByteArray(), true);
    } else {
        m_fixture.scriptOnce(pagePath(), status, body);
    }
    QScrollBar* bar = page->list()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QCOMPARE(page->rowCount(), 31);
    QTRY_VERIFY(page->isPageIdle());
    QCOMPARE(page->rowCount(), 30);
    QVERIFY(!page->row(29)->isLoadingRow());
    QVERIFY(page->list()->isVisible());
    QVERIFY(!page->connectionErrorPage()->isVisible());
    QVERIFY(!page->errorPage()->isVisible());
    QVERIFY(player->isVisible());
    QCOMPARE(player->mediaPlayer()->state(), QMediaPlayer::PausedState);
    QCOMPARE(page->selectedRow(), 0);
    // The request may reach the service only after its time is up.
    QTRY_COMPARE(pageCalls(), 2);
    if (timeout) {
        HeldReply held{m_fixture, pagePath()};
        QTRY_VERIFY(held.release());
        QTRY_VERIFY(ZEBApiSession::instance()->liveRequestCount() == 0);
        QCOMPARE(page->rowCount(), 30);
        timings().pageTimeoutMs = 20000;
    }
    if (!failed) {
        QCOMPARE(page->currentPage(), 2);
        return;
    }
    // The same page again at the next scroll, and this time it comes.
    QCOMPARE(page->currentPage(), 1);
    bar->setValue(0);
    bar->setValue(bar->maximum());
    QTRY_COMPARE(page->rowCount(), 60);
    QTRY_VERIFY(page->isPageIdle());
    QCOMPARE(pageCalls(), 3);
    QCOMPARE(page->currentPage(), 2);
    QCOMPARE(page->selectedRow(), 0);
}

void TestFullRecord::dayPickedDuringLoadIsIgnored()
{
    auto page = open(kPaged);
    QTRY_VERIFY(!page->isBusy());
    m_fixture.scriptOnce(pagePath(), 0, QByteArray(), true);
    const QDate older = QDate::currentDate().addDays(-2);
    page->onClickedDate(QDate::currentDate());
    QVERIFY(!page->isDayIdle());
    QTRY_COMPARE(pageCalls(), 2);
    // A second day while the first loads is refused.
    page->onClickedDate(older);
    QCOMPARE(page->selectedDay(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    HeldReply held{m_fixture, pagePath()};
    QTRY_VERIFY(held.release());
    QTRY_VERIFY(page->isDayIdle());
    QCOMPARE(page->rowCount(), 30);
    QCOMPARE(pageCalls(), 2);

    // Once idle, the older day loads alone: one row, not mixed with today's.
    page->onClickedDate(older);
    QTRY_VERIFY(page->isDayIdle());
    QCOMPARE(rowTimes(*page), QStringList({"10:00 - 10:00"}));
}

void TestFullRecord::pageFailureEndsLoad_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("timeout");
    QTest::newRow("server error") << 500 << false;
    QTest::newRow("not found") << 404 << false;
    QTest::newRow("no answer in time") << 0 << true;
}

void TestFullRecord::pageFailureEndsLoad()
{
    QFETCH(int, status);
    QFETCH(bool, timeout);
    if (timeout) {
        timings().pageTimeoutMs = 50;
        m_fixture.scriptOnce(pagePath(), 0, QByteArray(), true);
    } else {
        m_fixture.scriptOnce(pagePath(), status, QByteArrayLiteral("{}"));
    }
    auto page = open(kSerial);
    QTRY_VERIFY(page->connectionErrorPage()->isVisible());
    QVERIFY(!page->isBusy());
    QVERIFY(page->isDayIdle());
    QVERIFY(page->isPageIdle());
    QVERIFY(!page->loadingLabel()->isVisible());
    QCOMPARE(page->rowCount(), 0);
    if (timeout) {
        // The late answer changes nothing (the request may reach the service only now).
        HeldReply held{m_fixture, pagePath()};
        QTRY_VERIFY(held.release());
        QTRY_VERIFY(ZEBApiSession::instance()->liveRequestCount() == 0);
        QCOMPARE(page->rowCount(), 0);
        timings().pageTimeoutMs = 20000;
    }
    // Retry loads the day.
    auto* retry = page->connectionErrorPage()->findChild<QPushButton*>(QStringLiteral("m_btnRetry"));
    QVERIFY(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE(page->rowCount(), 5);
    QVERIFY(!page->connectionErrorPage()->isVisible());
}

void TestFullRecord::cloudPlayerFailures_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("held");
    QTest::newRow("not found") << QString() << 404 << QByteArray() << false;
    QTest::newRow("server error") << QString() << 500 << QByteArray() << false;
    QTest::newRow("redirect") << QString() << 302 << QByteArray("/media/rec.mp4") << false;
    QTest::newRow("no answer in time") << QString() << 0 << QByteArray() << true;
    QTest::newRow("file url") << QStringLiteral("file:///etc/hostname") << 0 << QByteArray() << false;
}

void TestFullRecord::cloudPlayerFailures()
{
    QFETCH(QString, url);
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    QFETCH(bool, held);
    const QString good = m_fixture.service->httpsUrl() + QStringLiteral("media/rec.mp4");
    if (url.isEmpty()) {
        ZEBFakeScript s;
        s.path = QStringLiteral("/media/rec.mp4");
        s.status = status;
        s.held = held;
        s.times = 1;
        if (!location.isEmpty())
            s.headers.append({QByteArrayLiteral("Location"), location});
        m_fixture.service->addScript(s);
    }
    // Long enough for the held request to reach the service on a loaded machine before the client gives up.
    if (held)
        timings().probeTimeoutMs = 1000;
    ZEBComFullRecordPlayer player;
    player.resize(640, 480);
    player.show();
    QSignalSpy failed(&player, &ZEBComFullRecordPlayer::loadFailed);
    player.loadUrl(url.isEmpty() ? good : url);
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY(player.isErrorShown());
    QVERIFY(player.mediaPlayer()->media().isNull());
    QVERIFY(!player.isFetching());
    if (held) {
        HeldReply held{m_fixture, QStringLiteral("/media/rec.mp4")};
        QTRY_VERIFY(held.release());
        timings().probeTimeoutMs = 5000;
    }
    if (!url.isEmpty()) {
        // Nothing but http and https is ever fetched or played.
        QCOMPARE(m_fixture.calls(QStringLiteral("/media/rec.mp4")), 0);
        return;
    }
    // Retry loads the same recording again, which now plays.
    auto* retry = player.errorPage()->findChild<QPushButton*>(QStringLiteral("m_btnRetry"));
    QVERIFY(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE(player.mediaPlayer()->state(), QMediaPlayer::PlayingState);
    QVERIFY(!player.isErrorShown());
    QCOMPARE(failed.count(), 1);
}

// A row's download button fetches its recording into Downloads; a second one while it runs is refused.
void TestFullRecord::rowDownloadsIntoDownloads()
{
    auto page = open(kSerial);
    QTRY_VERIFY(!page->isBusy());
    QTRY_COMPARE(page->selectedRow(), 0);
    ZEBComFullRecordItem* row = page->row(0);
    const QString expected = QDir(ZEBComFullRecordDownloadTask::downloadsFolder())
                                 .filePath(ZEBComFullRecordDownloadTask::makeFileName(row->baseName()));
    QVERIFY(row->cloudButton()->isVisible());
    // The selected row's player fetches the same file: let it finish and hold still, so that the
    // download is the only fetch counted below.
    QTRY_COMPARE(page->cloudPlayer()->mediaPlayer()->state(), QMediaPlayer::PlayingState);
    page->cloudPlayer()->mediaPlayer()->pause();
    ZEBFakeScript s;
    s.path = QStringLiteral("/media/rec.mp4");
    s.status = 0;
    s.held = true;
    s.times = 1;
    m_fixture.service->addScript(s);
    const int fetched = m_fixture.calls(s.path);
    QTest::mouseClick(row->cloudButton(), Qt::LeftButton);
    QVERIFY(ZEBComFullRecordDownloadTask::instance()->isDownloading());
    QTRY_COMPARE(m_fixture.calls(s.path), fetched + 1);

    page->list()->setCurrentRow(1);
    QTest::mouseClick(page->row(1)->cloudButton(), Qt::LeftButton);
    auto* busy = page->findChild<ZEBDialog*>(QStringLiteral("fullRecordDialog"));
    QVERIFY(busy);
    QTRY_VERIFY(busy->isVisible());
    QCOMPARE(busy->titleLabel()->text(), QStringLiteral("Không thể tải"));
    busy->accept();

    HeldReply held{m_fixture, s.path};
    QTRY_VERIFY(held.release());
    ZEBComFullRecordDownloadBar* bar = ZEBComFullRecordDownloadBar::instance();
    QTRY_VERIFY(bar->isSuccessShown());
    QCOMPARE(ZEBComFullRecordDownloadTask::instance()->outputPath(), expected);
    QCOMPARE(QFileInfo(expected).size(), QFileInfo(m_dir.filePath("media/rec.mp4")).size());
    QFile::remove(expected);
}

// The camera's own row: a record whose playback failed gets the camera-off dialog, one that plays the
// confirmation; accepting it cancels a download that started meanwhile before its own starts.
void TestFullRecord::cameraRowDownloadRules()
{
    auto page = open(kSerial);
    QTRY_VERIFY(!page->isBusy());
    QTRY_COMPARE(page->selectedRow(), 0);
    page->list()->setCurrentRow(2);
    ZEBComSDKPlayer* player = page->sdkPlayer();
    QVERIFY(player->playHandle() > 0);
    // The same record played again with a login the device does not know: it fails.
    player->startPlay(2, 987654);
    QVERIFY(player->isOffline());
    QCOMPARE(ZEBComSDKPlayer::playHandles().value(2), 0L);
    ZEBComFullRecordItem* row = page->row(2);
    QVERIFY(row->anrButton()->isVisible());
    QTest::mouseClick(row->anrButton(), Qt::LeftButton);
    auto* dialog = row->findChild<ZEBDialog*>(QStringLiteral("fullRecordDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->descriptionLabel()->text(),
             QStringLiteral("Không thể kết nối tới camera. Bạn không thể xem hoặc tải xuống video này."));
    dialog->done(ZEBDialog::Accepted);
    QVERIFY(!ZEBComFullRecordDownloadTask::instance()->isDownloading());

    // The next row plays: its button asks first, and selects it.
    ZEBComFullRecordItem* other = page->row(3);
    QTest::mouseClick(other->anrButton(), Qt::LeftButton);
    QCOMPARE(page->selectedRow(), 3);
    QVERIFY(ZEBComSDKPlayer::playHandles().value(3) > 0);
    auto* confirm = other->findChild<ZEBDialog*>(QStringLiteral("fullRecordDialog"));
    QVERIFY(confirm);
    QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("Dữ liệu dự phòng"));
    QCOMPARE(confirm->acceptButton()->text(), QStringLiteral("Tải xuống"));

    // A cloud download starts while the question is open; accepting cancels it first.
    const QString media = QStringLiteral("/media/rec.mp4");
    m_fixture.scriptOnce(media, 0, QByteArray(), true);
    const int fetched = m_fixture.calls(media);
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    task->startCloudDownload({m_fixture.service->httpsUrl() + QStringLiteral("media/rec.mp4")}, QStringLiteral("meanwhile"));
    QTRY_COMPARE(m_fixture.calls(media), fetched + 1);
    const QString partial = task->outputPath();
    QVERIFY(QFileInfo::exists(partial));
    const QString raw = QDir(ZEBComFullRecordDownloadTask::downloadsFolder())
                            .filePath(ZEBComFullRecordDownloadTask::makeFileName(other->baseName()))
                            .replace(QStringLiteral(".mp4"), QStringLiteral(".h264"));
    confirm->done(ZEBDialog::Accepted);
    QVERIFY(!QFileInfo::exists(partial));
    QVERIFY(task->isDownloading());
    QVERIFY(task->isOnCamera());
    QCOMPARE(task->outputPath(), raw);
    task->cancel();
    HeldReply release{m_fixture, media};
    QTRY_VERIFY(release.release());
}

// The selected record fails to load; after the error page's retry it plays, and its end still moves
// the list on.
void TestFullRecord::retriedPlayerStillMovesOn()
{
    ZEBFakeScript s;
    s.path = QStringLiteral("/media/rec.mp4");
    s.status = 500;
    s.times = 1;
    m_fixture.service->addScript(s);
    auto page = open(kSerial);
    QTRY_VERIFY(!page->isBusy());
    QTRY_COMPARE(page->selectedRow(), 0);
    ZEBComFullRecordPlayer* player = page->cloudPlayer();
    QTRY_VERIFY(player->isErrorShown());
    QCOMPARE(page->selectedRow(), 0);

    auto* retry = player->errorPage()->findChild<QPushButton*>(QStringLiteral("m_btnRetry"));
    QVERIFY(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PlayingState);
    QVERIFY(!player->isErrorShown());
    QCOMPARE(page->selectedRow(), 0);
    QTRY_COMPARE(page->selectedRow(), 1);
    QTRY_COMPARE(player->mediaPlayer()->state(), QMediaPlayer::PlayingState);
}

EKLV_TEST_MAIN(TestFullRecord)
#include "tst_fullrecord.moc"

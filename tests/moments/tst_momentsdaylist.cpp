#include "EklvTest.h"
#include "MediaFixtures.h"
#include "LocalRestServer.h"
#include "DbManager.h"
#include "MomentsThread.h"
#include "ZEBCheckBoxCustom.h"
#include "ZEBConfig.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBFilterWidget.h"
#include "ZEBMomentCheckBox.h"
#include "ZEBMomentDayRows.h"
#include "ZEBMomentLocalRows.h"
#include "ZEBMoments.h"
#include "ZEBMomentsViewItem.h"
#include "ZEBMotionList.h"
#include "ZEBPlayerBar.h"
#include "ZEBPlayerView.h"
#include "ZEBResNotification.h"
#include "ZEBSettingsStore.h"
#include "ZEBViewEmptyWidget.h"
#include "ZEBViewWidget.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>

#include <ctime>
#include <memory>

namespace {
const std::string kCameraListPath = "/api/v2/sme/des/camera/list-by-place/";
const std::string kCalendarPath = "/api/v2/des/sme/camera/moment/calendar-status/";
const QString kPhone = QStringLiteral("0912345678");

// Seconds since the epoch of a local time of the day.
qint64 at(const QDate& day, const QString& hhmmss)
{
    return QDateTime(day, QTime::fromString(hhmmss, QStringLiteral("hh:mm:ss"))).toSecsSinceEpoch();
}

QString hhmmss(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("hh:mm:ss"));
}

// A page of service events; the list copies what it keeps, the test owns the records.
struct Page
{
    std::vector<std::unique_ptr<ZEBResMomentDataV2>> records;
    QList<ZEBResMomentDataV2*> list() const
    {
        QList<ZEBResMomentDataV2*> result;
        for (const auto& record : records)
            result << record.get();
        return result;
    }
    void add(const QString& serial, qint64 startTime)
    {
        auto record = std::make_unique<ZEBResMomentDataV2>();
        record->serial = serial;
        record->cameraName = serial.toLower();
        record->momentType = QStringLiteral("MotionDetect");
        record->startTime = int(startTime);
        records.push_back(std::move(record));
    }
};

// Events of one camera, every step seconds back from the start.
Page eventsBack(const QDate& day, const QString& from, int count, int step = 60, const QString& serial = "CAM-A")
{
    Page page;
    // Handed over out of order: the list sorts them.
    for (int i = count - 1; i >= 0; --i)
        page.add(serial, at(day, from) - qint64(i) * step);
    return page;
}

QStringList times(const QList<ZEBMomentEntry>& entries)
{
    QStringList result;
    for (const ZEBMomentEntry& entry : entries)
        result << QStringLiteral("%1%2").arg(entry.isLocal() ? "L" : "S", hhmmss(entry.time));
    return result;
}
}

class TestMomentsDayList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void dayRowsStatementBindsValues();
    void manyCamerasStillFound_data();
    void manyCamerasStillFound();
    void placeholdersFirstThenCardsWhenReached();
    void thumbnailsKeptNearTheView();
    void olderPageAskedOnce();
    void newerPageAskedOnceAndInsertedAbove();
    void pageWithoutLoadingRowKeepsEveryRow();
    void localRowsPlacedInTimeOrder_data();
    void localRowsPlacedInTimeOrder();
    void dayWithNothingLeftShowsEmptyPage_data();
    void dayWithNothingLeftShowsEmptyPage();
    void notificationEventScrolledTo_data();
    void notificationEventScrolledTo();
    void notificationNearMidnightKeepsRestOfDay();
    void autoplayAfterThreeTicks();
    void autoplaySkipsCapturesAndPausesLeavingCard();
    void hiddenListDoesNotAutoplay();
    void emptyPageWidget();
    void newerRowsLeavePendingOlderPage();
    void deletedWhileRowsAreMade();
    void singleEventGetsSpacerUntilNextPage();
    void timersDriveSettleAndAutoplay();
    void filteredListDrawnRightAtOnce();

private:
    std::unique_ptr<ZEBMoments> makeScreen();
    ZEBViewWidget* makeList(ZEBMoments* owner, const Page& page, bool fromNotification = false);
    void addLocal(const QDate& day, const QString& time, int type, const QString& name, const QString& fileSuffix,
                  const QString& serial = "CAM-A", const QString& user = kPhone);
    void scrollToRow(ZEBViewWidget* list, int row);
    void clearTable();

    std::unique_ptr<LocalRestServer> m_service;
    QString m_files;
};

void TestMomentsDayList::initTestCase()
{
    qputenv("TZ", "Asia/Ho_Chi_Minh");
    tzset();
    m_service = std::make_unique<LocalRestServer>(std::make_unique<httplib::Server>());
    QVERIFY(m_service->valid());
    qputenv("EKLV_BASE_URL", m_service->url(QStringLiteral("http"), QStringLiteral("/")).toUtf8());
    ZEBConfig::instance()->setCurrentPlaceId(QStringLiteral("P-1"));
    ZEBSettingsStore::instance()->setString(QStringLiteral("PHONE"), kPhone);
    DbManager::setPreferredFolderForTests(QDir::currentPath());
    QVERIFY(DbManager::instance()->database().isOpen());
    m_files = QDir::currentPath() + QStringLiteral("/moments");
    QVERIFY(QDir().mkpath(m_files));
    MomentsThread::setTickMs(1);
    // Timers are driven by the tests themselves.
    ZEBViewWidget::setIntervalsForTests(3600000, 3600000);
    m_service->script(kCameraListPath,
                      jsonReply({{"result", true},
                                 {"data", QJsonArray{QJsonObject{{"serial", "CAM-A"}, {"name", "Gate"}},
                                                     QJsonObject{{"serial", "CAM-B"}, {"name", "Yard"}}}}}));
    m_service->script(kCalendarPath, jsonReply({{"result", false}, {"data", QJsonArray{}}}));
}

void TestMomentsDayList::init()
{
    clearTable();
    ZEBMotionList::getInstance()->setNotification(ZEBResAttachPayload());
}

void TestMomentsDayList::cleanup()
{
    clearTable();
}

void TestMomentsDayList::cleanupTestCase()
{
    m_service.reset();
}

void TestMomentsDayList::clearTable()
{
    QSqlQuery query(DbManager::instance()->database());
    QVERIFY(query.exec(QStringLiteral("DELETE FROM tbl_user_moment")));
}

std::unique_ptr<ZEBMoments> TestMomentsDayList::makeScreen()
{
    auto screen = std::make_unique<ZEBMoments>();
    screen->resize(1000, 1000);
    screen->show();
    screen->loadCameras();
    [&] { QTRY_COMPARE(screen->cameras().size(), 2); }();
    return screen;
}

ZEBViewWidget* TestMomentsDayList::makeList(ZEBMoments* owner, const Page& page, bool fromNotification)
{
    auto* list = new ZEBViewWidget(page.list(), fromNotification, owner);
    list->setGeometry(0, 0, 1000, 1000);
    list->show();
    list->raise();
    return list;
}

void TestMomentsDayList::addLocal(const QDate& day, const QString& time, int type, const QString& name,
                                  const QString& fileSuffix, const QString& serial, const QString& user)
{
    const qint64 createMs = at(day, time) * 1000;
    if (!fileSuffix.isNull()) {
        QFile file(m_files + QLatin1Char('/') + name + fileSuffix);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ZEBDBMUserMoment row = ZEBDBMUserMoment::create(user, type, serial, serial.toLower(), m_files, name,
                                                    QStringLiteral("thumb"), createMs, 3, createMs, createMs + 1000,
                                                    createMs, day.toString(QStringLiteral("yyyyMMdd")), QString());
    const DbStatement insert = row.insertStatement();
    QVERIFY(!insert.isEmpty());
    QVERIFY(!DbManager::instance()->exec(insert).isValid());
}

void TestMomentsDayList::scrollToRow(ZEBViewWidget* list, int row)
{
    list->listWidget()->scrollToItem(list->listWidget()->item(row), QAbstractItemView::PositionAtTop);
    // The cards of the rows reached are made on the next turn.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void TestMomentsDayList::dayRowsStatementBindsValues()
{
    const DbStatement none = ZEBMomentDayRows::statement(QDate(2026, 5, 2), {}, kPhone, 0);
    QVERIFY(none.isEmpty());

    const QString hostile = QStringLiteral("X' OR '1'='1");
    const DbStatement both = ZEBMomentDayRows::statement(QDate(2026, 5, 2), {"CAM-A", hostile}, kPhone, 2);
    QVERIFY(!both.text.contains(hostile));
    QVERIFY(!both.text.contains(kPhone));
    QCOMPARE(both.values.value(":day").toString(), QStringLiteral("20260502"));
    QCOMPARE(both.values.value(":serials").toString(),
             QString::fromUtf8(QJsonDocument(QJsonArray{"CAM-A", hostile}).toJson(QJsonDocument::Compact)));
    QCOMPARE(both.values.value(":type").toInt(), 2);
    QVERIFY(!ZEBMomentDayRows::statement(QDate(2026, 5, 2), {"CAM-A"}, kPhone, 0).values.contains(":type"));

    QCOMPARE(ZEBMomentDayRows::typeFilter(true, false), 1);
    QCOMPARE(ZEBMomentDayRows::typeFilter(false, true), 2);
    QCOMPARE(ZEBMomentDayRows::typeFilter(true, true), 0);
    QCOMPARE(ZEBMomentDayRows::typeFilter(false, false), 0);

    // A serial written to break out of its value reads nothing.
    addLocal(QDate(2026, 5, 2), "10:00:00", 1, "cap", ".jpg");
    QCOMPARE(ZEBMomentDayRows::read(QDate(2026, 5, 2), {hostile}, kPhone, 0).size(), 0);
    QCOMPARE(ZEBMomentDayRows::read(QDate(2026, 5, 2), {"CAM-B", "CAM-A"}, kPhone, 0).size(), 1);
    QCOMPARE(ZEBMomentDayRows::read(QDate(2026, 5, 2), {"CAM-A"}, kPhone, 2).size(), 0);
}

// A place with many cameras: the user's own rows of one of them are still found, on the day and in the
// calendar's days, however long the list (SQLite's expression depth limit stood at about a thousand).
void TestMomentsDayList::manyCamerasStillFound_data()
{
    QTest::addColumn<int>("cameras");
    QTest::newRow("one") << 1;
    QTest::newRow("a thousand") << 1000;
    QTest::newRow("fifty thousand") << 50000;
}

void TestMomentsDayList::manyCamerasStillFound()
{
    QFETCH(int, cameras);
    addLocal(QDate(2026, 5, 3), "10:00:00", 1, "many", ".jpg");
    QStringList serials;
    for (int i = 1; i < cameras; ++i)
        serials << QStringLiteral("CAM-%1").arg(i, 6, 10, QLatin1Char('0'));
    // The one with rows last, where a cut-off list would lose it.
    serials << QStringLiteral("CAM-A");
    QCOMPARE(ZEBMomentDayRows::read(QDate(2026, 5, 3), serials, kPhone, 0).size(), 1);
    QVERIFY(ZEBMomentLocalRows::days(serials).contains(QDate(2026, 5, 3)));
    serials.removeLast();
    QCOMPARE(ZEBMomentDayRows::read(QDate(2026, 5, 3), serials, kPhone, 0).size(), 0);
}

void TestMomentsDayList::placeholdersFirstThenCardsWhenReached()
{
    auto screen = makeScreen();
    const QDate day = screen->selectedDay();
    const Page page = eventsBack(day, "12:00:00", 10);
    ZEBViewWidget* list = makeList(screen.get(), page);
    QVERIFY(screen->hasMomentView());

    // The spinner shows first; rows come on the ticker's pace.
    QCOMPARE(list->rowCount(), 0);
    QVERIFY(list->listWidget()->isHidden());
    QVERIFY(list->findChild<QLabel*>("momentsLoading"));
    QTRY_VERIFY(list->isFirstBatchDone());
    QVERIFY(list->listWidget()->isVisible());
    QCOMPARE(list->rowCount(), 10);
    QCOMPARE(list->entries().first().time, at(day, "12:00:00"));
    QCOMPARE(list->entries().last().time, at(day, "11:51:00"));

    // The first three rows get cards and thumbnails; the rest stay placeholders.
    for (int row = 0; row < 10; ++row) {
        QCOMPARE(list->cardAt(row) != nullptr, row < 3);
        QWidget* shown = list->listWidget()->itemWidget(list->listWidget()->item(row));
        QCOMPARE(shown->objectName() == QStringLiteral("momentPlaceholder"), row >= 3);
    }
    QCOMPARE(list->loadedRows(), QList<int>({0, 1, 2}));
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(list->cardAt(row)->index(), row);
        QVERIFY(list->cardAt(row)->playerView()->hasThumbnail());
    }

    // Reaching row 6 going down makes its card and the next one's, not those passed over.
    scrollToRow(list, 6);
    QTRY_VERIFY(list->cardAt(6));
    QVERIFY(list->cardAt(7));
    QVERIFY(!list->cardAt(5));
    QVERIFY(!list->cardAt(4));
    QCOMPARE(list->loadedRows(), QList<int>({0, 1, 2}));
    // Once the scroll rests, the rows in view get their thumbnails.
    QVERIFY(QMetaObject::invokeMethod(list, "checkValue"));
    QCOMPARE(list->loadedRows(), QList<int>({0, 1, 2, 6, 7}));
    QVERIFY(list->cardAt(7)->playerView()->hasThumbnail());

    // A jump: the row at the top is judged for autoplay, so its card is made at once; the row below
    // still waits for its card, and gets it before its thumbnail when the scroll rests.
    list->listWidget()->scrollToItem(list->listWidget()->item(8), QAbstractItemView::PositionAtTop);
    QVERIFY(list->cardAt(8));
    QCOMPARE(list->candidateRow(), 8);
    QVERIFY(!list->cardAt(9));
    QVERIFY(QMetaObject::invokeMethod(list, "checkValue"));
    QVERIFY(list->cardAt(9));
    QVERIFY(list->cardAt(9)->playerView()->hasThumbnail());
    QCOMPARE(list->loadedRows(), QList<int>({0, 1, 2, 6, 7, 8, 9}));

    // Going up, the row above is the neighbour.
    scrollToRow(list, 4);
    QTRY_VERIFY(list->cardAt(4));
    QVERIFY(list->cardAt(3));
    QVERIFY(!list->cardAt(5));
    delete list;
    QVERIFY(!screen->findChild<ZEBViewWidget*>());
}

void TestMomentsDayList::thumbnailsKeptNearTheView()
{
    auto screen = makeScreen();
    const Page page = eventsBack(screen->selectedDay(), "20:00:00", 40);
    ZEBViewWidget* list = makeList(screen.get(), page);
    QTRY_VERIFY(list->isFirstBatchDone());

    QList<int> expected = {0, 1, 2};
    for (int row = 1; row <= 19; ++row) {
        scrollToRow(list, row);
        QVERIFY(QMetaObject::invokeMethod(list, "checkValue"));
        if (!expected.contains(row + 1))
            expected << row + 1;
        QCOMPARE(list->loadedRows(), expected);
    }
    // 21 kept: the next scroll trims them in one pass to those at most 10 rows from the view.
    scrollToRow(list, 20);
    QCOMPARE(list->loadedRows(), QList<int>({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    for (int row = 0; row < 10; ++row)
        QVERIFY(!list->cardAt(row)->playerView()->hasThumbnail());
    QVERIFY(QMetaObject::invokeMethod(list, "checkValue"));
    for (int row = 21; row <= 29; ++row) {
        scrollToRow(list, row);
        QVERIFY(QMetaObject::invokeMethod(list, "checkValue"));
    }
    QCOMPARE(list->loadedRows().size(), 21);
    // A jump far away keeps only the three within reach of the new top.
    scrollToRow(list, 38);
    QCOMPARE(list->loadedRows(), QList<int>({28, 29, 30}));
    QVERIFY(QMetaObject::invokeMethod(list, "checkValue"));
    QCOMPARE(list->loadedRows(), QList<int>({28, 29, 30, 38, 39}));
    // The flags and the players agree.
    for (int row = 0; row < list->rowCount(); ++row) {
        ZEBMomentsViewItem* card = list->cardAt(row);
        QCOMPARE(card && card->playerView()->hasThumbnail(), list->loadedRows().contains(row));
    }
    QVERIFY(!list->cardAt(1)->playerView()->hasThumbnail());
    delete list;
}

void TestMomentsDayList::olderPageAskedOnce()
{
    auto screen = makeScreen();
    const QDate day = screen->selectedDay();
    const Page first = eventsBack(day, "12:00:00", 5);
    ZEBViewWidget* list = makeList(screen.get(), first);
    QSignalSpy more(list, &ZEBViewWidget::loadMore);
    QTRY_VERIFY(list->isFirstBatchDone());
    QScrollBar* bar = list->listWidget()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);

    bar->setValue(int(bar->maximum() * 0.5));
    QCOMPARE(more.size(), 0);
    bar->setValue(bar->maximum());
    QCOMPARE(more.size(), 1);
    QVERIFY(list->isLoadingOlder());
    QVERIFY(list->hasLoadingRow());
    QCOMPARE(list->listWidget()->count(), 6);
    // Further scrolling while the page is pending asks nothing more.
    bar->setValue(bar->maximum() - 40);
    bar->setValue(bar->maximum());
    QCOMPARE(more.size(), 1);

    const Page older = eventsBack(day, "11:00:00", 3);
    emit screen->sn_addMoreMotionsV2(older.list(), false);
    QVERIFY(!list->hasLoadingRow());
    QTRY_COMPARE(list->rowCount(), 8);
    QTRY_VERIFY(!list->isLoadingOlder());
    QCOMPARE(list->listWidget()->count(), 8);
    QCOMPARE(times(list->entries()).mid(4), QStringList({"S11:56:00", "S11:00:00", "S10:59:00", "S10:58:00"}));

    bar->setValue(bar->maximum());
    QCOMPARE(more.size(), 2);
    // A page that could not be had: the loading row goes and the next scroll there asks again.
    emit screen->sn_morePageFailed(false);
    QVERIFY(!list->hasLoadingRow());
    QVERIFY(!list->isLoadingOlder());
    QCOMPARE(list->listWidget()->count(), 8);
    bar->setValue(0);
    bar->setValue(bar->maximum());
    QCOMPARE(more.size(), 3);
    // The last page says the day is done: no more asking.
    emit screen->sn_addMoreMotionsV2({}, true);
    QVERIFY(!list->hasLoadingRow());
    bar->setValue(0);
    bar->setValue(bar->maximum());
    QCOMPARE(more.size(), 3);
    delete list;
}

void TestMomentsDayList::newerPageAskedOnceAndInsertedAbove()
{
    auto screen = makeScreen();
    const QDate day(2026, 3, 14);
    ZEBResNotification notification(QJsonObject{
        {"notification_type", 101001},
        {"attach_field", QJsonObject{{"camera_serial", "CAM-A"}, {"motion_time", double(at(day, "12:00:00"))}}}});
    screen->openFromNotification(notification);
    QCOMPARE(screen->selectedDay(), day);
    const Page first = eventsBack(day, "12:00:00", 5);
    ZEBViewWidget* list = makeList(screen.get(), first, true);
    QSignalSpy newer(list, &ZEBViewWidget::loadNoti);
    QSignalSpy older(list, &ZEBViewWidget::loadMore);
    QTRY_VERIFY(list->isFirstBatchDone());
    QCOMPARE(list->targetRow(), 0);
    QScrollBar* bar = list->listWidget()->verticalScrollBar();
    QCOMPARE(bar->value(), 0);

    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &event);
    };
    wheel(-120); // downward: not newer
    bar->setValue(0);
    QCOMPARE(newer.size(), 0);
    wheel(120);
    QCOMPARE(newer.size(), 1);
    QVERIFY(list->isLoadingNewer());
    wheel(120);
    QCOMPARE(newer.size(), 1);

    const QList<ZEBMomentsViewItem*> cards = {list->cardAt(0), list->cardAt(1), list->cardAt(2)};
    const Page page = eventsBack(day, "12:04:00", 2);
    emit screen->sn_addMoreNotiV2(page.list(), false);
    QTRY_COMPARE(list->rowCount(), 7);
    QTRY_VERIFY(!list->isLoadingNewer());
    QCOMPARE(times(list->entries()).mid(0, 3), QStringList({"S12:04:00", "S12:03:00", "S12:00:00"}));
    // Rows above moved everything down by two: cards, their indexes and the loaded thumbnails.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(list->cardAt(i + 2), cards.at(i));
        QCOMPARE(cards.at(i)->index(), i + 2);
    }
    QCOMPARE(list->loadedRows(), QList<int>({2, 3, 4}));
    QCOMPARE(list->targetRow(), 2);
    QCOMPARE(list->listWidget()->visualItemRect(list->listWidget()->item(2)).top(), 0);
    QCOMPARE(older.size(), 0);

    // Back at the top the next wheel asks again; a full page ends the direction.
    bar->setValue(0);
    wheel(120);
    QCOMPARE(newer.size(), 2);
    emit screen->sn_addMoreNotiV2({}, true);
    bar->setValue(0);
    wheel(120);
    QCOMPARE(newer.size(), 2);
    delete list;

    // Outside the notification mode wheeling at the top asks nothing.
    const Page plain = eventsBack(day, "12:00:00", 3);
    list = makeList(screen.get(), plain, false);
    QSignalSpy plainNewer(list, &ZEBViewWidget::loadNoti);
    QTRY_VERIFY(list->isFirstBatchDone());
    bar = list->listWidget()->verticalScrollBar();
    wheel(120);
    QCOMPARE(plainNewer.size(), 0);
    delete list;
}

void TestMomentsDayList::pageWithoutLoadingRowKeepsEveryRow()
{
    auto screen = makeScreen();
    const QDate day = screen->selectedDay();
    const Page first = eventsBack(day, "12:00:00", 4);
    ZEBViewWidget* list = makeList(screen.get(), first);
    QTRY_VERIFY(list->isFirstBatchDone());
    QVERIFY(!list->hasLoadingRow());

    // A page the list did not show a loading row for takes no row away.
    const Page older = eventsBack(day, "10:00:00", 2);
    emit screen->sn_addMoreMotionsV2(older.list(), false);
    QTRY_COMPARE(list->rowCount(), 6);
    QCOMPARE(list->listWidget()->count(), 6);
    QCOMPARE(times(list->entries()),
             QStringList({"S12:00:00", "S11:59:00", "S11:58:00", "S11:57:00", "S10:00:00", "S09:59:00"}));
    delete list;
}

void TestMomentsDayList::localRowsPlacedInTimeOrder_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("withPage");
    QTest::addColumn<QStringList>("firstBatch");
    QTest::addColumn<QStringList>("afterLastPage");

    QTest::newRow("every kind") << QString() << true
                                << QStringList({"L11:00:00", "S10:00:00", "L09:30:00", "S09:00:00", "L08:30:00",
                                                "S08:00:00"})
                                << QStringList({"L11:00:00", "S10:00:00", "L09:30:00", "S09:00:00", "L08:30:00",
                                                "S08:00:00", "S07:30:00", "L07:00:00"});
    QTest::newRow("service events only") << "auto" << true
                                         << QStringList({"S10:00:00", "S09:00:00", "S08:00:00"})
                                         << QStringList({"S10:00:00", "S09:00:00", "S08:00:00", "S07:30:00"});
    QTest::newRow("captures only") << "image" << true
                                   << QStringList({"L11:00:00", "S10:00:00", "S09:00:00", "S08:00:00"})
                                   << QStringList({"L11:00:00", "S10:00:00", "S09:00:00", "S08:00:00", "S07:30:00",
                                                   "L07:00:00"});
    QTest::newRow("local only") << "manual" << false
                                << QStringList({"L11:00:00", "L09:30:00", "L08:30:00", "L07:00:00"}) << QStringList();
}

void TestMomentsDayList::localRowsPlacedInTimeOrder()
{
    QFETCH(QString, box);
    QFETCH(bool, withPage);
    QFETCH(QStringList, firstBatch);
    QFETCH(QStringList, afterLastPage);

    auto screen = makeScreen();
    const QDate day = screen->selectedDay();
    addLocal(day, "11:00:00", 1, "cap-1100.jpg", "");
    addLocal(day, "09:30:00", 2, "rec-0930", ".h264");
    addLocal(day, "08:30:00", 2, "rec-0830", ".mp4");
    addLocal(day, "07:00:00", 1, "cap-0700.jpg", "");
    // Never shown: a file gone, another camera of another place, another user, another day.
    addLocal(day, "09:15:00", 1, "cap-gone.jpg", QString());
    addLocal(day, "09:20:00", 1, "cap-other.jpg", "", "CAM-Z");
    addLocal(day, "09:25:00", 1, "cap-user.jpg", "", "CAM-A", "0999999999");
    addLocal(day.addDays(-1), "09:35:00", 1, "cap-yesterday.jpg", "");

    if (box == "auto")
        QTest::mouseClick(screen->filterWidget()->autoBox(), Qt::LeftButton);
    else if (box == "manual")
        QTest::mouseClick(screen->filterWidget()->manualBox(), Qt::LeftButton);
    else if (box == "image")
        QTest::mouseClick(screen->filterWidget()->imageBox(), Qt::LeftButton);

    Page first;
    if (withPage) {
        first.add("CAM-A", at(day, "08:00:00"));
        first.add("CAM-B", at(day, "10:00:00"));
        first.add("CAM-A", at(day, "09:00:00"));
    }
    ZEBViewWidget* list = makeList(screen.get(), first);
    QSignalSpy more(list, &ZEBViewWidget::loadMore);
    QTRY_VERIFY(list->isFirstBatchDone());
    QCOMPARE(times(list->entries()), firstBatch);
    QCOMPARE(list->rowCount(), firstBatch.size());
    for (const ZEBMomentEntry& entry : list->entries()) {
        if (entry.isLocal())
            QCOMPARE(entry.kind, entry.local.type() == 1 ? int(ZEBMomentEntry::Capture) : int(ZEBMomentEntry::Recording));
    }

    QScrollBar* bar = list->listWidget()->verticalScrollBar();
    bar->setValue(bar->maximum());
    if (!withPage) {
        // No service page: no further page is ever asked for.
        QCOMPARE(more.size(), 0);
        delete list;
        return;
    }
    QCOMPARE(more.size(), 1);
    Page last;
    last.add("CAM-A", at(day, "07:30:00"));
    emit screen->sn_addMoreMotionsV2(last.list(), true);
    QTRY_COMPARE(list->rowCount(), afterLastPage.size());
    QCOMPARE(times(list->entries()), afterLastPage);
    delete list;
}

void TestMomentsDayList::dayWithNothingLeftShowsEmptyPage_data()
{
    QTest::addColumn<bool>("withRows");
    QTest::newRow("kept rows all gone") << true;
    QTest::newRow("nothing at all") << false;
}

void TestMomentsDayList::dayWithNothingLeftShowsEmptyPage()
{
    QFETCH(bool, withRows);
    auto screen = makeScreen();
    const QDate day = screen->selectedDay();
    if (withRows) {
        addLocal(day, "09:00:00", 1, "gone-1.jpg", QString());
        addLocal(day, "08:00:00", 2, "gone-2", QString());
    }
    ZEBViewWidget* list = makeList(screen.get(), Page());
    QSignalSpy more(list, &ZEBViewWidget::loadMore);
    QTRY_VERIFY(list->isFirstBatchDone());
    QVERIFY(list->isShowingEmpty());
    QCOMPARE(list->rowCount(), 0);
    auto* empty = list->findChild<ZEBViewEmptyWidget*>();
    QVERIFY(empty);
    QVERIFY(empty->isVisible());
    QTRY_COMPARE(empty->width(), list->width());
    QVERIFY(list->listWidget()->isHidden());
    QTRY_VERIFY(!list->findChild<QLabel*>("momentsLoading"));
    QCOMPARE(more.size(), 0);
    delete list;
}

void TestMomentsDayList::notificationEventScrolledTo_data()
{
    QTest::addColumn<QString>("eventTime");
    QTest::addColumn<int>("target");

    // Rows, newest first: A 12:10:00, B 12:05:00, A 12:04:40, A 12:04:00, B 12:03:00, A 11:59:00.
    QTest::newRow("first row of the camera within the delay") << "12:05:00" << 2;
    QTest::newRow("within 25 s before") << "12:03:40" << 3;
    QTest::newRow("none qualifies") << "11:30:00" << -1;
}

void TestMomentsDayList::notificationEventScrolledTo()
{
    QFETCH(QString, eventTime);
    QFETCH(int, target);

    auto screen = makeScreen();
    const QDate day(2026, 3, 14);
    screen->openFromNotification(ZEBResNotification(QJsonObject{
        {"notification_type", 101001},
        {"attach_field", QJsonObject{{"camera_serial", "CAM-A"}, {"motion_time", double(at(day, eventTime))}}}}));
    Page page;
    page.add("CAM-A", at(day, "11:59:00"));
    page.add("CAM-B", at(day, "12:05:00"));
    page.add("CAM-A", at(day, "12:04:00"));
    page.add("CAM-A", at(day, "12:10:00"));
    page.add("CAM-B", at(day, "12:03:00"));
    page.add("CAM-A", at(day, "12:04:40"));
    ZEBViewWidget* list = makeList(screen.get(), page, true);
    QTRY_VERIFY(list->isFirstBatchDone());
    QCOMPARE(list->targetRow(), target);
    const int start = qMax(target, 0);
    QCOMPARE(list->listWidget()->visualItemRect(list->listWidget()->item(start)).top(), 0);
    for (int row = 0; row < list->rowCount(); ++row)
        QCOMPARE(list->cardAt(row) != nullptr, row >= start && row < start + 3);
    delete list;
}

void TestMomentsDayList::notificationNearMidnightKeepsRestOfDay()
{
    auto screen = makeScreen();
    const QDate day(2026, 3, 14);
    screen->openFromNotification(ZEBResNotification(QJsonObject{
        {"notification_type", 101001},
        {"attach_field", QJsonObject{{"camera_serial", "CAM-A"}, {"motion_time", double(at(day, "23:58:00"))}}}}));
    addLocal(day, "23:59:00", 1, "cap-2359.jpg", "");
    addLocal(day, "23:50:00", 1, "cap-2350.jpg", "");
    Page page;
    page.add("CAM-A", at(day, "23:57:50"));
    page.add("CAM-A", at(day, "23:58:30"));
    ZEBViewWidget* list = makeList(screen.get(), page, true);
    QTRY_VERIFY(list->isFirstBatchDone());
    // The event's reach passes midnight: the rest of the selected day is covered, not its first minutes.
    QCOMPARE(times(list->entries()), QStringList({"L23:59:00", "S23:58:30", "S23:57:50"}));
    QCOMPARE(list->targetRow(), 2);
    delete list;
}

void TestMomentsDayList::autoplayAfterThreeTicks()
{
    auto screen = makeScreen();
    const Page page = eventsBack(screen->selectedDay(), "12:00:00", 4);
    ZEBViewWidget* list = makeList(screen.get(), page);
    QTRY_VERIFY(list->isFirstBatchDone());
    QCOMPARE(list->candidateRow(), 0);
    ZEBMomentsViewItem* card = list->cardAt(0);
    QSignalSpy played(card, &ZEBMomentsViewItem::sn_index_play);

    QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QCOMPARE(played.size(), 0);
    QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QCOMPARE(played.size(), 1);
    QCOMPARE(played.first().first().toInt(), 0);
    QCOMPARE(list->playingRow(), 0);
    QCOMPARE(list->candidateRow(), -1);
    // Played once: further ticks do nothing.
    QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QCOMPARE(played.size(), 1);
    delete list;
}

void TestMomentsDayList::autoplaySkipsCapturesAndPausesLeavingCard()
{
    auto screen = makeScreen();
    const QDate day = screen->selectedDay();
    addLocal(day, "12:30:00", 1, "cap-top.jpg", "");
    const Page page = eventsBack(day, "12:00:00", 4);
    ZEBViewWidget* list = makeList(screen.get(), page);
    QTRY_VERIFY(list->isFirstBatchDone());
    QCOMPARE(list->cardAt(0)->kind(), int(ZEBMomentEntry::Capture));
    // A capture at the top is never a candidate.
    QCOMPARE(list->candidateRow(), -1);
    QSignalSpy capturePlayed(list->cardAt(0), &ZEBMomentsViewItem::sn_index_play);
    for (int i = 0; i < 4; ++i)
        QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QCOMPARE(capturePlayed.size(), 0);

    // Row 1 resting at the top plays on the third tick.
    scrollToRow(list, 1);
    QCOMPARE(list->candidateRow(), 1);
    ZEBMomentsViewItem* second = list->cardAt(1);
    QSignalSpy played(second, &ZEBMomentsViewItem::sn_index_play);
    for (int i = 0; i < 3; ++i)
        QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QCOMPARE(played.size(), 1);
    QCOMPARE(list->playingRow(), 1);
    // The card plays once its player says so.
    QMetaObject::invokeMethod(second, "s_isPlay", Q_ARG(bool, true));
    QVERIFY(second->isPlaying());

    // Scrolled up beyond the view's top, the playing card's play action runs again (its pause); the
    // row now at the top becomes the candidate.
    scrollToRow(list, 2);
    QCOMPARE(played.size(), 2);
    QCOMPARE(list->candidateRow(), 2);
    delete list;
}

void TestMomentsDayList::emptyPageWidget()
{
    ZEBViewEmptyWidget empty;
    QVERIFY(!empty.picture()->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(empty.picture()->size(), QSize(184, 160));
    // The translation's two characters \n become a line break.
    QVERIFY(empty.text()->text().contains(QLatin1Char('\n')));
    QVERIFY(!empty.text()->text().contains(QStringLiteral("\\n")));
    QVERIFY(empty.text()->text().startsWith(QStringLiteral("Khoảnh khắc")));
}

void TestMomentsDayList::newerRowsLeavePendingOlderPage()
{
    auto screen = makeScreen();
    const QDate day(2026, 3, 14);
    screen->openFromNotification(ZEBResNotification(QJsonObject{
        {"notification_type", 101001},
        {"attach_field", QJsonObject{{"camera_serial", "CAM-A"}, {"motion_time", double(at(day, "12:00:00"))}}}}));
    // Past the event's reach (12:05): waits for the newer page. Older than the first page: waits for
    // the older one.
    addLocal(day, "12:05:30", 1, "cap-1205.jpg", "");
    addLocal(day, "11:30:00", 2, "rec-1130", ".mp4");
    // Within the event's reach and newer than the first page's oldest: shows at once.
    addLocal(day, "12:01:00", 2, "rec-1201", ".mp4");
    const Page first = eventsBack(day, "12:00:00", 3);
    ZEBViewWidget* list = makeList(screen.get(), first, true);
    QSignalSpy older(list, &ZEBViewWidget::loadMore);
    QTRY_VERIFY(list->isFirstBatchDone());
    QCOMPARE(times(list->entries()), QStringList({"L12:01:00", "S12:00:00", "S11:59:00", "S11:58:00"}));
    QCOMPARE(list->targetRow(), 1);
    QScrollBar* bar = list->listWidget()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCOMPARE(older.size(), 1);
    bar->setValue(0);
    QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &up);
    QVERIFY(list->isLoadingNewer());

    // The newer page lands first: its rows go on top, the older request and its loading row stay.
    const Page newer = eventsBack(day, "12:03:00", 2);
    emit screen->sn_addMoreNotiV2(newer.list(), true);
    QTRY_VERIFY(!list->isLoadingNewer());
    QCOMPARE(list->rowCount(), 7);
    QVERIFY(list->isLoadingOlder());
    QVERIFY(list->hasLoadingRow());
    QCOMPARE(list->listWidget()->count(), 8);

    const Page olderPage = eventsBack(day, "11:00:00", 2);
    emit screen->sn_addMoreMotionsV2(olderPage.list(), true);
    QTRY_VERIFY(!list->isLoadingOlder());
    QCOMPARE(times(list->entries()), QStringList({"L12:05:30", "S12:03:00", "S12:02:00", "L12:01:00", "S12:00:00",
                                                  "S11:59:00", "S11:58:00", "L11:30:00", "S11:00:00", "S10:59:00"}));
    QCOMPARE(list->listWidget()->count(), 10);
    for (int row = 0; row < 10; ++row) {
        if (ZEBMomentsViewItem* card = list->cardAt(row))
            QCOMPARE(card->index(), row);
    }
    delete list;
}

void TestMomentsDayList::deletedWhileRowsAreMade()
{
    MomentsThread::setTickMs(5);
    auto screen = makeScreen();
    const Page page = eventsBack(screen->selectedDay(), "22:00:00", 300, 30);
    ZEBViewWidget* list = makeList(screen.get(), page);
    QTRY_VERIFY(list->rowCount() > 2);
    QVERIFY(!list->isFirstBatchDone());
    QPointer<MomentsThread> ticker = list->findChild<MomentsThread*>();
    QVERIFY(ticker);
    QVERIFY(ticker->isRunning());
    // The ticker is stopped and waited for with the list; what it had sent is dropped.
    delete list;
    QVERIFY(!ticker);
    QCoreApplication::processEvents();
    QVERIFY(!screen->findChild<ZEBViewWidget*>());
    MomentsThread::setTickMs(1);
}

void TestMomentsDayList::singleEventGetsSpacerUntilNextPage()
{
    auto screen = makeScreen();
    Page page;
    page.add("CAM-B", at(screen->selectedDay(), "09:00:00"));
    ZEBViewWidget* list = makeList(screen.get(), page);
    QSignalSpy more(list, &ZEBViewWidget::loadMore);
    QTRY_VERIFY(list->isFirstBatchDone());
    QCOMPARE(list->rowCount(), 1);
    // The spacer below the only card lets the list scroll.
    QCOMPARE(list->listWidget()->count(), 2);
    QCOMPARE(list->listWidget()->item(1)->sizeHint(), QSize(342, 700));
    QScrollBar* bar = list->listWidget()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QCOMPARE(more.size(), 1);
    // Asking for the next page takes the spacer away; the loading row takes its place.
    QCOMPARE(list->listWidget()->count(), 2);
    QVERIFY(list->hasLoadingRow());
    QCOMPARE(list->listWidget()->item(1)->sizeHint().height(), 30);
    emit screen->sn_addMoreMotionsV2({}, true);
    QCOMPARE(list->listWidget()->count(), 1);
    delete list;
}

// A list off screen (its page left, or cleared and waiting for its deletion) starts nothing: a moment
// that starts ends the live recording. Shown again, it counts its three ticks from there.
void TestMomentsDayList::hiddenListDoesNotAutoplay()
{
    auto screen = makeScreen();
    const Page page = eventsBack(screen->selectedDay(), "12:00:00", 4);
    ZEBViewWidget* list = makeList(screen.get(), page);
    QTRY_VERIFY(list->isFirstBatchDone());
    QCOMPARE(list->candidateRow(), 0);
    QSignalSpy played(list->cardAt(0), &ZEBMomentsViewItem::sn_index_play);

    list->hide();
    for (int i = 0; i < 4; ++i)
        QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QCOMPARE(played.size(), 0);
    QCOMPARE(list->playingRow(), -1);

    list->show();
    QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QCOMPARE(played.size(), 0);
    QVERIFY(QMetaObject::invokeMethod(list, "updateProgressbar"));
    QCOMPARE(played.size(), 1);
    QCOMPARE(list->playingRow(), 0);
    delete list;
}

void TestMomentsDayList::timersDriveSettleAndAutoplay()
{
    ZEBViewWidget::setIntervalsForTests(20, 20);
    auto screen = makeScreen();
    const Page page = eventsBack(screen->selectedDay(), "12:00:00", 6);
    ZEBViewWidget* list = makeList(screen.get(), page);
    QTRY_VERIFY(list->isFirstBatchDone());
    // The top card starts by itself after three ticks.
    QTRY_COMPARE(list->playingRow(), 0);
    QCOMPARE(list->candidateRow(), -1);
    // A scroll that rests loads the thumbnails in view.
    scrollToRow(list, 4);
    QTRY_COMPARE(list->loadedRows(), QList<int>({0, 1, 2, 4, 5}));
    QTRY_COMPARE(list->playingRow(), 4);
    delete list;
    ZEBViewWidget::setIntervalsForTests(3600000, 3600000);
}

namespace {
// What the day list's viewport shows the first time it is painted: for each card, where it stands
// against its row and where its player is drawn.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(ZEBViewWidget* list)
        : m_list(list)
    {
        list->listWidget()->viewport()->installEventFilter(this);
    }
    bool seen = false;
    QStringList faults;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (seen || event->type() != QEvent::Paint || !m_list->isFirstBatchDone())
            return false;
        seen = true;
        QListWidget* view = m_list->listWidget();
        for (int row = 0; row < m_list->rowCount(); ++row) {
            ZEBMomentsViewItem* card = m_list->cardAt(row);
            if (!card)
                continue;
            const QRect rowRect = view->visualItemRect(view->item(row));
            if (card->geometry() != rowRect)
                faults << QStringLiteral("row %1: card at %2,%3 %4x%5, its row at %6,%7 %8x%9")
                              .arg(row).arg(card->x()).arg(card->y()).arg(card->width()).arg(card->height())
                              .arg(rowRect.x()).arg(rowRect.y()).arg(rowRect.width()).arg(rowRect.height());
            const QWidget* player = card->playerView();
            const QRect drawn(player->mapTo(view->viewport(), QPoint()), player->size());
            // The player spans the card less its side margins, inside its own row and no other.
            if (drawn.width() != rowRect.width() - 48 || !rowRect.contains(drawn))
                faults << QStringLiteral("row %1: player drawn at %2,%3 %4x%5 in a row at %6,%7 %8x%9")
                              .arg(row).arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                              .arg(rowRect.x()).arg(rowRect.y()).arg(rowRect.width()).arg(rowRect.height());
        }
        return false;
    }

private:
    ZEBViewWidget* m_list;
};
} // namespace

// A day whose top card (a recording) plays by itself; the filter panel opens, a camera and then
// "Thủ công" are ticked. Each new list is drawn right the first time it is painted: every card on its
// own row with its player inside it, not first at the placeholder's place and width until a later
// layout or a scroll.
void TestMomentsDayList::filteredListDrawnRightAtOnce()
{
    ZEBViewWidget::setIntervalsForTests(20, 20);
    const QDate day = QDate::currentDate();
    QVERIFY(!MediaFixtures::makeClip(m_files + QStringLiteral("/rec-top.mp4"), 4).isEmpty());
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(m_files + QStringLiteral("/cap.jpg"), "JPG"));
    addLocal(day, "12:30:00", 2, "rec-top", QString());
    addLocal(day, "12:00:00", 1, "cap.jpg", QString());
    addLocal(day, "11:00:00", 1, "cap.jpg", QString());

    ZEBMoments screen;
    screen.resize(1400, 1000);
    screen.show();
    screen.loadCameras();
    QTRY_VERIFY(screen.dayView() && screen.dayView()->isFirstBatchDone());
    QPointer<ZEBMomentsViewItem> playing = screen.dayView()->cardAt(0);
    QVERIFY(playing);
    QCOMPARE(playing->kind(), int(ZEBMomentEntry::Recording));
    QTRY_VERIFY(playing->isPlaying());

    screen.filterIconClicked();
    for (QWidget* box : {static_cast<QWidget*>(screen.filterWidget()->cameraRows().at(0)),
                         static_cast<QWidget*>(screen.filterWidget()->manualBox())}) {
        // Local moments only: the new list is made at once, its rows on the next turns.
        QTest::mouseClick(box, Qt::LeftButton);
        ZEBViewWidget* list = screen.dayView();
        QVERIFY(list);
        QVERIFY(!list->isFirstBatchDone());
        FirstPaint firstPaint(list);
        QTRY_VERIFY(firstPaint.seen);
        QVERIFY2(firstPaint.faults.isEmpty(), qPrintable(firstPaint.faults.join(QStringLiteral("; "))));
        QVERIFY(list->cardAt(0));
        QCOMPARE(list->cardAt(0)->kind(), int(ZEBMomentEntry::Recording));
        // The card that played before the filter belongs to a list that is gone: nothing of it shows.
        QVERIFY(!playing || !playing->isVisible());
        QTRY_VERIFY(list->cardAt(0)->isPlaying());
        playing = list->cardAt(0);
    }
    ZEBViewWidget::setIntervalsForTests(3600000, 3600000);
}

EKLV_TEST_MAIN(TestMomentsDayList)
#include "tst_momentsdaylist.moc"

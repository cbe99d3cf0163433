// The moments screen's day loading and paging against scripted service replies on 127.0.0.1.
#include "EklvTest.h"
#include "DbManager.h"
#include "LocalRestServer.h"
#include "ZEBCalendarList.h"
#include "ZEBCheckBoxCustom.h"
#include "ZEBComImage.h"
#include "ZEBConfig.h"
#include "ZEBFilterWidget.h"
#include "ZEBMomentCheckBox.h"
#include "ZEBMoments.h"
#include "ZEBViewEmptyWidget.h"
#include "ZEBViewWidget.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {
// The local service scripts its replies, counts its hits and records its requests under these
// paths.
const std::string kCameraListPath = "/api/v2/sme/des/camera/list-by-place/";
const std::string kCalendarPath = "/api/v2/des/sme/camera/moment/calendar-status/";
const std::string kListPath = "/api/v2/des/sme/camera/moment/list/";

// The time travels as whole seconds since the epoch in a JSON number, the same unit that
// entryTimes() reads back. Each record counts as both video and picture.
QJsonObject momentAt(const QString& serial, const QDateTime& at)
{
    return QJsonObject{{"serial", serial},
                       {"camera_name", serial.toLower()},
                       {"moment_type", "MotionDetect"},
                       {"start_time", double(at.toSecsSinceEpoch())},
                       {"is_video", true},
                       {"is_picture", true}};
}

// One page of the day's list: the key to send with the next request and the records, inside a
// one-element data array. delayMs holds the answer back, which lets a test choose the order in
// which answers arrive.
ScriptedReply page(const QString& nextKey, const QJsonArray& records, int delayMs = 0)
{
    return jsonReply({{"result", true},
                      {"data", QJsonArray{QJsonObject{{"next_scroll_key", nextKey}, {"moment_data", records}}}}},
                     delayMs);
}

// start_time has the form "yyyy-MM-dd hh:mm:ss", so its first ten characters are the date in the
// form that Qt::ISODate gives.
QString dayOf(const SeenRequest& request)
{
    return bodyOf(request).value("start_time").toString().left(10);
}

// With no day view on screen the list is empty, so a comparison with expected times fails instead
// of reading through null.
QList<qint64> entryTimes(const ZEBMoments& moments)
{
    QList<qint64> times;
    if (!moments.dayView())
        return times;
    for (const ZEBMomentEntry& entry : moments.dayView()->entries())
        times << entry.time;
    return times;
}
} // namespace

// All the tests use one service, whose counts and recorded requests go on from test to test. Hence
// they take hits() first and compare with that, or read seen() from its end, instead of expecting
// absolute numbers.
class TestMomentsPaging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void daySource_data();
    void daySource();
    void onlyAutoWithImagesSendsNothing();
    void twoQuickDayChangesShowSecond();
    void emptyPagesWithNewKeysAskAgainUpToLimit();
    void emptyPageThenRecords();
    void sameKeyEmptyPageEndsDay();
    void dayFilterComparesWholeDate();
    void newerPageDoesNotCancelOlder();
    void newerOlderRequestReplacesOlder();
    void serialsFollowTickingOrder();
    void notificationStartsAfterEvent();
    void failedFirstPageShowsEmptyDay();
    void failedFurtherPagesAreReported();
    void reloadAfterEarlyReset();
    void replacedCameraRowsAreForgotten();

private:
    void open(ZEBMoments& moments, const QStringList& markedDays);

    // The database folder for this run; QTemporaryDir deletes it together with the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<LocalRestServer> m_service;
};

void TestMomentsPaging::initTestCase()
{
    EklvTest::useMiddayTimeZone();
    QVERIFY(m_dir.isValid());
    DbManager::setPreferredFolderForTests(m_dir.path());
    m_service = std::make_unique<LocalRestServer>(std::make_unique<httplib::Server>());
    QVERIFY(m_service->valid());
    // Set before ZEBConfig is first used here and before any screen is built, so that the requests
    // go to the local service.
    qputenv("EKLV_BASE_URL", m_service->url(QStringLiteral("http"), QStringLiteral("/")).toUtf8());
    ZEBConfig::instance()->setCurrentPlaceId(QStringLiteral("P-1"));
    // Every test gets these two cameras. Their order, CAM-A before CAM-B, is also the order
    // expected in serial_list when no camera is ticked.
    m_service->script(kCameraListPath,
                      jsonReply({{"result", true},
                                 {"data", QJsonArray{QJsonObject{{"serial", "CAM-A"}, {"name", "Gate"}},
                                                     QJsonObject{{"serial", "CAM-B"}, {"name", "Yard"}}}}}));
}

void TestMomentsPaging::init()
{
    // Runs before each test and replaces the handler of the one before, which may refer to local
    // variables of that test. The default answer has no key and no records, so a marked day ends
    // up empty.
    m_service->respond(kListPath, [](const SeenRequest&) { return page(QString(), {}); });
}

void TestMomentsPaging::cleanupTestCase()
{
    m_service.reset();
}

// Loads the screen with these days ("yyyy-MM-dd") marked by the service.
void TestMomentsPaging::open(ZEBMoments& moments, const QStringList& markedDays)
{
    // The marks have to be scripted before loadCameras(), since they decide whether a day is asked
    // for at all.
    m_service->script(kCalendarPath,
                      jsonReply({{"result", true},
                                 {"data", QJsonArray{QJsonObject{
                                              {"moment_status", QJsonArray::fromStringList(markedDays)}}}}}));
    moments.loadCameras();
    // The end of this loading does not mean that the day's first page is in. Callers still wait
    // for dayView() or emptyDay().
    QTRY_VERIFY(!moments.isLoading());
    QCOMPARE(moments.cameras().size(), 2);
}

void TestMomentsPaging::daySource_data()
{
    // The first five columns are the arguments of ZEBMoments::daySource in order, and the row
    // names spell out what each combination stands for.
    QTest::addColumn<bool>("a");
    QTest::addColumn<bool>("m");
    QTest::addColumn<bool>("i");
    QTest::addColumn<bool>("v");
    QTest::addColumn<bool>("c");
    QTest::addColumn<int>("source");
    // The results are carried as int, a type the data table and QCOMPARE handle without anything
    // declared for the enum.
    const int request = int(ZEBMoments::DaySource::Request);
    const int local = int(ZEBMoments::DaySource::LocalOrEmpty);
    const int empty = int(ZEBMoments::DaySource::Empty);

    // No mode ticked and both ticked must behave alike, so the same six rows run for each. A
    // request is expected only for a marked day, and not when images alone are chosen.
    for (bool both : {false, true}) {
        const char* modes = both ? "A+M" : "none";
        const QByteArray p(modes);
        QTest::newRow(p + " marked, images only") << both << both << true << false << true << local;
        QTest::newRow(p + " marked, no type") << both << both << false << false << true << request;
        QTest::newRow(p + " marked, videos only") << both << both << false << true << true << request;
        QTest::newRow(p + " marked, both types") << both << both << true << true << true << request;
        QTest::newRow(p + " unmarked, no type") << both << both << false << false << false << local;
        QTest::newRow(p + " unmarked, videos") << both << both << false << true << false << local;
    }
    // With M alone the answer is local in every row, whether or not the day is marked.
    QTest::newRow("M marked, no type") << false << true << false << false << true << local;
    QTest::newRow("M marked, videos") << false << true << false << true << true << local;
    QTest::newRow("M unmarked, images") << false << true << true << false << false << local;
    // With A alone there is no local source: the day is either requested or empty. Images only
    // gives empty even on a marked day.
    QTest::newRow("A unmarked, no type") << true << false << false << false << false << empty;
    QTest::newRow("A unmarked, videos") << true << false << false << true << false << empty;
    QTest::newRow("A marked, videos") << true << false << false << true << true << request;
    QTest::newRow("A marked, both types") << true << false << true << true << true << request;
    QTest::newRow("A marked, images only") << true << false << true << false << true << empty;
    QTest::newRow("A marked, no type") << true << false << false << false << true << request;
}

void TestMomentsPaging::daySource()
{
    QFETCH(bool, a);
    QFETCH(bool, m);
    QFETCH(bool, i);
    QFETCH(bool, v);
    QFETCH(bool, c);
    QFETCH(int, source);
    // daySource is called on the class, so this table needs neither a screen nor the service.
    QCOMPARE(int(ZEBMoments::daySource(a, m, i, v, c)), source);
}

void TestMomentsPaging::onlyAutoWithImagesSendsNothing()
{
    const QDate today = QDate::currentDate();
    m_service->respond(kListPath, [today](const SeenRequest&) {
        return page(QStringLiteral("k1"), {momentAt("CAM-A", QDateTime(today, QTime(0, 0, 5)))});
    });
    ZEBMoments moments;
    open(moments, {today.toString(Qt::ISODate)});
    QTRY_VERIFY(moments.dayView());
    // Counted after the first page is shown, so that the opening request is not mixed with those
    // caused by the clicks.
    const int hits = m_service->hits(kListPath);

    QTest::mouseClick(moments.filterWidget()->autoBox(), Qt::LeftButton);
    QTRY_VERIFY(moments.dayView()); // both types clear: still asked
    QCOMPARE(m_service->hits(kListPath), hits + 1);
    // This turns the choice into A marked with images only, which the table above gives as empty.
    // No answer is needed, so the empty day is checked at once without waiting.
    QTest::mouseClick(moments.filterWidget()->imageBox(), Qt::LeftButton);
    QVERIFY(moments.emptyDay());
    QVERIFY(!moments.dayView());
    QCOMPARE(moments.activeFilterCount(), 2);
    // Leaves time for a request sent by mistake to reach the service before the count is compared.
    QTest::qWait(100);
    QCOMPARE(m_service->hits(kListPath), hits + 1);
}

void TestMomentsPaging::twoQuickDayChangesShowSecond()
{
    const QDate first = QDate::currentDate().addDays(-1);
    const QDate second = QDate::currentDate().addDays(-2);
    m_service->respond(kListPath, [first, second](const SeenRequest& request) {
        // The first day's answer comes late: it must never replace the second day.
        if (dayOf(request) == first.toString(Qt::ISODate))
            return page(QStringLiteral("k1"), {momentAt("CAM-A", QDateTime(first, QTime(10, 0)))}, 300);
        // The second day answers at once, so its records are in well before the first day's, which
        // are held for 300 ms.
        return page(QStringLiteral("k2"), {momentAt("CAM-B", QDateTime(second, QTime(11, 0)))});
    });
    ZEBMoments moments;
    open(moments, {first.toString(Qt::ISODate), second.toString(Qt::ISODate)});
    QVERIFY(moments.emptyDay()); // today has nothing
    const int hits = m_service->hits(kListPath);

    moments.calendarList()->selectDay(first);
    QVERIFY(moments.isDayLoading());
    moments.calendarList()->selectDay(second);
    // Both requests must have reached the service. Otherwise there would be no late answer to
    // ignore and the test would show nothing.
    QTRY_COMPARE(m_service->hits(kListPath), hits + 2);
    QTRY_VERIFY(moments.dayView());
    // 500 ms outlasts the 300 ms delay, so the first day's answer has had time to arrive before
    // the checks.
    QTest::qWait(500);
    QCOMPARE(moments.selectedDay(), second);
    QCOMPARE(entryTimes(moments), QList<qint64>({QDateTime(second, QTime(11, 0)).toSecsSinceEpoch()}));
    QCOMPARE(moments.shownSerials(), QStringList({"CAM-B"}));
    QCOMPARE(moments.dateText(), QStringLiteral("Ngày ") + second.toString(QStringLiteral("dd/MM/yyyy")));
}

void TestMomentsPaging::emptyPagesWithNewKeysAskAgainUpToLimit()
{
    // httplib runs the handler on its own threads while the test reads the counter, hence the
    // atomic.
    std::atomic_int n{0};
    // Every answer brings a key not seen before, k1, k2 and so on, so only the limit can stop the
    // asking.
    m_service->respond(kListPath, [&n](const SeenRequest&) { return page(QStringLiteral("k%1").arg(++n), {}); });
    const QDate today = QDate::currentDate();
    ZEBMoments moments;
    open(moments, {today.toString(Qt::ISODate)});
    QTRY_VERIFY(moments.emptyDay());
    // The day is already shown as empty; the extra wait would let a request beyond the limit show
    // up in the count.
    QTest::qWait(200);
    // The first page and the limit of asks again, each with the key just received.
    const std::vector<SeenRequest> seen = m_service->seen(kListPath);
    QCOMPARE(n.load(), 1 + ZEBMoments::kEmptyPageLimit);
    // The last answer's key is never sent. With a limit of 3 the answers would bring k1 to k4 and
    // the last request would carry k3. Positions are taken from the end, since seen() also holds
    // requests of earlier tests.
    QCOMPARE(bodyOf(seen.at(seen.size() - 1)).value("scroll_key").toString(),
             QStringLiteral("k%1").arg(ZEBMoments::kEmptyPageLimit));
    QCOMPARE(bodyOf(seen.at(seen.size() - 1 - ZEBMoments::kEmptyPageLimit)).value("scroll_key").toString(), QString());
    QVERIFY(!moments.dayView());
}

void TestMomentsPaging::emptyPageThenRecords()
{
    const QDate today = QDate::currentDate();
    const QDateTime at(today, QTime(0, 0, 7));
    m_service->respond(kListPath, [at](const SeenRequest& request) {
        // A request without a key is the first page and gets no records, only k1. The one that
        // brings k1 back gets the record.
        if (bodyOf(request).value("scroll_key").toString().isEmpty())
            return page(QStringLiteral("k1"), {});
        return page(QStringLiteral("k2"), {momentAt("CAM-A", at)});
    });
    const int hits = m_service->hits(kListPath);
    ZEBMoments moments;
    open(moments, {today.toString(Qt::ISODate)});
    QTRY_VERIFY(moments.dayView());
    // Exactly two requests: an empty page with a new key does not end the day, and a page with
    // records stops the asking.
    QCOMPARE(m_service->hits(kListPath), hits + 2);
    QCOMPARE(bodyOf(m_service->seen(kListPath).back()).value("scroll_key").toString(), QStringLiteral("k1"));
    QCOMPARE(entryTimes(moments), QList<qint64>({at.toSecsSinceEpoch()}));
}

void TestMomentsPaging::sameKeyEmptyPageEndsDay()
{
    // Uses the default answer from init(): no records and an empty key, the same key that the
    // first request carried. With no new key there is nothing further to ask for, so one request
    // is all.
    const int hits = m_service->hits(kListPath);
    ZEBMoments moments;
    open(moments, {QDate::currentDate().toString(Qt::ISODate)});
    QTRY_VERIFY(moments.emptyDay());
    QTest::qWait(100);
    QCOMPARE(m_service->hits(kListPath), hits + 1);
}

void TestMomentsPaging::dayFilterComparesWholeDate()
{
    // A 15th with the 15th of the month and of the year before on the same page.
    QDate day(QDate::currentDate().year(), QDate::currentDate().month(), 15);
    // Before the 15th, this month's 15th is still to come and the calendar does not select later
    // days. On March 10 the day becomes February 15, and the other two records fall on January 15
    // and on February 15 a year earlier.
    if (day > QDate::currentDate())
        day = day.addMonths(-1);
    const QDateTime kept(day, QTime(9, 0));
    m_service->respond(kListPath, [day, kept](const SeenRequest&) {
        // All three records share the day number and the last one shares the month too, so only a
        // comparison of the whole date leaves just the first.
        return page(QString(), {momentAt("CAM-A", kept), momentAt("CAM-A", QDateTime(day.addMonths(-1), QTime(8, 0))),
                                momentAt("CAM-B", QDateTime(day.addYears(-1), QTime(7, 0)))});
    });
    ZEBMoments moments;
    open(moments, {day.toString(Qt::ISODate)});
    // The screen opens on today, so the marked day has to be selected.
    moments.calendarList()->selectDay(day);
    QTRY_VERIFY(moments.dayView());
    QCOMPARE(entryTimes(moments), QList<qint64>({kept.toSecsSinceEpoch()}));
}

void TestMomentsPaging::newerPageDoesNotCancelOlder()
{
    const QDate today = QDate::currentDate();
    m_service->respond(kListPath, [today](const SeenRequest& request) {
        const QJsonObject body = bodyOf(request);
        // Three kinds of request are told apart: is_reverse asks for newer records, no key means
        // the first page, and the rest ask for older ones. is_reverse is tested first because the
        // first newer request has no key either.
        if (body.value("is_reverse").toBool())
            return page(QStringLiteral("n1"), {momentAt("CAM-A", QDateTime(today, QTime(0, 0, 9)))});
        if (body.value("scroll_key").toString().isEmpty())
            return page(QStringLiteral("o1"), {momentAt("CAM-A", QDateTime(today, QTime(0, 0, 5)))});
        // The older page is slow.
        return page(QStringLiteral("o2"), {momentAt("CAM-B", QDateTime(today, QTime(0, 0, 2)))}, 300);
    });
    ZEBMoments moments;
    open(moments, {today.toString(Qt::ISODate)});
    QTRY_VERIFY(moments.dayView());
    // The signals hand over pointers, so the slots copy the time and the flag at once and the
    // checks need not touch the records later.
    QList<QPair<qint64, bool>> older;
    QList<QPair<qint64, bool>> newer;
    connect(&moments, &ZEBMoments::sn_addMoreMotionsV2, this, [&older](QList<ZEBResMomentDataV2*> items, bool full) {
        for (const ZEBResMomentDataV2* item : items)
            older.append({item->startTime, full});
    });
    connect(&moments, &ZEBMoments::sn_addMoreNotiV2, this, [&newer](QList<ZEBResMomentDataV2*> items, bool full) {
        for (const ZEBResMomentDataV2* item : items)
            newer.append({item->startTime, full});
    });

    // The newer page is asked for while the older one is still held back for 300 ms. If the two
    // shared one pending request, the older page would never arrive.
    emit moments.dayView()->loadMore();
    emit moments.dayView()->loadNoti();
    QTRY_COMPARE(newer.size(), 1);
    QTRY_COMPARE(older.size(), 1);
    // Each page comes through its own signal with its own record, 00:00:02 for the older and
    // 00:00:09 for the newer, and neither is reported as full.
    QCOMPARE(older.first(), qMakePair(QDateTime(today, QTime(0, 0, 2)).toSecsSinceEpoch(), false));
    QCOMPARE(newer.first(), qMakePair(QDateTime(today, QTime(0, 0, 9)).toSecsSinceEpoch(), false));
    // The older page went out with the first page's key, the newer one with none yet.
    const std::vector<SeenRequest> seen = m_service->seen(kListPath);
    // The two requests may reach the service in either order, so all the recorded ones are
    // searched instead of looking at fixed positions.
    bool sawOlder = false;
    bool sawNewer = false;
    for (const SeenRequest& request : seen) {
        const QJsonObject body = bodyOf(request);
        sawOlder |= !body.value("is_reverse").toBool() && body.value("scroll_key").toString() == "o1";
        sawNewer |= body.value("is_reverse").toBool() && body.value("scroll_key").toString().isEmpty();
    }
    QVERIFY(sawOlder);
    QVERIFY(sawNewer);
}

void TestMomentsPaging::newerOlderRequestReplacesOlder()
{
    const QDate today = QDate::currentDate();
    std::atomic_int olderAsks{0};
    m_service->respond(kListPath, [today, &olderAsks](const SeenRequest& request) {
        if (bodyOf(request).value("scroll_key").toString().isEmpty())
            return page(QStringLiteral("o1"), {momentAt("CAM-A", QDateTime(today, QTime(0, 0, 5)))});
        // The first older request gets 00:00:04 after 300 ms and the second gets 00:00:03 at once,
        // so the time in the result tells which answer was used.
        const int n = ++olderAsks;
        return page(QStringLiteral("o2"), {momentAt("CAM-B", QDateTime(today, QTime(0, 0, 5 - n)))}, n == 1 ? 300 : 0);
    });
    ZEBMoments moments;
    open(moments, {today.toString(Qt::ISODate)});
    QTRY_VERIFY(moments.dayView());
    QList<qint64> older;
    connect(&moments, &ZEBMoments::sn_addMoreMotionsV2, this, [&older](QList<ZEBResMomentDataV2*> items, bool) {
        for (const ZEBResMomentDataV2* item : items)
            older.append(item->startTime);
    });
    emit moments.dayView()->loadMore();
    // The second request waits until the first has reached the service. Otherwise the numbers
    // given by the handler might not follow the order of sending.
    QTRY_COMPARE(olderAsks.load(), 1);
    emit moments.dayView()->loadMore();
    QTRY_COMPARE(older.size(), 1);
    // Outlasts the delay of the first answer, which must not add its 00:00:04 when it comes.
    QTest::qWait(500);
    QCOMPARE(older, QList<qint64>({QDateTime(today, QTime(0, 0, 3)).toSecsSinceEpoch()}));
}

void TestMomentsPaging::serialsFollowTickingOrder()
{
    ZEBMoments moments;
    open(moments, {QDate::currentDate().toString(Qt::ISODate)});
    QTRY_VERIFY(moments.emptyDay());
    // With no camera ticked the request names all of them, in the order of the camera list.
    QCOMPARE(bodyOf(m_service->seen(kListPath).back()).value("serial_list").toArray(), QJsonArray({"CAM-A", "CAM-B"}));
    // The serial lists of the requests sent from now on (they may reach the service in any order).
    const int before = m_service->hits(kListPath);
    auto sentSince = [this, before] {
        QList<QJsonArray> lists;
        const std::vector<SeenRequest> seen = m_service->seen(kListPath);
        for (size_t i = size_t(before); i < seen.size(); ++i)
            lists << bodyOf(seen.at(i)).value("serial_list").toArray();
        return lists;
    };
    ZEBFilterWidget* filter = moments.filterWidget();
    moments.filterIconClicked();
    QVERIFY(moments.isFilterOpen());
    // The second row is ticked before the first, so following the ticks gives CAM-B, CAM-A and
    // following the list would give the reverse. Each click sends its own request.
    QTest::mouseClick(filter->cameraRows().at(1), Qt::LeftButton);
    QTest::mouseClick(filter->cameraRows().at(0), Qt::LeftButton);
    QTRY_COMPARE(sentSince().size(), 2);
    QVERIFY(sentSince().contains(QJsonArray({"CAM-B"})));
    QVERIFY(sentSince().contains(QJsonArray({"CAM-B", "CAM-A"})));
    // Every ticked camera counts as one active filter.
    QCOMPARE(moments.activeFilterCount(), 2);
    QVERIFY(moments.resetButton()->isEnabled());
    QVERIFY(moments.filterIcon()->imagePath().contains(QStringLiteral("IMG_FilterActive")));

    // Unticking every box gives back the plain icon and a disabled reset.
    QTest::mouseClick(filter->cameraRows().at(1), Qt::LeftButton);
    // After CAM-B is unticked only CAM-A is left. Unticking that one too returns to naming both
    // cameras in list order, not to an empty list.
    QTest::mouseClick(filter->cameraRows().at(0), Qt::LeftButton);
    QCOMPARE(moments.activeFilterCount(), 0);
    QVERIFY(!moments.resetButton()->isEnabled());
    // IMG_FilterActive also begins with IMG_Filter, so the "@" is needed to recognise the plain
    // icon.
    QVERIFY(moments.filterIcon()->imagePath().contains(QStringLiteral("IMG_Filter@")));
    QTRY_COMPARE(sentSince().size(), 4);
    // The first two requests were already waited for above, so mid(2) leaves just those sent by
    // the unticking.
    QVERIFY(sentSince().mid(2).contains(QJsonArray({"CAM-A"})));
    QVERIFY(sentSince().mid(2).contains(QJsonArray({"CAM-A", "CAM-B"})));
}

void TestMomentsPaging::notificationStartsAfterEvent()
{
    const QDate day = QDate::currentDate().addDays(-3);
    // Two minutes before midnight, so the start 300 seconds after the event falls at 00:03 on the
    // next day. The selected day must still be that of the event.
    const QDateTime at(day, QTime(23, 58, 0));
    ZEBMoments moments;
    // The notification is handed over before the screen has loaded anything. It is remembered and
    // applied when open() loads the cameras and the calendar.
    moments.openFromNotification(ZEBResNotification(QJsonObject{
        {"notification_type", 101001},
        {"attach_field", QJsonObject{{"camera_serial", "CAM-A"}, {"motion_time", double(at.toSecsSinceEpoch())}}}}));
    const int hits = m_service->hits(kListPath);
    open(moments, {day.toString(Qt::ISODate)});
    QTRY_COMPARE(m_service->hits(kListPath), hits + 1);
    QCOMPARE(moments.selectedDay(), day);
    QCOMPARE(bodyOf(m_service->seen(kListPath).back()).value("start_time").toString(),
             at.addSecs(300).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QCOMPARE(moments.calendarList()->currentSelection(), day);

    // Another day drops the event's start.
    moments.calendarList()->selectDay(day.addDays(1));
    // The day in between is not marked, so it sends nothing. Coming back makes the second request,
    // hence hits + 2 and not + 3.
    moments.calendarList()->selectDay(day);
    QTRY_COMPARE(m_service->hits(kListPath), hits + 2);
    // Without an event the request starts from the last second of the day.
    QCOMPARE(bodyOf(m_service->seen(kListPath).back()).value("start_time").toString(),
             day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"));
}

void TestMomentsPaging::failedFirstPageShowsEmptyDay()
{
    ScriptedReply failed;
    // A failed first page has to end the waiting: the day is shown as empty and no longer counts
    // as loading.
    failed.status = 500;
    failed.body = "{}";
    m_service->respond(kListPath, [failed](const SeenRequest&) { return failed; });
    ZEBMoments moments;
    open(moments, {QDate::currentDate().toString(Qt::ISODate)});
    QTRY_VERIFY(moments.emptyDay());
    QVERIFY(!moments.isDayLoading());
}

void TestMomentsPaging::failedFurtherPagesAreReported()
{
    const QDate today = QDate::currentDate();
    m_service->respond(kListPath, [today](const SeenRequest& request) {
        const QJsonObject body = bodyOf(request);
        // Only the first page succeeds. Older requests carry o1 and newer ones set is_reverse, so
        // both fall through to the failure.
        if (!body.value("is_reverse").toBool() && body.value("scroll_key").toString().isEmpty())
            return page(QStringLiteral("o1"), {momentAt("CAM-A", QDateTime(today, QTime(0, 0, 5)))});
        ScriptedReply failed;
        failed.status = 500;
        failed.body = "{}";
        return failed;
    });
    ZEBMoments moments;
    open(moments, {today.toString(Qt::ISODate)});
    QTRY_VERIFY(moments.dayView());
    // The signal's argument tells which side failed: false for the older page, true for the newer
    // one.
    QSignalSpy failures(&moments, &ZEBMoments::sn_morePageFailed);
    emit moments.dayView()->loadMore();
    QTRY_COMPARE(failures.size(), 1);
    QCOMPARE(failures.at(0).at(0).toBool(), false);
    // Sent only after the first failure has been reported, so that the order in the spy is fixed.
    emit moments.dayView()->loadNoti();
    QTRY_COMPARE(failures.size(), 2);
    QCOMPARE(failures.at(1).at(0).toBool(), true);
    // The day stays shown: a further page's failure is not an empty day.
    QVERIFY(moments.dayView());
    QVERIFY(!moments.emptyDay());
}

void TestMomentsPaging::reloadAfterEarlyReset()
{
    // A reset before the screen was ever built takes its panels; the next load builds them again.
    ZEBMoments moments;
    moments.reset();
    QVERIFY(!moments.filterWidget());
    open(moments, {QDate::currentDate().toString(Qt::ISODate)});
    QVERIFY(moments.filterWidget());
    QVERIFY(moments.calendarList());
    // The rebuilt panel must also be filled with the cameras again, not merely exist.
    QCOMPARE(moments.filterWidget()->cameraRows().size(), 2);
    QTRY_VERIFY(moments.emptyDay());
    QCOMPARE(moments.yearText(), QString::number(QDate::currentDate().year()));
}

void TestMomentsPaging::replacedCameraRowsAreForgotten()
{
    ZEBMoments moments;
    open(moments, {QDate::currentDate().toString(Qt::ISODate)});
    QTRY_VERIFY(moments.emptyDay());
    // Ticks CAM-B, the row that the new camera list is about to replace.
    QTest::mouseClick(moments.filterWidget()->cameraRows().at(1), Qt::LeftButton);
    QCOMPARE(moments.checkedCameraBoxes().size(), 1);
    QTRY_VERIFY(moments.emptyDay()); // that day's answer is in
    // The place's camera list changes under the panel: the ticked row goes with the old list.
    emit ZEBConfig::instance()->sn_cameraListChange(moments.cameras());
    // Carries out pending deleteLater() calls now, so the checks below run with the old rows
    // really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(moments.checkedCameraBoxes().isEmpty());
    const int hits = m_service->hits(kListPath);
    QTest::mouseClick(moments.filterWidget()->videoBox(), Qt::LeftButton);
    QTRY_VERIFY(moments.emptyDay());
    QCOMPARE(m_service->hits(kListPath), hits + 1);
    // The request names both cameras again. A remembered old row would have narrowed it to CAM-B.
    QCOMPARE(bodyOf(m_service->seen(kListPath).back()).value("serial_list").toArray(), QJsonArray({"CAM-A", "CAM-B"}));
}

EKLV_TEST_MAIN(TestMomentsPaging)
#include "tst_momentspaging.moc"

// The moments screen end to end: the local service in-process on 127.0.0.1 with the place's motion
// events, and the user's own captures and recordings seeded in the local table.
#include "EklvTest.h"
#include "DbManager.h"
#include "SocketServiceFixture.h"
#include "ZEBApiUrls.h"
#include "ZEBComImage.h"
#include "ZEBCalendarList.h"
#include "ZEBConfig.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBFilterWidget.h"
#include "ZEBMomentCheckBox.h"
#include "ZEBMoments.h"
#include "ZEBSettingsStore.h"
#include "ZEBViewEmptyWidget.h"
#include "ZEBViewWidget.h"

#include <QHostInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// Both serials belong to cameras that scenario() puts into place p1. The capture and recording
// rows seeded under them can therefore be matched with the same cameras the service lists.
const QString kGate = QStringLiteral("CAM-GATE");
const QString kYard = QStringLiteral("CAM-YARD");

// Duration, image and the two media flags are the same for each moment, so the tests can tell
// events apart by time, type and camera alone.
QJsonObject moment(const QString& time, const QString& type)
{
    return QJsonObject{{"time", time}, {"type", type}, {"duration", 8}, {"image", "m.jpg"}, {"video", true}, {"picture", true}};
}

// Adds two cameras to the fixture's standard scenario and keeps the ones already there, which is
// why the tests look for these serials with contains() instead of comparing the whole list.
// Today's events lie at 10, 20 and 30 seconds after midnight, which leaves gaps for the seeded
// rows.
QJsonObject scenario()
{
    QJsonObject s = SocketService::scenario();
    QJsonArray cameras = s.value("cameras").toArray();
    cameras.append(QJsonObject{
        {"serial", kGate},
        {"name", "Cổng"},
        {"place", "p1"},
        {"moments", QJsonObject{{"today", QJsonArray{moment("00:00:10", "HumanDetect"), moment("00:00:20", "MotionDetect")}},
                                {"today-2", QJsonArray{moment("12:00:00", "MotionDetect")}}}}});
    cameras.append(QJsonObject{{"serial", kYard},
                               {"name", "Sân"},
                               {"place", "p1"},
                               {"moments", QJsonObject{{"today", QJsonArray{moment("00:00:30", "MotionDetect")}}}}});
    // The array taken out above is a copy, so it has to be put back under its key or the two added
    // cameras would be lost.
    s.insert("cameras", cameras);
    return s;
}

// The fixture looks up recorded requests by path, while the url functions return whole addresses.
QString path(const QString& url)
{
    return QUrl(url).path();
}

// Local time, as in seed(), so an expected time equals the time of a row seeded with the same
// number of seconds. For example, todayAt(15) matches the capture seeded at 15.
qint64 todayAt(int seconds)
{
    return QDateTime(QDate::currentDate(), QTime(0, 0).addSecs(seconds)).toSecsSinceEpoch();
}
} // namespace

// The slots share one service and one local table, filled once in initTestCase(), while each test
// builds its own ZEBMoments. Request counts therefore run on from test to test and are compared
// with a count taken inside the test.
class TestMomentsScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void todayEndToEnd();
    void localOnlyDay();
    void manualModeReadsNoService();

private:
    void seed(const QString& user, int type, const QString& serial, const QDate& day, int seconds, const QString& file);

    QTemporaryDir m_dir;
    SocketService::Fixture m_fixture;
};

// Writes one row straight into the local table. The file name is stored as given and not checked
// against the disk, which lets a caller seed a row whose file is missing. A failed check returns
// from this helper, not from the slot that called it.
void TestMomentsScreen::seed(const QString& user, int type, const QString& serial, const QDate& day, int seconds,
                             const QString& file)
{
    // QTime wraps at midnight, so seconds must stay below 86400 for the row to fall on the given
    // day.
    const qint64 ms = QDateTime(day, QTime(0, 0).addSecs(seconds)).toMSecsSinceEpoch();
    const ZEBDBMUserMoment row = ZEBDBMUserMoment::create(
        user, type, serial, serial.toLower(), m_dir.filePath(QStringLiteral("files")), file, QString(), ms, 3, ms,
        ms + 1000, ms, day.toString(QStringLiteral("yyyyMMdd")), QString());
    const DbStatement insert = row.insertStatement();
    QVERIFY(!insert.isEmpty());
    QVERIFY(!DbManager::instance()->exec(insert).isValid());
}

void TestMomentsScreen::initTestCase()
{
    // Comes before anything reads the current date, because the scenario, the seeded rows and the
    // expected times all depend on the local day.
    EklvTest::useMiddayTimeZone();
    QVERIFY(m_dir.isValid());
    // Must come before seed() uses DbManager::instance(), so that the rows go into the temporary
    // folder.
    DbManager::setPreferredFolderForTests(m_dir.path());
    QVERIFY(m_fixture.start(false, scenario()));
    ZEBConfig::instance()->setCurrentPlaceId(QStringLiteral("p1"));
    // The same value is used as the user of the seeded rows. Rows under another user, such as 999
    // below, must not show up.
    ZEBSettingsStore::instance()->setString(QStringLiteral("PHONE"), SocketService::kPhone);

    QDir().mkpath(m_dir.filePath(QStringLiteral("files")));
    // gone.jpg is deliberately not created. The recordings get an extension here, although their
    // rows name them without one. old.jpg does exist, so the rows that share it can be left out
    // because of their user or camera, but not because of a missing file.
    for (const char* name : {"cap1.jpg", "rec1.mp4", "rec2.h264", "old.jpg"}) {
        QFile file(m_dir.filePath(QStringLiteral("files/") + QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const QDate today = QDate::currentDate();
    const QString me = SocketService::kPhone;
    // The seconds 5, 15 and 25 fall between the service's events at 10, 20 and 30, so a wrong
    // merge order shows at once. Type 1 is expected back as a capture and type 2 as a recording.
    seed(me, 1, kGate, today, 15, QStringLiteral("cap1.jpg"));
    seed(me, 2, kYard, today, 25, QStringLiteral("rec1"));   // plays its .mp4
    seed(me, 2, kGate, today, 5, QStringLiteral("rec2"));    // only its .h264 is there
    seed(me, 1, kGate, today, 27, QStringLiteral("gone.jpg")); // its file is gone: not listed
    seed(me, 1, kGate, today.addDays(-5), 60, QStringLiteral("old.jpg"));
    // Not this user's, or not a camera of the place: never marked.
    seed(QStringLiteral("999"), 1, kGate, today.addDays(-6), 60, QStringLiteral("old.jpg"));
    seed(me, 1, QStringLiteral("CAM-ELSEWHERE"), today.addDays(-7), 60, QStringLiteral("old.jpg"));
}

void TestMomentsScreen::cleanupTestCase()
{
    m_fixture.service.reset();
}

// Follows one load in the order of its requests: camera list, calendar status, first page of
// moments, then an older page. Each body is checked before the result that the screen builds from
// the answer.
void TestMomentsScreen::todayEndToEnd()
{
    const QDate today = QDate::currentDate();
    // Taken before the load, since the calendar's end_time is the moment of asking. The check
    // below allows five seconds either way.
    const QDateTime before = QDateTime::currentDateTime();
    ZEBMoments moments;
    moments.loadCameras();
    QTRY_VERIFY(!moments.isLoading());

    // The bodies as the service is asked.
    const QJsonObject list = m_fixture.lastBody(path(urlCameraListByPlace()));
    QCOMPARE(list.value("last_place_id").toString(), QStringLiteral("p1"));
    QCOMPARE(list.value("app_version").toString(), QStringLiteral("1.4.0"));
    QCOMPARE(list.value("device_name").toString(), QHostInfo::localHostName());
    // Kept in the screen's own order, because the serial_list comparisons below are sensitive to
    // order.
    QStringList serials;
    for (const ZEBResCamera& camera : moments.cameras())
        serials << camera.serial;
    QVERIFY(serials.contains(kGate) && serials.contains(kYard));

    const QJsonObject status = m_fixture.lastBody(path(urlMomentCalendarStatus()));
    QCOMPARE(status.value("timezone_name").toString(), QStringLiteral("Asia/Ho_Chi_Minh"));
    const QDateTime end = QDateTime::fromString(status.value("end_time").toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY(end.isValid());
    QVERIFY(qAbs(end.secsTo(before)) <= 5);
    QCOMPARE(status.value("serial_list").toArray(), QJsonArray::fromStringList(serials));

    // Days of the service and of the user's own rows; a day with both keeps the service's mark.
    ZEBCalendarList* calendar = moments.calendarList();
    // The first flag says that the day has something to show, the second that the service has
    // events on it. Five days ago there is just the user's own capture, hence true and false.
    QCOMPARE(calendar->marksOf(today), qMakePair(true, true));
    QCOMPARE(calendar->marksOf(today.addDays(-2)), qMakePair(true, true));
    QCOMPARE(calendar->marksOf(today.addDays(-5)), qMakePair(true, false));
    QCOMPARE(calendar->marksOf(today.addDays(-6)), qMakePair(false, false));
    QCOMPARE(calendar->marksOf(today.addDays(-7)), qMakePair(false, false));
    QCOMPARE(calendar->marksOf(today.addDays(-1)), qMakePair(false, false));

    QTRY_VERIFY(moments.dayView());
    const QJsonObject page = m_fixture.lastBody(path(urlMomentList()));
    QCOMPARE(page.value("moment_type").toString(), QString());
    // A missing key would also read as an empty string above, so this makes sure that the key is
    // sent as a string.
    QVERIFY(page.value("moment_type").isString());
    QCOMPARE(page.value("limit_obj").toInt(), 10);
    // Compared as a JSON value because toBool() would give false for a missing key too.
    QCOMPARE(page.value("is_reverse"), QJsonValue(false));
    QCOMPARE(page.value("start_time").toString(), today.toString(QStringLiteral("yyyy-MM-dd")) + " 23:59:59");
    QCOMPARE(page.value("scroll_key").toString(), QString());
    QCOMPARE(page.value("media_type").toArray(), QJsonArray({"video", "picture"}));
    QCOMPARE(page.value("serial_list").toArray(), QJsonArray::fromStringList(serials));

    // Service events and own captures and recordings, newest first; the recording older than the
    // page's oldest event waits for the older page, which ends the day.
    auto shown = [&moments] {
        // Asks for the day view on each call, so the retried comparison further down sees the
        // current entries.
        QList<QPair<qint64, int>> out;
        for (const ZEBMomentEntry& entry : moments.dayView()->entries())
            out.append({entry.time, entry.kind});
        return out;
    };
    // The row at 27 is absent because its file is gone. The recording at 5 is older than the event
    // at 10, the oldest on this page, so it is held back.
    QList<QPair<qint64, int>> expected{{todayAt(30), ZEBMomentEntry::Event},
                                       {todayAt(25), ZEBMomentEntry::Recording},
                                       {todayAt(20), ZEBMomentEntry::Event},
                                       {todayAt(15), ZEBMomentEntry::Capture},
                                       {todayAt(10), ZEBMomentEntry::Event}};
    QCOMPARE(shown(), expected);
    // One serial for each entry, repeats included, in the order of the entries: 30 and 25 are the
    // yard, 20, 15 and 10 the gate.
    QCOMPARE(moments.shownSerials(), QStringList({kYard, kYard, kGate, kGate, kGate}));
    const int pages = m_fixture.calls(path(urlMomentList()));
    emit moments.dayView()->loadMore();
    QTRY_COMPARE(m_fixture.calls(path(urlMomentList())), pages + 1);
    const QJsonObject older = m_fixture.lastBody(path(urlMomentList()));
    QVERIFY(!older.value("scroll_key").toString().isEmpty());
    QCOMPARE(older.value("is_reverse"), QJsonValue(false));
    expected.append({todayAt(5), ZEBMomentEntry::Recording});
    // Retried because the request is counted before its answer has reached the view.
    QTRY_COMPARE(shown(), expected);
    QCOMPARE(moments.dayView()->entries().at(0).service.momentType, QStringLiteral("MotionDetect"));
    QCOMPARE(moments.dayView()->entries().at(4).service.momentType, QStringLiteral("HumanDetect"));
    QVERIFY(moments.hasMomentView());
}

void TestMomentsScreen::localOnlyDay()
{
    const QDate day = QDate::currentDate().addDays(-5);
    ZEBMoments moments;
    moments.loadCameras();
    QTRY_VERIFY(!moments.isLoading());
    // Today's page must be in before the count is taken, or its request could be mistaken for one
    // caused by selectDay().
    QTRY_VERIFY(moments.dayView());
    const int pages = m_fixture.calls(path(urlMomentList()));

    moments.calendarList()->selectDay(day);
    // Checked without waiting: a day with local rows alone is built within selectDay(). Today's
    // view would pass this line too, so the entry count below is what proves the switch.
    QVERIFY(moments.dayView());
    QCOMPARE(m_fixture.calls(path(urlMomentList())), pages);
    QCOMPARE(moments.dayView()->entries().size(), 1);
    QCOMPARE(moments.dayView()->entries().first().kind, int(ZEBMomentEntry::Capture));

    // A day of neither: the empty page, and the filter icon is off.
    moments.calendarList()->selectDay(day.addDays(-1));
    QVERIFY(moments.emptyDay());
    QVERIFY(!moments.filterIcon()->isEnabled());
    QCOMPARE(m_fixture.calls(path(urlMomentList())), pages);
}

void TestMomentsScreen::manualModeReadsNoService()
{
    ZEBMoments moments;
    moments.loadCameras();
    QTRY_VERIFY(moments.dayView());
    const int pages = m_fixture.calls(path(urlMomentList()));
    moments.filterIconClicked();
    QTest::mouseClick(moments.filterWidget()->manualBox(), Qt::LeftButton);
    // With manual and video both chosen, the captures drop out and the recordings at 25 and 5
    // remain. The one at 5 shows at once, since no service page holds it back.
    QTest::mouseClick(moments.filterWidget()->videoBox(), Qt::LeftButton);
    QVERIFY(moments.dayView());
    QCOMPARE(m_fixture.calls(path(urlMomentList())), pages);
    QList<qint64> times;
    for (const ZEBMomentEntry& entry : moments.dayView()->entries())
        times << entry.time;
    QCOMPARE(times, QList<qint64>({todayAt(25), todayAt(5)}));

    moments.resetFilter();
    // Leaving manual mode brings the service back with exactly one new page request.
    QTRY_COMPARE(m_fixture.calls(path(urlMomentList())), pages + 1);
    QVERIFY(!moments.resetButton()->isEnabled());
    QVERIFY(!moments.filterWidget()->manualBox()->isChecked());
}

EKLV_TEST_MAIN(TestMomentsScreen)
#include "tst_momentsscreen.moc"

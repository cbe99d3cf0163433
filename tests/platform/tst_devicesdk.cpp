/*
 * Exercises the simulated camera SDK without real devices: reading the devices file, logging in,
 * searching the LAN and the recordings, and reporting dropped connections and errors. Most cases
 * build entries with device(), store them with writeDevices() and open an SDK on that file. init()
 * must succeed before a login can, and the handle from a login is what later calls need. Failures
 * are read in two places, the error argument of the login and lastError(). Callbacks get the
 * address of a sink as an integer and cast it back.
 */
#include "EklvTest.h"

#include "devicesdk/SimulatedDeviceList.h"
#include "devicesdk/SimulatedDeviceSdk.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>

namespace {
// The password follows from the serial, so "A1" logs in with "pw-A1"; the login cases depend on
// this. No port is written, yet cases using such entries log in on 34567, so that is what a
// missing port means. The media names are relative, and no such clips are created here.
QJsonObject device(const QString& serial, const QString& lan, const QJsonObject& behaviour = {})
{
    return QJsonObject{
        {"serial", serial},
        {"lan_address", lan},
        {"account", QJsonObject{{"user", "admin"}, {"password", "pw-" + serial}}},
        {"media", QJsonObject{{"main", "main.mp4"}, {"sub", "sub.mp4"}}},
        {"behaviour", behaviour},
    };
}

// The name is fixed, so a second call on the same directory replaces the earlier file. The file
// object closes on return, so the caller finds the content fully written.
QString writeDevices(const QTemporaryDir& dir, const QJsonArray& devices)
{
    const QString path = dir.filePath("devices.json");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(QJsonObject{{"devices", devices}}).toJson());
    return path;
}

// Collects search results. The callback is static because the SDK takes a plain function pointer;
// the user value carries the sink's address, so the sink must live until the search is over.
struct SearchSink
{
    std::mutex lock;
    QList<QPair<uint32_t, QString>> results;
    static void callback(const SdkSearchResult* r, qintptr user)
    {
        auto* self = reinterpret_cast<SearchSink*>(user);
        // Guards the list in case the callback runs on another thread.
        std::lock_guard<std::mutex> g(self->lock);
        // Turns the serial into a QString at once, so the entry does not depend on the result
        // record after the call.
        self->results << qMakePair(r->hostIp, QString::fromLatin1(r->serial));
    }
};

// Records a dropped login. The case waits for loginId to change and only then reads address, so
// the id acts as the signal that the address is ready.
struct DropSink
{
    std::atomic<long> loginId{0};
    QByteArray address;
    static void callback(long id, const char* address, long, qintptr user)
    {
        auto* self = reinterpret_cast<DropSink*>(user);
        // Must be written before loginId: the other way round, the waiting test could read the
        // address while it is still being set.
        self->address = address;
        self->loginId = id;
    }
};

H264_DVR_FILE_DATA* noFiles = nullptr;
} // namespace

class TestDeviceSdk : public QObject
{
    Q_OBJECT
private:
    // Shared by all cases, each of which writes its devices file anew before opening an SDK on it.
    QTemporaryDir m_dir;

private slots:
    void parsesDevicesFile()
    {
        // The %1 is filled in with the password hash below. The second device has no serial and
        // the second recording has no readable begin time; both must be left out without losing
        // their neighbours.
        const QByteArray json = R"({"devices": [
            {"serial": "CAM1", "lan_address": "10.0.0.7", "port": 34567,
             "account": {"user": "admin", "password_sha256": "%1"},
             "media": {"main": "m/a.mp4"},
             "recordings": [{"file": "r1.h264", "begin": "2024-05-01 10:00:00", "end": "2024-05-01 10:01:00",
                             "type": 2, "media": "/abs/r1.mp4"},
                            {"file": "bad", "begin": "yesterday", "end": "2024-05-01 10:01:00"}],
             "behaviour": {"login_delay_ms": 120, "lan_login_refused": true, "drop_after_ms": 900}},
            {"lan_address": "no serial: skipped"}
        ]})";
        const QByteArray hash = QCryptographicHash::hash("s3cret", QCryptographicHash::Sha256).toHex();
        const QList<SimulatedDevice> list =
            SimulatedDeviceList::parse(QString::fromLatin1(json).arg(QString::fromLatin1(hash)).toUtf8(), "/base");
        // Two entries went in and the one without a serial was skipped.
        QCOMPARE(list.size(), 1);
        const SimulatedDevice& d = list.first();
        QCOMPARE(d.serial, QString("CAM1"));
        QCOMPARE(d.lanAddress, QString("10.0.0.7"));
        QCOMPARE(d.port, 34567);
        // The file holds just the hash, so the given password is hashed for the comparison. A
        // trailing space is enough to make it fail.
        QVERIFY(d.accepts("admin", "s3cret"));
        QVERIFY(!d.accepts("admin", "s3cret "));
        QVERIFY(!d.accepts("root", "s3cret"));
        // Relative media paths are joined to the base directory given to parse(), so m/a.mp4
        // becomes /base/m/a.mp4, while the absolute path of the recording further down is kept as
        // it is.
        QCOMPARE(d.mediaFor(0), QString("/base/m/a.mp4"));
        QCOMPARE(d.mediaFor(1), QString("/base/m/a.mp4")); // no sub stream: the main one
        QCOMPARE(d.recordings.size(), 1);
        QCOMPARE(d.recordings.first().type, 2);
        QCOMPARE(d.recordings.first().media, QString("/abs/r1.mp4"));
        QCOMPARE(d.recordings.first().begin, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));
        QCOMPARE(d.loginDelayMs, 120);
        QVERIFY(d.lanLoginRefused);
        // Refusal is set separately for LAN and cloud; the one the file does not mention stays
        // off.
        QVERIFY(!d.cloudLoginRefused);
        QCOMPARE(d.dropAfterMs, 900);
    }

    void malformedFileGivesNoDevices()
    {
        QString error;
        // A broken file and a file without devices both give an empty list; the error text is what
        // tells them apart.
        QVERIFY(SimulatedDeviceList::parse("{not json", "/", &error).isEmpty());
        QVERIFY(!error.isEmpty());
        QVERIFY(SimulatedDeviceList::load(m_dir.filePath("missing.json"), &error).isEmpty());
    }

    void logins_data()
    {
        QTest::addColumn<QJsonObject>("behaviour");
        QTest::addColumn<bool>("lan");        // login by LAN address, else by serial
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("error");       // 0: logged in

        const QJsonObject none;
        QTest::newRow("lan ok") << none << true << "192.168.1.21" << "pw-A1" << 34567 << 0;
        QTest::newRow("cloud ok") << none << false << "A1" << "pw-A1" << 34567 << 0;
        // A wrong password is answered as an account error, while a serial, address or port that
        // matches no device ends in a time-out, as if nobody had replied.
        QTest::newRow("wrong password") << none << false << "A1" << "nope" << 34567 << DeviceSdkError::WrongAccount;
        QTest::newRow("wrong password lan") << none << true << "192.168.1.21" << "" << 34567
                                            << DeviceSdkError::WrongAccount;
        QTest::newRow("unknown serial") << none << false << "ZZ" << "pw-A1" << 34567 << DeviceSdkError::TimeOut;
        QTest::newRow("unknown address") << none << true << "192.168.1.99" << "pw-A1" << 34567
                                         << DeviceSdkError::TimeOut;
        QTest::newRow("other port") << QJsonObject{} << false << "A1" << "pw-A1" << 80 << DeviceSdkError::TimeOut;
        QTest::newRow("lan refused") << QJsonObject{{"lan_login_refused", true}} << true << "192.168.1.21" << "pw-A1"
                                     << 34567 << DeviceSdkError::Refused;
        // The same setting as the row before, but by serial: refusing the LAN login must not close
        // the cloud way in.
        QTest::newRow("lan refused, cloud ok") << QJsonObject{{"lan_login_refused", true}} << false << "A1" << "pw-A1"
                                               << 34567 << 0;
        QTest::newRow("cloud refused") << QJsonObject{{"cloud_login_refused", true}} << false << "A1" << "pw-A1"
                                       << 34567 << DeviceSdkError::Refused;
        // The case allows 200 ms for connecting, so a delay of 50 gets through and the 400 in the
        // next row does not.
        QTest::newRow("slow but in time") << QJsonObject{{"login_delay_ms", 50}} << false << "A1" << "pw-A1" << 34567
                                          << 0;
        QTest::newRow("slower than the wait") << QJsonObject{{"login_delay_ms", 400}} << false << "A1" << "pw-A1"
                                              << 34567 << DeviceSdkError::TimeOut;
    }

    void logins()
    {
        QFETCH(QJsonObject, behaviour);
        QFETCH(bool, lan);
        QFETCH(QString, target);
        QFETCH(QString, password);
        QFETCH(int, port);
        QFETCH(int, error);

        QJsonObject d = device("A1", "192.168.1.21", behaviour);
        // Written out here so that the row with port 80 plainly differs from the device's own
        // port.
        d.insert("port", 34567);
        SimulatedDeviceSdk sdk(writeDevices(m_dir, {d}));
        QVERIFY(sdk.init(QString()));
        // A short wait keeps the time-out rows quick; the delays in the data rows are chosen
        // around 200.
        sdk.setConnectSettings(200, 1);
        // Starts with an odd value, so a successful login has to write the 0 itself.
        int out = 12345;
        QElapsedTimer timer;
        timer.start();
        const long handle = lan ? sdk.loginLan(target, quint16(port), "admin", password, &out)
                                : sdk.loginCloud(target, quint16(port), "admin", password, &out);
        if (error == 0) {
            QVERIFY(handle > 0);
            QCOMPARE(out, 0);
            QVERIFY(sdk.logout(handle));
            // The first logout ends the handle, so the second must report failure.
            QVERIFY(!sdk.logout(handle));
        } else {
            QVERIFY(handle <= 0);
            QCOMPARE(out, error);
            // The error argument and lastError() have to agree after a failed login.
            QCOMPARE(sdk.lastError(), error);
        }
        // An early answer would give away that the device is merely unknown. The limit is 10 ms
        // below the 200 ms wait to allow for timer rounding.
        if (error == DeviceSdkError::TimeOut)
            QVERIFY(timer.elapsed() >= 190); // time-outs wait the connect wait
    }

    void lanSearchGivesFirstOctetLowest()
    {
        SimulatedDeviceSdk sdk(writeDevices(m_dir, {device("A1", "10.20.30.40"), device("B2", ""),
                                                    device("C3", "192.168.1.254")}));
        QVERIFY(sdk.init(QString()));
        SearchSink sink;
        QVERIFY(sdk.searchLan(&SearchSink::callback, reinterpret_cast<qintptr>(&sink), 1000));
        // Read without the lock, which relies on searchLan() having made its calls by the time it
        // returns.
        QCOMPARE(sink.results.size(), 2); // B2 has no LAN address
        QCOMPARE(sink.results.at(0).second, QString("A1"));
        QCOMPARE(sink.results.at(0).first, uint32_t(10 | 20 << 8 | 30 << 16 | 40u << 24));
        QCOMPARE(sink.results.at(1).second, QString("C3"));
        QCOMPARE(sink.results.at(1).first & 0xffu, 192u);
        // 254 sets the highest bit, so this would show a value that had been treated as signed.
        QCOMPARE(sink.results.at(1).first >> 24, 254u);
    }

    void findFilesFiltersAndCaps_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("expected");
        QTest::newRow("full records, large capacity") << 0 << 500 << 64;   // at most 64 a call
        QTest::newRow("full records, small capacity") << 0 << 10 << 10;
        // The moments have their own type, so the 80 full recordings must not appear among the
        // three.
        QTest::newRow("moments") << 2 << 100 << 3;
        // With no room the search gives zero files and must leave the array alone.
        QTest::newRow("no room") << 0 << 0 << 0;
    }

    // Builds 80 full recordings, three moments and one recording of the next day, then searches 1
    // May 2024 by type. The full ones carry no type in the file and are found as type 0.
    void findFilesFiltersAndCaps()
    {
        QFETCH(int, type);
        QFETCH(int, capacity);
        QFETCH(int, expected);

        QJsonObject d = device("A1", "");
        QJsonArray recordings;
        const QDateTime day(QDate(2024, 5, 1), QTime(0, 0, 0));
        // full-0 runs from 00:00:00 to 00:00:59 and full-79 from 01:19:00 to 01:19:59. Prepending
        // puts the latest first in the file, so results that come back oldest first must have been
        // sorted.
        for (int i = 0; i < 80; ++i) // one a minute from midnight, newest first in the file
            recordings.prepend(QJsonObject{{"file", QString("full-%1.h264").arg(i)},
                                           {"begin", day.addSecs(60 * i).toString("yyyy-MM-dd HH:mm:ss")},
                                           {"end", day.addSecs(60 * i + 59).toString("yyyy-MM-dd HH:mm:ss")}});
        // The moments start at 00:00, 01:00 and 02:00 and last 30 seconds, so their end second
        // differs from the 59 of the full recordings.
        for (int i = 0; i < 3; ++i)
            recordings.append(QJsonObject{{"file", QString("moment-%1.h264").arg(i)}, {"type", 2},
                                          {"begin", day.addSecs(3600 * i).toString("yyyy-MM-dd HH:mm:ss")},
                                          {"end", day.addSecs(3600 * i + 30).toString("yyyy-MM-dd HH:mm:ss")}});
        recordings.append(QJsonObject{{"file", "other-day.h264"},
                                      {"begin", "2024-05-02 10:00:00"}, {"end", "2024-05-02 10:01:00"}});
        d.insert("recordings", recordings);
        SimulatedDeviceSdk sdk(writeDevices(m_dir, {d}));
        QVERIFY(sdk.init(QString()));
        const long login = sdk.loginCloud("A1", 34567, "admin", "pw-A1", nullptr);
        QVERIFY(login > 0);

        SdkFindCondition c;
        c.fileType = type;
        const int begin[6] = {2024, 5, 1, 0, 0, 0};
        const int end[6] = {2024, 5, 1, 23, 59, 59};
        std::copy(begin, begin + 6, c.begin);
        std::copy(end, end + 6, c.end);
        // Keeps one element even for capacity 0, so data() points at real storage while the
        // capacity passed on still says there is no room.
        QVector<H264_DVR_FILE_DATA> files(qMax(capacity, 1));
        // Starts at -1, so a search without results has to write the 0 itself.
        int count = -1;
        const long result = sdk.findFiles(login, c, files.data(), capacity, &count, 5000);
        QCOMPARE(count, expected);
        QCOMPARE(result, long(expected));
        if (expected > 0) {
            // Oldest first, with begin and end as the device keeps them.
            const H264_DVR_FILE_DATA& first = files.at(0);
            QCOMPARE(QString::fromLatin1(first.fileName), type == 2 ? QString("moment-0.h264") : QString("full-0.h264"));
            QCOMPARE(first.begin.year, 2024);
            QCOMPARE(first.begin.day, 1);
            QCOMPARE(first.end.second, type == 2 ? 30 : 59);
            QCOMPARE(first.window, 0u);
            // Only the full recordings are a minute apart; the second moment starts on the hour.
            if (type == 0 && expected > 1)
                QCOMPARE(files.at(1).begin.minute, 1);
        }
        // A handle that was never given out returns 0 and sets an error, which tells it apart from
        // a search that found nothing.
        QCOMPARE(sdk.findFiles(login + 1000, c, files.data(), capacity, &count, 0), 0L);
        QCOMPARE(sdk.lastError(), DeviceSdkError::InvalidHandle);
        Q_UNUSED(noFiles)
    }

    void droppedConnectionCallsBack()
    {
        // A1 drops its connection 150 ms after login, while B2 has no such setting and serves as
        // the control.
        SimulatedDeviceSdk sdk(writeDevices(m_dir, {device("A1", "192.168.1.21", {{"drop_after_ms", 150}}),
                                                    device("B2", "192.168.1.22")}));
        QVERIFY(sdk.init(QString()));
        DropSink sink;
        // Registered before the logins, so that an early drop cannot go unnoticed.
        QVERIFY(sdk.setDisconnectCallback(&DropSink::callback, reinterpret_cast<qintptr>(&sink)));
        // The steady device logs in first, so its login takes nothing from the short time before
        // A1 drops and the check for "no drop yet" comes in time.
        const long stable = sdk.loginLan("192.168.1.22", 34567, "admin", "pw-B2", nullptr);
        const long dropping = sdk.loginLan("192.168.1.21", 34567, "admin", "pw-A1", nullptr);
        QVERIFY(stable > 0 && dropping > 0);
        QCOMPARE(sink.loginId.load(), 0L);
        QTRY_COMPARE(sink.loginId.load(), dropping);
        QCOMPARE(sink.address, QByteArray("192.168.1.21"));
        // The dropped login is gone; the other stays.
        QVERIFY(!sdk.preRecord(dropping, 0, 0));
        QVERIFY(sdk.preRecord(stable, 0, 0));
    }

    void realPlayNeedsLoginAndMedia()
    {
        QJsonObject d = device("A1", "");
        // Replaces both streams with a single main clip that does not exist, so the login works
        // and just the playback can fail.
        d.insert("media", QJsonObject{{"main", "does-not-exist.mp4"}});
        SimulatedDeviceSdk sdk(writeDevices(m_dir, {d}));
        QVERIFY(sdk.init(QString()));
        SdkClientInfo client;
        // The handle is checked before the media: an unknown login gives InvalidHandle, while a
        // good login without a clip gives NoMedia further down.
        QCOMPARE(sdk.realPlay(77, client), 0L);
        QCOMPARE(sdk.lastError(), DeviceSdkError::InvalidHandle);
        const long login = sdk.loginCloud("A1", 34567, "admin", "pw-A1", nullptr);
        QCOMPARE(sdk.realPlay(login, client), 0L);
        QCOMPARE(sdk.lastError(), DeviceSdkError::NoMedia);
        // No playback was started, so stopping, capturing and recording must each refuse the
        // unknown handle.
        QVERIFY(!sdk.stopRealPlay(12345));
        QVERIFY(!sdk.capturePicture(12345, m_dir.filePath("x.bmp")));
        QVERIFY(!sdk.startRecord(12345, m_dir.filePath("x.h264")));
        QVERIFY(!sdk.stopRecord(12345));
    }

    void nothingAnswersBeforeInit()
    {
        SimulatedDeviceSdk sdk(writeDevices(m_dir, {device("A1", "")}));
        int error = 0;
        // Serial, port and password are right, so the missing init() is the only reason left for
        // the failure, and the error has to say so.
        QCOMPARE(sdk.loginCloud("A1", 34567, "admin", "pw-A1", &error), 0L);
        QCOMPARE(error, DeviceSdkError::NotInitialised);
    }
};

EKLV_TEST_CORE_MAIN(TestDeviceSdk)
#include "tst_devicesdk.moc"

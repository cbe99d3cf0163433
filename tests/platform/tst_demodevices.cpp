/*
 * Runs the media script and the fake service's event listing as child processes, then holds their
 * results against the scenario file camera by camera. Both children get the same start time,
 * because event times are worked out from it. Relay-only cameras must be absent from the simulated
 * devices, a refusing camera must reject both kinds of login, and the others must log in, list
 * recordings and cover each motion event. The login handle is used by the event searches, so the
 * logout comes last in each round of the loop.
 */
#include "EklvTest.h"

#include "devicesdk/SimulatedDeviceSdk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

// The demo's simulated cameras: tools/demo/make-media.sh turns the demo scenario into clips and a
// devices file, and every camera of the scenario opens with the account the service hands out.
class TestDemoDevices : public QObject
{
    Q_OBJECT

    static void put(int32_t* out, const QDateTime& t)
    {
        // Year, month, day, hour, minute, second is the order of the search condition's time
        // fields. The target needs room for six values; milliseconds are dropped.
        const int v[6] = {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                          t.time().second()};
        std::copy(v, v + 6, out);
    }

    // A moments recording (type 2) that spans the time.
    static bool hasEventRecording(SimulatedDeviceSdk& sdk, long login, const QDateTime& t)
    {
        // Searches a minute to each side of the event and then checks each file found for real
        // cover. For an event at 10:00:30 the search runs from 09:59:30 to 10:01:30, but a
        // recording that starts at 10:00:40 does not count. Both ends of a recording belong to it.
        SdkFindCondition c;
        c.fileType = 2;
        put(c.begin, t.addSecs(-60));
        put(c.end, t.addSecs(60));
        QVector<H264_DVR_FILE_DATA> files(64);
        // Starts at zero, so a search that reports nothing leads to false.
        int count = 0;
        sdk.findFiles(login, c, files.data(), files.size(), &count, 1000);
        for (int i = 0; i < count; ++i) {
            const SdkTime& b = files.at(i).begin;
            const SdkTime& e = files.at(i).end;
            const QDateTime fb(QDate(b.year, b.month, b.day), QTime(b.hour, b.minute, b.second));
            const QDateTime fe(QDate(e.year, e.month, e.day), QTime(e.hour, e.minute, e.second));
            if (fb <= t && t <= fe)
                return true;
        }
        return false;
    }

private slots:
    void scenarioCamerasOpen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString script = EklvTestEnv::sourceDir() + "/tools/demo/make-media.sh";
        const QString scenario = EklvTestEnv::sourceDir() + "/tools/demo/scenario.json";
        const QString service = EklvTestEnv::buildDir() + QStringLiteral("/bin/eklv-fake-service");
        // Read once and handed to both the script and the service. Two readings of the clock could
        // place the events seconds apart from their recordings.
        const QString start = QString::number(QDateTime::currentSecsSinceEpoch());
        QProcess run;
        // setProcessEnvironment() replaces the whole environment, so the system's own is taken
        // first to keep PATH and the rest for bash.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("EKLV_FAKE_SERVICE", service);
        env.insert("EKLV_DEMO_START", start);
        run.setProcessEnvironment(env);
        run.start("bash", {script, dir.path(), scenario});
        // Encoding the clips takes as long as a busy machine makes it: the test's own time-out bounds it.
        QVERIFY(run.waitForFinished(-1));
        // The exit code means something only after a normal exit, so the status is checked with
        // it; the script's error output goes into the failure message.
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 qPrintable(QStringLiteral("status %1, code %2: %3")
                                .arg(run.exitStatus())
                                .arg(run.exitCode())
                                .arg(QString::fromLocal8Bit(run.readAllStandardError()))));

        // The events as the service started at the same instant places them.
        QProcess list;
        list.start(service, {"--scenario", scenario, "--start-time", start, "--list-moments"});
        QVERIFY(list.waitForFinished(-1));
        QCOMPARE(list.exitCode(), 0);
        QMultiMap<QString, QDateTime> events;
        for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
            // A line holds serial, date and time, separated by tabs. The empty piece after the
            // last newline has a single field and is skipped.
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 3)
                events.insert(QString::fromLatin1(fields.at(0)),
                              QDateTime::fromString(QString::fromLatin1(fields.at(1) + ' ' + fields.at(2)),
                                                    "yyyy-MM-dd hh:mm:ss"));
        }

        QFile f(scenario);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonArray cameras = QJsonDocument::fromJson(f.readAll()).object().value("cameras").toArray();
        // An empty list would skip the loop below without checking a single camera.
        QVERIFY(!cameras.isEmpty());

        // The SDK reads the devices file that the script wrote into the temporary directory.
        SimulatedDeviceSdk sdk(dir.filePath("devices.json"));
        QVERIFY(sdk.init(QString()));
        QStringList simulated;
        for (const SimulatedDevice& d : sdk.devices())
            simulated << d.serial;
        int relayOnly = 0;
        int refusing = 0;
        for (const QJsonValue& v : cameras) {
            const QJsonObject cam = v.toObject();
            const QString serial = cam.value("serial").toString();
            const QJsonObject account = cam.value("account").toObject();
            const QJsonObject device = cam.value("device").toObject();
            // Reached through relay links only: no device to open.
            if (!device.value("sdk").toBool(true)) {
                // A missing "sdk" entry counts as true, so a camera is treated as relay-only when
                // the scenario says so outright.
                QVERIFY2(!simulated.contains(serial), qPrintable(serial));
                ++relayOnly;
                continue;
            }
            QVERIFY2(simulated.contains(serial), qPrintable(serial));
            int error = 0;
            // The account comes from the scenario, so this also checks that the script carried
            // user name and password over to the devices file.
            const long login = sdk.loginCloud(serial, 34567, account.value("username").toString(),
                                              account.value("password").toString(), &error);
            if (device.value("login_refused").toBool()) {
                // The right account, and still no way in by serial or by LAN address.
                QVERIFY2(login <= 0, qPrintable(serial));
                const QString lan = cam.value("info").toObject().value("ethernet").toObject().value("ip_addr").toString();
                // The address is tried as well, because the two ways in can be refused
                // independently.
                QVERIFY(sdk.loginLan(lan, 34567, account.value("username").toString(),
                                     account.value("password").toString(), &error) <= 0);
                ++refusing;
                continue;
            }
            QVERIFY2(login > 0, qPrintable(serial));
            // The type is left at its default, unlike the type 2 search in hasEventRecording().
            SdkFindCondition c;
            const int day[3] = {QDate::currentDate().year(), QDate::currentDate().month(), QDate::currentDate().day()};
            std::copy(day, day + 3, c.begin);
            std::copy(day, day + 3, c.end);
            c.end[3] = 23;
            QVector<H264_DVR_FILE_DATA> files(64);
            int count = 0;
            sdk.findFiles(login, c, files.data(), files.size(), &count, 1000);
            // One recording dated today is enough; how many there are is left open.
            QVERIFY2(count >= 1, qPrintable(serial));
            for (const SimulatedDevice& d : sdk.devices()) {
                if (d.serial != serial)
                    continue;
                // QFileInfo gives size 0 for a missing file, so this covers both a missing and an
                // empty clip, for the main and the sub stream.
                QVERIFY(QFileInfo(d.mediaFor(0)).size() > 0);
                QVERIFY(QFileInfo(d.mediaFor(1)).size() > 0);
                QCOMPARE(d.lanAddress, cam.value("info").toObject().value("ethernet").toObject().value("ip_addr").toString());
            }
            // Every motion event of the camera has a recording around it, so its clip plays.
            int eventCount = 0;
            // Each value in "moments" is an array of events, so lists of 3 and 2 events add up to
            // 5. The comparison below also catches lines that were skipped while reading the
            // listing.
            for (const QJsonValue& day : cam.value("moments").toObject())
                eventCount += day.toArray().size();
            QCOMPARE(events.count(serial), eventCount);
            for (const QDateTime& t : events.values(serial)) {
                // A date that did not parse is still counted above, so it is caught here.
                QVERIFY2(t.isValid(), qPrintable(serial));
                QVERIFY2(hasEventRecording(sdk, login, t), qPrintable(serial + " " + t.toString()));
            }
            QVERIFY(sdk.logout(login));
        }
        // The loop looks up scenario cameras only; this total also rules out extra devices. With
        // 16 cameras of which 2 are relay-only it would be 14, and a refusing camera still counts
        // as simulated.
        QCOMPARE(simulated.size(), cameras.size() - relayOnly);
        // The demo's 16-camera place holds relay-only cameras and one device that refuses its login.
        QVERIFY(relayOnly > 0);
        // Makes sure the refusal branch was really taken, and for a single camera.
        QCOMPARE(refusing, 1);
    }
};

EKLV_TEST_CORE_MAIN(TestDemoDevices)
#include "tst_demodevices.moc"

/*
 * Starts the built eklv-fake-service once as a child process and checks it from outside, over its
 * HTTP and HTTPS ports. initTestCase writes the scenario, starts the program and reads the chosen
 * ports from the file it writes; the tests build their addresses from these. All three tests send
 * the same version check, so the two HTTPS tests differ only in the certificates they trust.
 * cleanupTestCase ends the process and checks how it exited.
 */
#include "EklvTest.h"
#include "FakeServiceClient.h"

#include <QJsonArray>
#include <QProcess>
#include <QSslCertificate>

#include <signal.h>

// The executable on its own: a scenario file, a plain and a TLS listener on ephemeral ports, the CA
// written to a file; HTTPS is accepted only by a client that trusts that file.
class TestFakeServiceProcess : public QObject
{
    Q_OBJECT
private:
    QProcess process;
    QString folder;
    // Both ports stay 0 until the port file has been read, so 0 there means that no usable line
    // was found.
    int httpPort = 0;
    int httpsPort = 0;

    static QJsonObject versionCheck()
    {
        return QJsonObject{{"imei", "machine-1"}, {"version", "1.4.0"}, {"platform", "desktop"}, {"build_number", "3"}};
    }

    // Adds to the default authorities and demands verification of the peer. With an empty list
    // only the default ones are left, which must not be enough for this service.
    QSslConfiguration trusting(const QList<QSslCertificate>& extra) const
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        config.setCaCertificates(config.caCertificates() + extra);
        return config;
    }

private slots:
    void initTestCase()
    {
        folder = EklvTestEnv::root() + QStringLiteral("/service");
        QVERIFY(QDir().mkpath(folder));
        const QJsonObject scenario{
            {"version", QJsonObject{{"new_version", true}, {"last_version", "1.5.0"}}},
            {"users", QJsonArray{QJsonObject{{"phone", "987654321"}, {"password", "secret-77"}, {"otp", "4321"}}}}};
        QFile f(folder + "/scenario.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(scenario).toJson());
        f.close();

        const QString program = EklvTestEnv::buildDir() + QStringLiteral("/bin/eklv-fake-service");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program,
                      {"--scenario", folder + "/scenario.json", "--port", "0", "--https-port", "0", "--ca-out",
                       folder + "/ca.pem", "--port-file", folder + "/ports"});
        QVERIFY(process.waitForStarted(EklvTest::kWaitMs));
        // The program chooses its ports itself, so the appearance of this file is the sign that
        // they are known.
        QTRY_VERIFY(QFile::exists(folder + "/ports"));
        QFile ports(folder + "/ports");
        QVERIFY(ports.open(QIODevice::ReadOnly));
        // The two prefixes cannot be confused: in "https=" the fifth character is "s", not "=".
        // The offsets 5 and 6 are the prefix lengths, and text that is no number gives 0, which
        // the checks below reject.
        for (const QByteArray& line : ports.readAll().split('\n')) {
            if (line.startsWith("http="))
                httpPort = line.mid(5).toInt();
            if (line.startsWith("https="))
                httpsPort = line.mid(6).toInt();
        }
        QVERIFY(httpPort > 0);
        QVERIFY(httpsPort > 0);
        QVERIFY(httpPort != httpsPort);
    }

    void answersOverHttp()
    {
        FakeServiceClient client(QStringLiteral("http://127.0.0.1:%1/").arg(httpPort));
        const FakeServiceAnswer a = client.post("api/v2/imei/version/check/", versionCheck());
        QCOMPARE(a.status, 200);
        QCOMPARE(a.json.value("result").toBool(), true);
        const QJsonObject record = a.json.value("data").toArray().first().toObject();
        QCOMPARE(record.value("new_version").toBool(), true);
        QCOMPARE(record.value("last_version").toString(), QStringLiteral("1.5.0"));
    }

    void httpsTrustedThroughCaFile()
    {
        const QList<QSslCertificate> ca = QSslCertificate::fromPath(folder + "/ca.pem");
        // fromPath() returns an empty list for a missing or unreadable file, so this separates a
        // bad CA file from a failed handshake.
        QCOMPARE(ca.size(), 1);
        FakeServiceClient client(QStringLiteral("https://127.0.0.1:%1/").arg(httpsPort));
        client.setSslConfiguration(trusting(ca));
        const FakeServiceAnswer a = client.post("api/v2/imei/version/check/", versionCheck());
        QCOMPARE(a.error, QNetworkReply::NoError);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.json.value("result").toBool(), true);
    }

    void httpsRefusedWithoutCaFile()
    {
        FakeServiceClient client(QStringLiteral("https://127.0.0.1:%1/").arg(httpsPort));
        client.setSslConfiguration(trusting({}));
        const FakeServiceAnswer a = client.post("api/v2/imei/version/check/", versionCheck());
        // The exact error matters: a service that was not listening would also fail, but with a
        // different one. Status 0 and an empty body show that no HTTP answer was received.
        QCOMPARE(a.error, QNetworkReply::SslHandshakeFailedError);
        QCOMPARE(a.status, 0);
        QVERIFY(a.body.isEmpty());
    }

    void cleanupTestCase()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(EklvTest::kWaitMs));
        // A process killed by SIGTERM's default action would be reported as a crash. A normal exit
        // with code 0 means that the program handles the signal and shuts down by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
};

EKLV_TEST_CORE_MAIN(TestFakeServiceProcess)
#include "tst_fakeserviceprocess.moc"

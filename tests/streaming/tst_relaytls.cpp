#include "EklvTest.h"

#include "MediaFixtures.h"
#include "RelayPlaybackFixture.h"
#include "ZEBFakeService.h"

#include <QTemporaryDir>

#include <map>
#include <memory>

// Relay links over HTTPS from the local service, played by the real relay player: a peer is trusted only
// through the system's store or the installation's CA setting, under a name its certificate holds, and
// that holds for an HLS playlist and for each of its segments.
class TestRelayTls : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // "trusted" and "misnamed" have their CAs in the setting's bundle; "misnamed" has a certificate for
    // localhost only; "stranger" has a CA the client was never given.
    std::map<QString, std::unique_ptr<ZEBFakeService>> m_services;
    QString m_bundle;
    RelayPlaybackFixture m_relay;

    static QJsonObject camera(const QString& serial, const QString& relayFile)
    {
        return QJsonObject{{"serial", serial},
                           {"name", serial},
                           {"place", "place-1"},
                           {"account", QJsonObject{{"username", "admin"}, {"password", "device-pass"}}},
                           {"relay", QJsonObject{{"0", relayFile}}}};
    }

    QJsonObject scenario() const
    {
        return QJsonObject{
            {"users", QJsonArray{QJsonObject{{"id", "u1"}, {"phone", "912345678"}, {"password", "pass-1"}, {"otp", "1234"}}}},
            {"companies",
             QJsonArray{QJsonObject{{"id", "c1"},
                                    {"name", "Home"},
                                    {"places", QJsonArray{QJsonObject{{"id", "place-1"}, {"name", "House"}}}}}}},
            {"cameras",
             QJsonArray{camera("CAM900", "clip.ts"), camera("CAM901", "hls/index.m3u8"),
                        camera("CAM902", "segments-on-trusted.m3u8"), camera("CAM903", "segments-on-stranger.m3u8"),
                        camera("CAM904", "segments-on-misnamed.m3u8"), camera("CAM905", "segments-on-plain.m3u8")}}};
    }

    // Without certificate names: a plain http service.
    bool startService(const QString& name, const QStringList& certificateNames)
    {
        ZEBFakeService::Options o;
        o.scenario = scenario();
        o.mediaDir = m_dir.filePath("media");
        (certificateNames.isEmpty() ? o.httpPort : o.httpsPort) = 0;
        o.certificateNames = certificateNames;
        auto service = std::make_unique<ZEBFakeService>(o);
        QString error;
        if (!service->start(&error)) {
            qWarning() << name << error;
            return false;
        }
        m_services[name] = std::move(service);
        return true;
    }

    // The fixture's HLS playlist with its segments named by absolute links on another service.
    bool writeCrossPlaylist(const QString& file, const QString& segmentHost)
    {
        QFile in(m_dir.filePath("media/hls/index.m3u8"));
        QFile out(m_dir.filePath("media/" + file));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return false;
        for (const QByteArray& line : in.readAll().split('\n')) {
            if (!line.isEmpty() && !line.startsWith('#'))
                out.write(segmentHost.toUtf8() + "media/hls/");
            out.write(line + '\n');
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("media/clip.ts"), 4.0).isEmpty());
        QVERIFY(!MediaFixtures::makeClip(m_dir.filePath("media/hls/index.m3u8"), 3.0).isEmpty());
        QVERIFY(startService("trusted", {"127.0.0.1", "localhost"}));
        QVERIFY(startService("misnamed", {"localhost"}));
        QVERIFY(startService("stranger", {"127.0.0.1", "localhost"}));
        QVERIFY(startService("plain", {}));
        // Segment links name each service by 127.0.0.1, which the certificate of "misnamed" lacks.
        for (const char* name : {"trusted", "stranger", "misnamed"})
            QVERIFY(writeCrossPlaylist(QStringLiteral("segments-on-%1.m3u8").arg(name), m_services[name]->httpsUrl()));
        QVERIFY(writeCrossPlaylist(QStringLiteral("segments-on-plain.m3u8"), m_services["plain"]->httpUrl()));

        m_bundle = m_dir.filePath("bundle.pem");
        QFile bundle(m_bundle);
        QVERIFY(bundle.open(QIODevice::WriteOnly));
        bundle.write(m_services["trusted"]->caCertificatePem() + m_services["misnamed"]->caCertificatePem());
        bundle.close();

        m_relay.installPlayer();
    }

    void cleanupTestCase()
    {
        m_relay.removePlayer();
        m_services.clear();
        qunsetenv("EKLV_CA_CERTIFICATES");
    }

    void init()
    {
        for (auto& s : m_services)
            s.second->clearLog();
        QVERIFY(m_relay.showWindow(QSize(320, 180)));
    }

    void cleanup()
    {
        qunsetenv("EKLV_CA_CERTIFICATES");
        QVERIFY(m_relay.closeWindow());
    }

    // A stream begun over https never goes on over http, where its requests (and cookies) would travel
    // in clear: not by a redirect, not by a playlist's links. FFmpeg follows a redirect inside one
    // connection, before its scheme could be checked, so an https stream follows no redirect at all.
    void staysOnHttps_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("location"); // where the https service redirects to; empty: no redirect
        QTest::addColumn<QString>("neverAsked"); // the service that must see no request
        QTest::newRow("redirect to http") << "/relay/CAM900/moved.ts" << "plain" << "plain";
        QTest::newRow("redirect of a playlist to http") << "/relay/CAM901/moved.m3u8" << "plain" << "plain";
        QTest::newRow("playlist with http segments") << "/relay/CAM905/live0.m3u8" << "" << "plain";
        QTest::newRow("redirect to https, not followed either") << "/relay/CAM900/moved.ts" << "trusted" << "";
    }

    void staysOnHttps()
    {
        QFETCH(QString, path);
        QFETCH(QString, location);
        QFETCH(QString, neverAsked);
        qputenv("EKLV_CA_CERTIFICATES", QFile::encodeName(m_bundle));
        ZEBFakeService& trusted = *m_services["trusted"];
        const QString target = path.endsWith(".ts") ? "relay/CAM900/live0.ts" : "relay/CAM901/live0.m3u8";
        if (!location.isEmpty()) {
            ZEBFakeService& to = *m_services[location];
            ZEBFakeScript moved;
            moved.path = path;
            moved.status = 302;
            moved.body = "moved";
            moved.contentType = "text/plain";
            moved.headers.append({"Location", ((location == "plain" ? to.httpUrl() : to.httpsUrl()) + target).toUtf8()});
            trusted.addScript(moved);
        }
        auto c = m_relay.play(QStringLiteral("https://127.0.0.1:%1%2").arg(trusted.httpsPort()).arg(path));
        QSignalSpy ok(c.get(), &ZEBDSSController::snDSSStreamOk);
        QSignalSpy fail(c.get(), &ZEBDSSController::snDSSStreamFail);
        QTRY_VERIFY(ok.count() + fail.count() > 0);
        QCOMPARE(fail.count(), 1);
        QCOMPARE(ok.count(), 0);
        QCOMPARE(m_relay.window()->framesPresented(), quint64(0));
        if (!neverAsked.isEmpty())
            QCOMPARE(m_services[neverAsked]->requestLog().size(), 0);
        // The first request did reach the https service: it was its answer that was refused.
        QVERIFY(!trusted.requestLog().isEmpty());
        if (location == "trusted")
            QCOMPARE(trusted.requestLog().size(), 1);
    }

    void verifiesPeerAndName_data()
    {
        QTest::addColumn<QString>("server");   // the service the link points at
        QTest::addColumn<QString>("host");     // how the link names it
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("caSetting");
        QTest::addColumn<QString>("refusedBy"); // the service that must never see a request; empty: it plays

        const QString ts = "/relay/CAM900/live0.ts", hls = "/relay/CAM901/live0.m3u8";
        QTest::newRow("given CA, MPEG-TS") << "trusted" << "127.0.0.1" << ts << true << "";
        QTest::newRow("given CA, HLS") << "trusted" << "127.0.0.1" << hls << true << "";
        QTest::newRow("given CA, HLS with absolute segment links")
            << "trusted" << "127.0.0.1" << "/relay/CAM902/live0.m3u8" << true << "";
        QTest::newRow("second CA of the bundle, by its certificate's name") << "misnamed" << "localhost" << ts << true << "";

        QTest::newRow("no CA setting, MPEG-TS") << "trusted" << "127.0.0.1" << ts << false << "trusted";
        QTest::newRow("no CA setting, HLS") << "trusted" << "127.0.0.1" << hls << false << "trusted";
        QTest::newRow("unknown CA, MPEG-TS") << "stranger" << "127.0.0.1" << ts << true << "stranger";
        QTest::newRow("unknown CA, HLS") << "stranger" << "127.0.0.1" << hls << true << "stranger";
        QTest::newRow("name not in the certificate, MPEG-TS") << "misnamed" << "127.0.0.1" << ts << true << "misnamed";
        QTest::newRow("name not in the certificate, HLS") << "misnamed" << "127.0.0.1" << hls << true << "misnamed";
        QTest::newRow("HLS segments from an unknown CA")
            << "trusted" << "127.0.0.1" << "/relay/CAM903/live0.m3u8" << true << "stranger";
        QTest::newRow("HLS segments under a name not in the certificate")
            << "trusted" << "127.0.0.1" << "/relay/CAM904/live0.m3u8" << true << "misnamed";
    }
    void verifiesPeerAndName()
    {
        QFETCH(QString, server);
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(bool, caSetting);
        QFETCH(QString, refusedBy);
        if (caSetting)
            qputenv("EKLV_CA_CERTIFICATES", QFile::encodeName(m_bundle));

        const QString link = QStringLiteral("https://%1:%2%3").arg(host).arg(m_services[server]->httpsPort()).arg(path);
        auto c = m_relay.play(link);
        QSignalSpy ok(c.get(), &ZEBDSSController::snDSSStreamOk);
        QSignalSpy fail(c.get(), &ZEBDSSController::snDSSStreamFail);
        QTRY_VERIFY(ok.count() + fail.count() > 0);

        if (refusedBy.isEmpty()) {
            QCOMPARE(fail.count(), 0);
            QCOMPARE(ok.count(), 1);
            QTRY_VERIFY(m_relay.window()->framesPresented() > 0);
            return;
        }
        // Failure comes with the end of the stream thread: nothing is decoded or shown after it.
        QCOMPARE(fail.count(), 1);
        QCOMPARE(ok.count(), 0);
        QCOMPARE(m_relay.window()->framesPresented(), quint64(0));
        // The handshake was refused before any request reached the peer.
        QCOMPARE(m_services[refusedBy]->requestLog().size(), 0);
    }
};

EKLV_TEST_MAIN(TestRelayTls)
#include "tst_relaytls.moc"

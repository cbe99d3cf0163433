/*
 * Runs one ZEBFakeService for the whole class and calls it over loopback HTTP, through
 * FakeServiceClient for JSON requests and through raw requests where the exact path or headers
 * matter. initTestCase writes the media folder and starts the service, so the other methods depend
 * on it having passed. init() then resets the service before each test and each data row, which is
 * why tests can expect exactly one log entry or one live token. scenario() supplies the users,
 * place and camera that the expected answers are built from. The two scenario zone tests load
 * their own ZEBFakeScenario and do not touch the running one.
 */
#include "EklvTest.h"
#include "FakeServiceClient.h"
#include "ZEBCrypto.h"
#include "ZEBFakeScenario.h"
#include "ZEBFakeService.h"
#include "ZEBInstallSettings.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QTimeZone>
#include <QUrlQuery>

#include <memory>

// The local service in the test's own process, on a plain ephemeral port: sign-in with its protected
// password, the protected token, device passwords under the plain token, the request log and scripted
// replies, and media paths that try to leave the media folder.
class TestFakeService : public QObject
{
    Q_OBJECT
private:
    // Created in initTestCase, because its options need the folder and the scenario, and then
    // shared by all tests.
    std::unique_ptr<ZEBFakeService> service;
    // Key for sign-in passwords and for the token in the validation answer. Device passwords and
    // relay links use the plain token as key instead.
    QString passphrase;
    QString folder;
    // Kept without the leading zero. The service has to find the same user for "987654321" and
    // "0987654321".
    const QString phone = QStringLiteral("987654321");
    const QString password = QStringLiteral("secret-77");
    // Known in advance, so a test can authorize itself without signing in first. It belongs to the
    // scenario and therefore still works after init() has reset the service.
    const QString fixedToken = QStringLiteral("fixed-token-of-the-second-user");

    // Builds a new object on each call, so scenarioZone() can add a time zone to its own copy
    // without changing what the service was started with.
    QJsonObject scenario() const
    {
        // The place id must match the one listed under company c1 below. The image path is
        // relative to the media folder, and the service hands it out as a full media address.
        const QJsonObject camera{{"serial", "CAM001"},
                                 {"name", "Gate"},
                                 {"place", "place-1"},
                                 {"account", QJsonObject{{"username", "admin"}, {"password", "device-pass"}}},
                                 {"image", "thumbs/a.jpg"}};
        return QJsonObject{
            {"users",
             QJsonArray{QJsonObject{{"id", "u1"}, {"phone", phone}, {"password", password}, {"otp", "4321"}},
                        QJsonObject{{"id", "u2"},
                                    {"phone", "911111111"},
                                    {"password", "other-pass"},
                                    {"otp", "1111"},
                                    {"token", fixedToken}}}},
            {"companies",
             QJsonArray{QJsonObject{{"id", "c1"},
                                    {"name", "Home"},
                                    {"license", ""},
                                    {"places", QJsonArray{QJsonObject{{"id", "place-1"}, {"name", "House"}}}}}}},
            {"cameras", QJsonArray{camera}}};
    }

    // Returns text encrypted under key. The choice of key is part of what is tested: a password
    // protected under another passphrase has to be refused.
    QString protect(const QString& text, const QString& key) const
    {
        QString out;
        ZEBCrypto::instance()->encrypt(text, key, out);
        return out;
    }

    // Puts the password in as given and encrypts nothing itself, which lets a row send clear text
    // on purpose.
    QJsonObject signInBody(const QString& phoneNumber, const QString& protectedPassword) const
    {
        return QJsonObject{{"device_token", "machine-1"}, {"imei", "machine-1"},   {"password", protectedPassword},
                           {"phone_number", phoneNumber}, {"country_code", "+84"}, {"device_name", "test-host"},
                           {"app_version", "1.4.0"}};
    }

    // The id is the one from the sign-in answer, which ties the code to that sign-in attempt.
    QJsonObject validateBody(const QString& id, const QString& code) const
    {
        return QJsonObject{{"otp", code}, {"device_token", "machine-1"}, {"imei", "machine-1"},
                           {"id", id},    {"device_name", "test-host"},  {"app_version", "1.4.0"}};
    }

private slots:
    void initTestCase()
    {
        // Has to be read before any data function runs, since signIn_data() encrypts its rows with
        // it. QTest calls initTestCase ahead of them.
        passphrase = ZEBInstallSettings::passphrase();
        QVERIFY(!passphrase.isEmpty());
        folder = EklvTestEnv::root() + QStringLiteral("/service");
        QVERIFY(QDir().mkpath(folder + "/media/thumbs"));
        QFile image(folder + "/media/thumbs/a.jpg");
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write("not really a jpeg");
        image.close();
        // Lies one level above the media folder. A request that gets out would return this text,
        // and mediaPaths() looks for it in each body.
        QFile secret(folder + "/secret.txt");
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("outside the media folder");
        secret.close();
        // A link inside the media folder to its own parent, so a path without any dots still leads
        // out. QFile::link fails if the name already exists, so the test needs a folder without an
        // earlier link.
        QVERIFY(QFile::link(folder, folder + "/media/link-out"));

        ZEBFakeService::Options o;
        o.scenario = scenario();
        o.mediaDir = folder + "/media";
        // With port 0 the system picks a free port. The real number is known only after start(),
        // so addresses are always taken from httpUrl() or httpPort().
        o.httpPort = 0;
        // This is the reset of the unique_ptr, which takes over the new object; the one in init()
        // is the service's own.
        service.reset(new ZEBFakeService(o));
        QString error;
        QVERIFY2(service->start(&error), qPrintable(error));
        QVERIFY(service->httpPort() > 0);
        QVERIFY(service->httpUrl().startsWith("http://127.0.0.1:"));
    }

    // QTest runs this before each data row as well, so neither log entries nor scripts carry over
    // from one row to the next.
    void init() { QVERIFY(service->reset()); }

    void signIn_data()
    {
        QTest::addColumn<QString>("phoneNumber");
        QTest::addColumn<QString>("sentPassword");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right password") << phone << protect(password, passphrase) << true;
        QTest::newRow("leading zero") << "0" + phone << protect(password, passphrase) << true;
        QTest::newRow("wrong password") << phone << protect("secret-78", passphrase) << false;
        // The right password, but not encrypted: the service must not fall back to comparing it as
        // sent.
        QTest::newRow("clear text") << phone << password << false;
        // Properly encrypted text of the right password under a different key, so only the key can
        // be the reason for the refusal.
        QTest::newRow("other passphrase") << phone << protect(password, passphrase + "x") << false;
        QTest::newRow("unknown phone") << "900000000" << protect(password, passphrase) << false;
    }

    // A refused sign-in is still HTTP 200. The verdict is in the body: result, code_status 1200 or
    // 1400, and one data entry or none.
    void signIn()
    {
        QFETCH(QString, phoneNumber);
        QFETCH(QString, sentPassword);
        QFETCH(bool, accepted);
        FakeServiceClient client(service->httpUrl());
        const FakeServiceAnswer a = client.post("api/v2/auth/sign-in-v2/", signInBody(phoneNumber, sentPassword));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.json.value("result").toBool(), accepted);
        QCOMPARE(a.json.value("code_status").toInt(), accepted ? 1200 : 1400);
        const QJsonArray data = a.json.value("data").toArray();
        QCOMPARE(data.size(), accepted ? 1 : 0);
        if (accepted) {
            QVERIFY(!data.first().toObject().value("id").toString().isEmpty());
            // The answer carries the stored number, so the row that sent "0987654321" also gets
            // "987654321" back.
            QCOMPARE(data.first().toObject().value("phone_number").toString(), phone);
        } else {
            QVERIFY(!a.json.value("message").toString().isEmpty());
        }
    }

    // Follows one session from sign-in to sign-out. The order matters, as each step uses the id or
    // token of an earlier one and the last call shows that the token has ended.
    void validatedTokenIsProtected()
    {
        FakeServiceClient client(service->httpUrl());
        const FakeServiceAnswer signIn =
            client.post("api/v2/auth/sign-in-v2/", signInBody(phone, protect(password, passphrase)));
        const QString id = signIn.json.value("data").toArray().first().toObject().value("id").toString();
        QVERIFY(!id.isEmpty());

        // A wrong code must not use up the sign-in: the same id is accepted with the right code
        // right after.
        const FakeServiceAnswer wrong = client.post("api/v2/auth/validate-v2/", validateBody(id, "0000"));
        QCOMPARE(wrong.json.value("result").toBool(), false);
        const FakeServiceAnswer right = client.post("api/v2/auth/validate-v2/", validateBody(id, "4321"));
        QCOMPARE(right.json.value("result").toBool(), true);
        const QJsonObject login = right.json.value("data").toArray().first().toObject();
        QCOMPARE(login.value("id").toString(), QStringLiteral("u1"));
        QCOMPARE(login.value("status").toBool(), true);
        const QString protectedToken = login.value("token").toString();
        QString token;
        // The token travels encrypted under the passphrase, and the client has to decrypt it
        // before use.
        QVERIFY(ZEBCrypto::instance()->decrypt(protectedToken, passphrase, token));
        QVERIFY(token.size() >= 32);
        // Compares the whole list, so it also shows that validation issued exactly one token for
        // this user.
        QCOMPARE(service->tokensOf(phone), QStringList{token});
        // A code is good for one validation only.
        QCOMPARE(client.post("api/v2/auth/validate-v2/", validateBody(id, "4321")).json.value("result").toBool(),
                 false);

        const QJsonObject empty;
        // The same request three times, with no token, the encrypted token and the plain one. Only
        // the last is let in, so a client that forgets to decrypt gets 401.
        QCOMPARE(client.post("api/v2/des/company-place/list/", empty).status, 401);
        client.setToken(protectedToken);
        QCOMPARE(client.post("api/v2/des/company-place/list/", empty).status, 401);
        client.setToken(token);
        const FakeServiceAnswer companies = client.post("api/v2/des/company-place/list/", empty);
        QCOMPARE(companies.status, 200);
        QCOMPARE(companies.json.value("data").toArray().first().toObject().value("id").toString(),
                 QStringLiteral("c1"));

        // The client still holds the token after signing out. The 401 that follows therefore comes
        // from the service having dropped it, not from a missing header.
        const FakeServiceAnswer out =
            client.post("api/v2/auth/sign-out/", QJsonObject{{"device_token", "machine-1"}, {"imei", "machine-1"}});
        QCOMPARE(out.json.value("result").toBool(), true);
        QCOMPARE(client.post("api/v2/des/company-place/list/", empty).status, 401);
    }

    // The device password is encrypted under the caller's plain token, so each session receives a
    // different text for the same camera.
    void protectedUnderPlainToken()
    {
        FakeServiceClient client(service->httpUrl());
        client.setToken(fixedToken);
        const FakeServiceAnswer a = client.post(
            "api/v2/des/camera/streaming-info/",
            QJsonObject{{"app_version", "1.4.0"}, {"device_name", "test-host"}, {"camera_list", QJsonArray{"CAM001"}}});
        QCOMPARE(a.status, 200);
        const QJsonObject detail = a.json.value("data").toArray().first().toObject();
        QCOMPARE(detail.value("serial").toString(), QStringLiteral("CAM001"));
        const QString sent = detail.value("account").toObject().value("password").toString();
        QString device;
        // Both checks are needed: failure under the passphrase rules out the sign-in key, and
        // success under the token proves the right one.
        QVERIFY(!ZEBCrypto::instance()->decrypt(sent, passphrase, device));
        QVERIFY(ZEBCrypto::instance()->decrypt(sent, fixedToken, device));
        QCOMPARE(device, QStringLiteral("device-pass"));
        // httpUrl() ends in a slash, so paths are appended without a leading one.
        QCOMPARE(detail.value("image_info").toObject().value("image_url").toString(),
                 service->httpUrl() + "media/thumbs/a.jpg");

        // The relay link the viewer admission hands out: the stream number sits sixth from the end.
        QString link;
        // relayLink() returns encrypted JSON text; the address is read from its play_url only
        // after decryption.
        QVERIFY(ZEBCrypto::instance()->decrypt(service->relayLink("CAM001", fixedToken, false), fixedToken, link));
        const QString playUrl = QJsonDocument::fromJson(link.toUtf8()).object().value("play_url").toString();
        QCOMPARE(playUrl, service->httpUrl() + "relay/CAM001/live0.m3u8");
        // The last six characters of "live0.m3u8" are "0.m3u8", so size() - 6 is the index of the
        // 0. A longer extension or a two-digit number would move it.
        QCOMPARE(playUrl.at(playUrl.size() - 6), QChar('0'));
    }

    // Checks the log and the scripts both in-process and over HTTP. The steps build on each other,
    // since scripts and log entries stay until the reset near the end.
    void requestLogAndScript()
    {
        FakeServiceClient client(service->httpUrl());
        client.setToken(fixedToken);
        // The query is added to see it logged apart from the path and without its question mark.
        client.post("api/v2/des/camera/info/?probe=1", QJsonObject{{"serial", "CAM001"}});
        const QList<ZEBFakeLogEntry> log = service->requestLog();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().method, QStringLiteral("POST"));
        QCOMPARE(log.first().path, QStringLiteral("/api/v2/des/camera/info/"));
        QCOMPARE(log.first().query, QStringLiteral("probe=1"));
        QCOMPARE(log.first().header("authorization"), "Token " + fixedToken);
        QCOMPARE(log.first().header("device-platfrom"), QStringLiteral("desktop"));
        QCOMPARE(log.first().bodyJson().value("serial").toString(), QStringLiteral("CAM001"));
        QCOMPARE(log.first().status, 200);

        // The same log over HTTP; the log calls themselves are not logged.
        FakeServiceClient tester(service->httpUrl());
        // This client has no token, so the control calls must work without one. The size stays 1
        // although this is the second request.
        const QJsonArray remote = QJsonDocument::fromJson(tester.get("__log").body).array();
        QCOMPARE(remote.size(), 1);
        QCOMPARE(remote.first().toObject().value("path").toString(), log.first().path);

        // times 1 means that the script is used up by a single request. The next call to the same
        // path gets the usual 200 again.
        const QJsonObject script{{"path", "/api/v2/des/camera/info/"},
                                 {"status", 503},
                                 {"json", QJsonObject{{"detail", "scripted"}}},
                                 {"delay_ms", 300},
                                 {"times", 1}};
        QCOMPARE(tester.post("__script", script).status, 200);
        const FakeServiceAnswer scripted = client.post("api/v2/des/camera/info/", QJsonObject{{"serial", "CAM001"}});
        QCOMPARE(scripted.status, 503);
        QCOMPARE(scripted.json.value("detail").toString(), QStringLiteral("scripted"));
        // Only the lower bound is checked, so a slow machine cannot make the test fail.
        QVERIFY(scripted.elapsedMs >= 300);
        const FakeServiceAnswer after = client.post("api/v2/des/camera/info/", QJsonObject{{"serial", "CAM001"}});
        QCOMPARE(after.status, 200);
        QCOMPARE(after.json.value("data").toArray().first().toObject().value("camera_serial").toString(),
                 QStringLiteral("CAM001"));

        // A script given in-process with status 0 only delays the usual answer.
        ZEBFakeScript slow;
        slow.path = QStringLiteral("/api/v2/des/camera/info/");
        slow.status = 0;
        slow.delayMs = 200;
        service->addScript(slow);
        const FakeServiceAnswer delayed = client.post("api/v2/des/camera/info/", QJsonObject{{"serial", "CAM001"}});
        QCOMPARE(delayed.status, 200);
        QVERIFY(delayed.elapsedMs >= 200);

        // The log is empty afterwards, so the reset clears it and does not record itself.
        QCOMPARE(tester.post("__reset", QJsonObject()).status, 200);
        QVERIFY(service->requestLog().isEmpty());
        // Had the reset kept the slow script, it would still come first.
        ZEBFakeScript teapot;
        teapot.path = slow.path;
        // The usual answer to this request is 200, so a 418 can come only from this script.
        teapot.status = 418;
        teapot.times = 1;
        service->addScript(teapot);
        QCOMPARE(client.post("api/v2/des/camera/info/", QJsonObject{{"serial", "CAM001"}}).status, 418);
    }

    // A held script logs the request on arrival but keeps the reply back until releaseHeld() is
    // called for its path.
    void heldReplyWaitsForItsRelease()
    {
        const QString path = QStringLiteral("/api/v2/des/camera/info/");
        // With no request waiting there is nothing to release, which is reported as false.
        QVERIFY(!service->releaseHeld(path));
        ZEBFakeScript held;
        held.path = path;
        held.status = 503;
        held.body = R"({"detail":"held"})";
        held.held = true;
        service->addScript(held);
        // The network manager is used directly because the reply must be observed while
        // unfinished. It is declared before the reply so that it is destroyed after it; as the
        // reply's parent it would otherwise delete the reply first, and the unique_ptr would
        // delete it again.
        QNetworkAccessManager manager;
        // mid(1) drops the leading slash, as httpUrl() already ends in one. The request carries no
        // token and still gets the scripted 503, so the script is applied ahead of the token
        // check.
        QNetworkRequest request(QUrl(service->httpUrl() + path.mid(1)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> reply(manager.post(request, QByteArray("{}")));
        QTRY_COMPARE(service->requestLog().size(), 1);
        // Gives a reply that was not held time to arrive, so that the next check means something.
        QTest::qWait(100);
        QVERIFY(!reply->isFinished());
        // Status 0 marks a logged request that has not been answered yet; the same entry shows 503
        // after the release.
        QCOMPARE(service->requestLog().first().status, 0);
        // Repeats the call because the log entry may appear before the reply can be released. It
        // stops at the first true, so the reply is released once, and waiting this way keeps the
        // event loop running.
        QVERIFY(QTest::qWaitFor([&] { return service->releaseHeld(path); }, EklvTest::kWaitMs));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
        QCOMPARE(reply->readAll(), QByteArray(R"({"detail":"held"})"));
        QCOMPARE(service->requestLog().first().status, 503);
        // One release uses up the waiting reply, so a second one finds nothing.
        QVERIFY(!service->releaseHeld(path));
    }

    // Sends the headers first and the body six seconds later over a plain socket, which gives
    // control over the pause between the two.
    void bodyBehindItsHeadersIsWaitedFor()
    {
        // As from a client whose requesting thread stood still for longer than the library's own 5 s.
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), service->httpPort());
        QVERIFY(socket.waitForConnected(EklvTest::kWaitMs));
        const QByteArray body = R"({"serial":"CAM001"})";
        // "Connection: close" makes the service end the connection after its answer, which is what
        // ends the read loop below. Content-Length announces the 19 bytes of body that are still
        // to come.
        socket.write("POST /api/v2/des/camera/info/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                     "Content-Type: application/json\r\nAuthorization: Token "
                     + fixedToken.toUtf8()
                     + "\r\ndevice-platform: desktop\r\ndevice-platfrom: desktop\r\ngis: \r\nlanguage: vi\r\n"
                       "license: \r\npackage: com.eklv.camera.desktop\r\nplaceID: \r\nversion: 1.4.0\r\n"
                       "Content-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n");
        QVERIFY(socket.waitForBytesWritten(EklvTest::kWaitMs));
        // Must stay above 5 s; with a shorter pause the test would pass without showing that the
        // service waits longer than the library does by itself.
        QTest::qWait(6000);
        socket.write(body);
        QByteArray all;
        // The loop ends when the connection closes or a wait times out. The readAll() after it
        // collects bytes that arrived together with the close.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(EklvTest::kWaitMs))
            all += socket.readAll();
        all += socket.readAll();
        QVERIFY2(all.startsWith("HTTP/1.1 200"), all.left(all.indexOf("\r\n")).constData());
        QCOMPARE(service->requestLog().size(), 1);
        QCOMPARE(service->requestLog().first().bodyJson().value("serial").toString(), QStringLiteral("CAM001"));
    }

    // A path that stays inside but names no file gives 404, and one that leads out gives 403, so
    // the status tells which check answered.
    void mediaPaths_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("inside") << QByteArray("/media/thumbs/a.jpg") << 200;
        QTest::newRow("missing") << QByteArray("/media/thumbs/b.jpg") << 404;
        QTest::newRow("dot dot") << QByteArray("/media/../secret.txt") << 403;
        // %2e is a dot, so this becomes "../secret.txt" once decoded. The check has to look at the
        // decoded path.
        QTest::newRow("encoded dot dot") << QByteArray("/media/%2e%2e/secret.txt") << 403;
        QTest::newRow("deeper dot dot") << QByteArray("/media/thumbs/../../secret.txt") << 403;
        // %2f is a slash, so this decodes to the same path as the row above,
        // "thumbs/../../secret.txt": one level down and two up.
        QTest::newRow("encoded slashes") << QByteArray("/media/thumbs%2f..%2f..%2fsecret.txt") << 403;
        // What follows "/media/" is "/etc/passwd", an absolute path that could replace the media
        // folder when the two are joined.
        QTest::newRow("absolute") << QByteArray("/media//etc/passwd") << 403;
        // %5c is a backslash. It is refused with 403 even though, where it is an ordinary
        // character in file names, it would merely name a missing file.
        QTest::newRow("backslash") << QByteArray("/media/..%5csecret.txt") << 403;
        // Nothing in the text of this path is suspicious; only resolving the link shows that the
        // file lies outside.
        QTest::newRow("link out") << QByteArray("/media/link-out/secret.txt") << 403;
    }

    void mediaPaths()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QByteArray body;
        QCOMPARE(FakeServiceClient::rawGetStatus(quint16(service->httpPort()), path, &body), status);
        // Checked for each row, so a refusal that still carried the file's text would fail too.
        QVERIFY(!body.contains("outside the media folder"));
        if (status == 200)
            QCOMPARE(body, QByteArray("not really a jpeg"));
    }

    // The pictures the client asks for by key are drawn by the service; a file of that name in the media
    // folder wins.
    void desktopPictures_data()
    {
        // A default QSize() is invalid and marks the rows that expect 404.
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QSize>("size");
        QTest::newRow("login picture") << QByteArray("icon_login") << QSize(1080, 976);
        QTest::newRow("title icon") << QByteArray("icon_title_1.4.0") << QSize(48, 48);
        QTest::newRow("motion notification") << QByteArray("icon_notify_type_101001") << QSize(156, 120);
        QTest::newRow("camera notification") << QByteArray("icon_notify_type_102001") << QSize(156, 120);
        QTest::newRow("unread letter") << QByteArray("icon_inbox_type_202001") << QSize(120, 120);
        QTest::newRow("read letter") << QByteArray("icon_inbox_type_202001_read") << QSize(120, 120);
        // The size 2 x 3 belongs to the file the test writes itself. The service draws
        // notification pictures at 156 x 120, so the size shows which one was sent.
        QTest::newRow("from the media folder") << QByteArray("icon_notify_type_7") << QSize(2, 3);
        QTest::newRow("unknown key") << QByteArray("icon_nothing") << QSize();
        // The beginning of the key is known, but the part that should follow is missing or, in the
        // next row, not a number. A matching prefix alone must not produce a picture.
        QTest::newRow("title of no version") << QByteArray("icon_title_") << QSize();
        QTest::newRow("type not a number") << QByteArray("icon_notify_type_x") << QSize();
    }

    void desktopPictures()
    {
        QFETCH(QByteArray, key);
        QFETCH(QSize, size);
        // The file is written while the service is already running, so the service must look in
        // the folder at the time of the request. Each row writes it again and can run alone.
        const QString desktop = folder + "/media/images/desktop";
        QVERIFY(QDir().mkpath(desktop));
        QImage own(2, 3, QImage::Format_RGB32);
        own.fill(Qt::red);
        QVERIFY(own.save(desktop + "/icon_notify_type_7_3x.png", "PNG"));

        QByteArray body;
        const QByteArray path = "/media/images/desktop/" + key + "_3x.png";
        QCOMPARE(FakeServiceClient::rawGetStatus(quint16(service->httpPort()), path, &body), size.isValid() ? 200 : 404);
        if (!size.isValid())
            return;
        // A body that is not a PNG gives a null image of size 0 x 0, which the size comparison
        // catches.
        const QImage image = QImage::fromData(body, "PNG");
        QCOMPARE(image.size(), size);
        // Something is drawn: not one flat colour.
        QVERIFY(image.pixel(0, 0) != image.pixel(size.width() / 2, size.height() / 2) || size == QSize(2, 3));
        // Only the name with the scale suffix is a picture.
        QCOMPARE(FakeServiceClient::rawGetStatus(quint16(service->httpPort()), "/media/images/desktop/" + key + ".png"),
                 404);
    }

    // desktopPictures() would also pass if all notification types shared one drawing. Here the
    // bytes are compared, once for two types and once for the same letter type with and without
    // "_read".
    void picturesByTypeDiffer()
    {
        QByteArray motion;
        QByteArray camera;
        QByteArray unread;
        QByteArray read;
        const quint16 port = quint16(service->httpPort());
        QCOMPARE(FakeServiceClient::rawGetStatus(port, "/media/images/desktop/icon_notify_type_101001_3x.png", &motion), 200);
        QCOMPARE(FakeServiceClient::rawGetStatus(port, "/media/images/desktop/icon_notify_type_102001_3x.png", &camera), 200);
        QCOMPARE(FakeServiceClient::rawGetStatus(port, "/media/images/desktop/icon_inbox_type_205001_3x.png", &unread), 200);
        QCOMPARE(FakeServiceClient::rawGetStatus(port, "/media/images/desktop/icon_inbox_type_205001_read_3x.png", &read),
                 200);
        QVERIFY(motion != camera);
        QVERIFY(unread != read);
    }

    // Players seek in recordings with byte ranges; the file holds "not really a jpeg" (17 bytes).
    void mediaRanges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("content");
        // Both ends of a range count, so 0-2 is three bytes.
        QTest::newRow("first bytes") << QByteArray("bytes=0-2") << 206 << QByteArray("not");
        // A range without a start counts from the end: the last four of 17 bytes are offsets 13 to
        // 16.
        QTest::newRow("suffix") << QByteArray("bytes=-4") << 206 << QByteArray("jpeg");
        // Offset 11 is the "a"; the end is cut from 99 to the last offset, 16, which leaves six
        // bytes.
        QTest::newRow("past the end is cut") << QByteArray("bytes=11-99") << 206 << QByteArray("a jpeg");
        // The last offset is 16, so a range from 17 holds no byte and is answered with 416.
        QTest::newRow("starts past the end") << QByteArray("bytes=17-20") << 416 << QByteArray();
    }

    void mediaRanges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, content);
        QByteArray body;
        QCOMPARE(FakeServiceClient::rawGetStatus(quint16(service->httpPort()), "/media/thumbs/a.jpg", &body,
                                                 "Range: " + range + "\r\n"),
                 status);
        QCOMPARE(body, content);
    }

    // Paging numbers a client might send, up to the largest 32-bit ones: answered, never a crash.
    void pagesOfAnySize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("rowsKey");
        // This is 2 to the power of 30. Multiplied by a page size of 20 it gives 21474836480,
        // which in 32 bits would wrap round to 0 and look like the first page.
        const double farPage = 1073741824.0;
        const double most = 2147483647.0;
        QTest::newRow("notifications, far page")
            << "api/v2/inbox/notification/list/"
            << QJsonObject{{"page_number", farPage}, {"max_record", 20}, {"resize_img", true}} << "notifications";
        QTest::newRow("notifications, largest size")
            << "api/v2/inbox/notification/list/"
            << QJsonObject{{"page_number", most}, {"max_record", most}, {"resize_img", true}} << "notifications";
        QTest::newRow("letters, far page") << "api/v2/inbox/letter/list/"
                                           << QJsonObject{{"page_number", farPage}, {"max_record", 15}} << "letters";
        // Page 2 of this size starts at row 2147483647 already, so adding the size once more
        // passes the 32-bit limit.
        QTest::newRow("letters, largest size") << "api/v2/inbox/letter/list/"
                                               << QJsonObject{{"page_number", 2}, {"max_record", most}} << "letters";
        const QJsonObject day{{"serial", "CAM001"},
                              {"start_time", "2024-03-07T00:00:00"},
                              {"stop_time", "2024-03-07T23:59:59"},
                              {"timezone_name", "Asia/Ho_Chi_Minh"}};
        QJsonObject farRecordings = day;
        // This request carries its paging numbers as strings, unlike the inbox lists, so the large
        // values also go through text conversion.
        farRecordings.insert("page_number", "1073741824");
        farRecordings.insert("max_record", "30");
        QTest::newRow("recordings, far page") << "api/v2/camera/playback-v2/" << farRecordings << "record_page";
        QJsonObject largestRecordings = day;
        largestRecordings.insert("page_number", "2147483647");
        largestRecordings.insert("max_record", "2147483647");
        QTest::newRow("recordings, largest size") << "api/v2/camera/playback-v2/" << largestRecordings << "record_page";
    }

    void pagesOfAnySize()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, rowsKey);
        FakeServiceClient client(service->httpUrl());
        client.setToken(fixedToken);
        const FakeServiceAnswer a = client.post(path, body);
        QCOMPARE(a.status, 200);
        QVERIFY(a.json.value("result").toBool());
        const QJsonObject page = a.json.value("data").toArray().first().toObject();
        QVERIFY(page.value(rowsKey).isArray());
        // A page this far out must come back as an empty array, not as a missing key and not as
        // rows from a wrapped offset.
        QVERIFY(page.value(rowsKey).toArray().isEmpty());
        // The default of -1 makes a missing or non-numeric page_total fail here instead of passing
        // as 0.
        QVERIFY(page.value("page_total").toInt(-1) >= 0);
        QVERIFY(page.value("page_total").toInt(-1) <= 1);
    }

    // The client reads days in the test's zone (TZ); the service follows it unless the scenario names one.
    void scenarioZone_data()
    {
        // An undefined value stands for a scenario without the key; the test then leaves it out.
        QTest::addColumn<QJsonValue>("zone");
        QTest::addColumn<QString>("expected"); // empty: the machine's zone
        QTest::newRow("unnamed: the machine's") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("named") << QJsonValue("Asia/Ho_Chi_Minh") << QStringLiteral("Asia/Ho_Chi_Minh");
        // Honolulu and Ho Chi Minh City are 17 hours apart. At 20:00 UTC it is 10:00 in the first
        // and 03:00 of the next day in the second, so "today" depends on the zone for much of the
        // day.
        QTest::newRow("named, far west") << QJsonValue("Pacific/Honolulu") << QStringLiteral("Pacific/Honolulu");
    }

    void scenarioZone()
    {
        QFETCH(QJsonValue, zone);
        QFETCH(QString, expected);
        QJsonObject json = scenario();
        if (!zone.isUndefined())
            json.insert("timezone", zone);
        ZEBFakeScenario s;
        QString error;
        QVERIFY2(s.load(json, &error), qPrintable(error));
        const QTimeZone want = expected.isEmpty() ? QTimeZone::systemTimeZone() : QTimeZone(expected.toUtf8());
        const QDateTime now = QDateTime::currentDateTimeUtc().toTimeZone(want);
        QCOMPARE(s.today(), now.date());
        // Compared as seconds since the epoch, so the right wall clock time in the wrong zone
        // fails: 10:30 in Ho Chi Minh City is 03:30 UTC.
        QCOMPARE(s.time(QJsonValue("today 10:30")), QDateTime(now.date(), QTime(10, 30), want).toSecsSinceEpoch());
        // Without a named zone the results must also match Qt's plain local time, which is how a
        // client without zone handling reads the day.
        if (expected.isEmpty()) {
            QCOMPARE(s.today(), QDate::currentDate());
            QCOMPARE(s.time(QJsonValue("today 10:30")),
                     QDateTime(QDate::currentDate(), QTime(10, 30)).toSecsSinceEpoch());
        }
    }

    // An unknown zone makes load() fail instead of quietly using the machine's zone, and the
    // message has to name the key at fault.
    void unknownScenarioZoneRefused()
    {
        QJsonObject json = scenario();
        json.insert("timezone", "Nowhere/Atlantis");
        ZEBFakeScenario s;
        QString error;
        QVERIFY(!s.load(json, &error));
        QVERIFY(error.contains("timezone"));
    }

    void cleanupTestCase()
    {
        service->stop();
        // stop() has to be finished when it returns, since the state is checked at once.
        QVERIFY(!service->isRunning());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file, and
// it must follow the class definition.
EKLV_TEST_CORE_MAIN(TestFakeService)
#include "tst_fakeservice.moc"

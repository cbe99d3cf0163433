/*
 * Drives the REST client against peers on the loopback address and checks what reaches the caller,
 * the wire, the settings file and the debug output. A test scripts a path on a peer, starts a call
 * through ZEBApiSession and hands the request to a Watch, which records its signals until the
 * request object is gone. The session, hooks, timings and settings store are shared by the whole
 * process, so init() resets what tests change, while the HTTP peer lives for the whole run and the
 * HTTPS one from its first use.
 */
#include "EklvTest.h"

#include "EndlessServer.h"
#include "LocalRestServer.h"
#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBApiTimings.h"
#include "ZEBLatestRequest.h"
#include "ZEBProgramRestart.h"
#include "ZEBRequest.h"
#include "ZEBSettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// Put into the environment by initTestCase() and expected back as the value of the gis header.
const char* kGisKey = "0123456789abcdef0123456789abcdef";
// A small bound for the size tests, so that they need not stream the real one.
constexpr qint64 kSmallBound = 1024 * 1024;
// Growth of the process's peak memory allowed during such a call: the bound, Qt's small read buffer
// and the first use of the network stack. Without a bound it grows by the gigabyte.
constexpr qint64 kMemorySlack = 48 * 1024 * 1024;
// What the server may send before the client's close reaches it: mostly loopback socket buffers,
// which kernel auto-tuning grows to tens of MB, none of it in the process.
constexpr qint64 kSocketSlack = 256 * 1024 * 1024;

// Debug output captured while a test runs.
QStringList g_messages;
// A plain function because qInstallMessageHandler() takes a function pointer, which a capturing
// lambda cannot become; the text therefore goes to a global list.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages.append(message);
}

// Text that does not parse, or whose top level is not an object, gives an empty object. A typing
// error in an expected value would thus compare equal to the empty object of a failed call.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// What one request delivered: its signals in order and whether the object went away.
struct Delivery
{
    int sendSignals = 0;
    int headerSignals = 0;
    QJsonObject obj;
    // Starts at -1 because 0 is a real result, the status of a call that got no answer.
    int status = -1;
    QMap<QString, QString> headers;
    QJsonObject headerObj;
    int headerStatus = -1;
    bool headerFirst = false;
};

// Records both signals of one request. Build it before the event loop runs again after the call
// was made, or a signal could pass unrecorded. The request is held by a QPointer, which turns null
// by itself when the object is deleted, so a Watch neither owns the request nor keeps it alive.
class Watch
{
public:
    explicit Watch(ZEBRequest* request)
        : m_request(request)
    {
        QObject::connect(request, &ZEBRequest::sendSignal, &m_context, [this](QJsonObject obj, int status) {
            ++m_d.sendSignals;
            m_d.obj = obj;
            m_d.status = status;
        });
        QObject::connect(request, &ZEBRequest::sendSignalHeader, &m_context,
                         [this](QMap<QString, QString> headers, QJsonObject obj, int status) {
                             // No sendSignal counted yet means that this signal overtook it. The
                             // flag then stays set, however many signals follow.
                             if (m_d.sendSignals == 0)
                                 m_d.headerFirst = true;
                             ++m_d.headerSignals;
                             m_d.headers = headers;
                             m_d.headerObj = obj;
                             m_d.headerStatus = status;
                         });
    }

    // Waits until the request object is gone (it frees itself once the call ended).
    bool waitEnded(int ms = EklvTest::kWaitMs)
    {
        // qWaitFor() keeps the event loop running, which the network reply and the deferred
        // deletion need. It returns as soon as the pointer is null, and false if that has not
        // happened after ms.
        return QTest::qWaitFor([this] { return m_request.isNull(); }, ms);
    }

    const Delivery& d() const { return m_d; }

private:
    QPointer<ZEBRequest> m_request;
    // The receiver of both connections. It is destroyed with the Watch, which cuts them, so a
    // request that outlives its Watch cannot call lambdas holding a dead this.
    QObject m_context;
    Delivery m_d;
};

// A raw peer that keeps the header lines in the order they arrived.
class RawPeer : public QObject
{
public:
    RawPeer()
    {
        // Without a port argument the system picks a free one, which url() reads back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
                // A request may come in several pieces, so the bytes are gathered until the blank
                // line that ends the headers has arrived.
                m_buffer += socket->readAll();
                const int end = m_buffer.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // Splitting at the line feed leaves a carriage return at the end of each line,
                // which the trimming below takes off.
                m_lines = m_buffer.left(end).split('\n');
                for (QByteArray& line : m_lines)
                    line = line.trimmed();
                // The length of 2 matches the body "{}", so the client sees a complete answer
                // before the connection closes.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                              "Connection: close\r\n\r\n{}");
                socket->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/raw").arg(m_server.serverPort()); }
    // (name, value) of every header line in order of arrival.
    QList<QPair<QString, QString>> headers() const
    {
        QList<QPair<QString, QString>> out;
        for (int i = 1; i < m_lines.size(); ++i) {
            const int colon = m_lines[i].indexOf(':');
            if (colon > 0)
                out.append({QString::fromUtf8(m_lines[i].left(colon)), QString::fromUtf8(m_lines[i].mid(colon + 1).trimmed())});
        }
        return out;
    }

private:
    QTcpServer m_server;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
};

// Listening for a moment makes the system hand out a free port; after close() nothing listens
// there and a connection to it is refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

bool runOpenssl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    // waitForFinished() is false when the program could not be started or ran over 60 seconds. The
    // exit status is asked before the exit code because the code means nothing after a crash.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

class TestRestClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("EKLV_GIS_KEY", kGisKey);
        // A value inherited from the caller's environment could make the HTTPS peer trusted and
        // spoil the test that expects a refusal.
        qunsetenv("EKLV_CA_CERTIFICATES");
        m_http = std::make_unique<LocalRestServer>(std::make_unique<httplib::Server>());
        QVERIFY(m_http->valid());
        ZEBApiHooks& hooks = ZEBApiHooks::instance();
        hooks.currentPlaceId = []() { return QStringLiteral("P-7"); };
        hooks.apiError = [this](int code, const QJsonObject& reply) { m_apiErrors.append({code, reply}); };
        hooks.clearSessionUi = [this]() { ++m_clearUi; };
        // Stands in for the real restart. It notes which token lies on disk at that very moment,
        // so the order of clearing, syncing and restarting can be checked, not just the final
        // state.
        hooks.restartProgram = [this]() {
            // What a new process would read: a fresh view of the settings file.
            QSettings onDisk(ZEBSettingsStore::instance()->fileName(), QSettings::NativeFormat);
            m_restartSawToken.append(onDisk.value(QStringLiteral("TOKEN")).toString());
        };
    }

    void cleanupTestCase()
    {
        // The hooks hold lambdas that capture this, so they are replaced before the test object
        // goes away.
        m_https.reset();
        m_http.reset();
        ZEBApiHooks::instance() = ZEBApiHooks();
    }

    // Runs before every data row as well as every plain test. The timings must go back because
    // some tests set a short deadline or a small bound, and the stored TOKEN because a 401 with
    // one present leads to a restart.
    void init()
    {
        ZEBApiTimings::resetToDefaults();
        ZEBApiSession::instance()->setToken(QString());
        ZEBApiSession::instance()->setLicense(QString());
        ZEBSettingsStore::instance()->setString(QStringLiteral("TOKEN"), QString());
        m_apiErrors.clear();
        m_restartSawToken.clear();
        m_clearUi = 0;
    }

    // One row for each way a reply can go: the peer's status, body and content type, then whether
    // the signals are sent and with what. A nonzero value in the last column is the code expected
    // at the apiError hook.
    void replyRoad_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<int>("deliveredStatus");
        QTest::addColumn<int>("raised");

        QTest::newRow("200 object") << 200 << QByteArray(R"({"result":true,"data":[{"id":"a"}]})") << QByteArray("application/json")
                                    << true << json(R"({"result":true,"data":[{"id":"a"}]})") << 200 << 0;
        // A top-level array does not fit the object that the signal carries, so it is wrapped
        // under non_field_errors.
        QTest::newRow("200 array") << 200 << QByteArray("[1,2]") << QByteArray("application/json") << true
                                   << json(R"({"non_field_errors":[1,2]})") << 200 << 0;
        // Text is wrapped under "response", and the status is delivered as 200 although the peer
        // sent 201; the empty 204 below becomes 200 too.
        QTest::newRow("201 text") << 201 << QByteArray("OK") << QByteArray("text/plain") << true
                                  << json(R"({"response":"OK"})") << 200 << 0;
        QTest::newRow("200 html") << 200 << QByteArray("<p>Về chúng tôi</p>") << QByteArray("text/html") << true
                                  << QJsonObject{{"response", QStringLiteral("<p>Về chúng tôi</p>")}} << 200 << 0;
        // Valid JSON, but neither object nor array, so it is handled like text and arrives as the
        // string "42".
        QTest::newRow("200 bare number") << 200 << QByteArray("42") << QByteArray("application/json") << true
                                         << json(R"({"response":"42"})") << 200 << 0;
        QTest::newRow("204 empty") << 204 << QByteArray() << QByteArray("application/json") << true
                                   << json(R"({"response":""})") << 200 << 0;
        // For an error status the body is dropped, even though it is a JSON object here: the
        // caller gets the status and an empty object.
        QTest::newRow("404") << 404 << QByteArray(R"({"detail":"not found"})") << QByteArray("application/json") << true
                             << QJsonObject() << 404 << 0;
        QTest::newRow("500") << 500 << QByteArray(R"({"detail":"boom"})") << QByteArray("application/json") << true
                             << QJsonObject() << 500 << 0;
        // The codes 1445 and 1447 go to the hook instead of the caller, who gets no signal. The
        // 1446 row shows that they are two single values and not a range.
        QTest::newRow("code 1445 raised") << 200 << QByteArray(R"({"code_status":1445,"result":false})")
                                          << QByteArray("application/json") << false << QJsonObject() << -1 << 1445;
        QTest::newRow("code 1447 raised") << 200 << QByteArray(R"({"code_status":1447})") << QByteArray("application/json")
                                          << false << QJsonObject() << -1 << 1447;
        QTest::newRow("code 1446 delivered") << 200 << QByteArray(R"({"code_status":1446})")
                                             << QByteArray("application/json") << true << json(R"({"code_status":1446})")
                                             << 200 << 0;
        // The same code as a JSON string is not taken for the number, so the reply is delivered as
        // usual.
        QTest::newRow("code \"1445\" as text delivered")
            << 200 << QByteArray(R"({"code_status":"1445"})") << QByteArray("application/json") << true
            << json(R"({"code_status":"1445"})") << 200 << 0;
    }

    void replyRoad()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, delivered);
        QFETCH(QJsonObject, object);
        QFETCH(int, deliveredStatus);
        QFETCH(int, raised);

        // A new number for each row gives it a path of its own, so the hit count below starts at
        // zero.
        const std::string path = "/road/" + std::to_string(++m_seq);
        m_http->script(path, ScriptedReply{status, body.toStdString(), contentType.toStdString(), "", 0});
        // Compared again after the call to show that the session no longer counts the ended
        // request.
        const int liveBefore = ZEBApiSession::instance()->liveRequestCount();
        Watch watch(ZEBApiSession::instance()->get(m_http->url("http", QString::fromStdString(path))));
        QVERIFY(watch.waitEnded());
        QCOMPARE(ZEBApiSession::instance()->liveRequestCount(), liveBefore);
        QCOMPARE(m_http->hits(path), 1);

        if (delivered) {
            QCOMPARE(watch.d().sendSignals, 1);
            QCOMPARE(watch.d().headerSignals, 1);
            QVERIFY(!watch.d().headerFirst);
            QCOMPARE(watch.d().obj, object);
            QCOMPARE(watch.d().status, deliveredStatus);
            QCOMPARE(watch.d().headerObj, object);
            QCOMPARE(watch.d().headerStatus, deliveredStatus);
            QCOMPARE(watch.d().headers.value("placeID"), QStringLiteral("P-7"));
        } else {
            // The request still ended, as waitEnded() proved, but without a signal, so a caller
            // cannot rely on one to learn of the end.
            QCOMPARE(watch.d().sendSignals, 0);
            QCOMPARE(watch.d().headerSignals, 0);
        }
        if (raised) {
            QCOMPARE(m_apiErrors.size(), 1);
            QCOMPARE(m_apiErrors.first().first, raised);
            QCOMPARE(m_apiErrors.first().second.value("code_status").toInt(), raised);
        } else {
            QVERIFY(m_apiErrors.isEmpty());
        }
    }

    void connectionRefusedGivesStatusZero()
    {
        // Nothing listens on the port, so there is no HTTP status at all; the caller still gets
        // both signals, with 0 and an empty object.
        Watch watch(ZEBApiSession::instance()->get(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort())));
        QVERIFY(watch.waitEnded());
        QCOMPARE(watch.d().sendSignals, 1);
        QCOMPARE(watch.d().obj, QJsonObject());
        QCOMPARE(watch.d().status, 0);
        QCOMPARE(watch.d().headerStatus, 0);
    }

    void tenHeadersInOrder()
    {
        RawPeer peer;
        // The headers are fixed inside get(). The token and license set next must not show up in
        // this request, which is why both are expected empty below.
        ZEBRequest* first = ZEBApiSession::instance()->get(peer.url());
        // Set after the request was made: only the next one carries it.
        ZEBApiSession::instance()->setToken(QStringLiteral("tok123"));
        ZEBApiSession::instance()->setLicense(QStringLiteral("LIC-9"));
        Watch watch(first);
        QVERIFY(watch.waitEnded());
        QCOMPARE(watch.d().status, 200);

        // Sorted by name, capitals first, which serves two checks: the order on the wire, and the
        // keys of the delivered QMap, which come out in ascending order. A new header has to go in
        // at its sorted place.
        const QList<QPair<QString, QString>> expected{
            {"Authorization", ""}, {"Content-Type", "application/json"}, {"device-platform", "desktop"},
            {"device-platfrom", "desktop"}, {"gis", kGisKey}, {"language", "vi"}, {"license", ""},
            {"package", ZEBApiSession::packageName()}, {"placeID", "P-7"}, {"version", "1.4.0"}};
        QStringList names;
        for (const auto& h : expected)
            names << h.first;
        // Lines that Qt adds on its own, such as Host, are left out, while the order of the rest
        // is kept. The names are compared with their case.
        QList<QPair<QString, QString>> ours;
        for (const auto& h : peer.headers())
            if (names.contains(h.first))
                ours.append(h);
        QCOMPARE(ours, expected);
        QCOMPARE(watch.d().headers.keys(), names);

        RawPeer second;
        Watch next(ZEBApiSession::instance()->get(second.url()));
        QVERIFY(next.waitEnded());
        QList<QPair<QString, QString>> seen;
        for (const auto& h : second.headers())
            if (h.first == QLatin1String("Authorization") || h.first == QLatin1String("license"))
                seen.append(h);
        // The second call carries the values set after the first was made; the token gets the
        // prefix "Token " and the license goes out as it is.
        QCOMPARE(seen, (QList<QPair<QString, QString>>{{"Authorization", "Token tok123"}, {"license", "LIC-9"}}));
    }

    // Pins the exact bytes of a posted body: four spaces of indentation, keys in sorted order and
    // a line feed at the end. An empty map still sends "{\n}\n" and not an empty body.
    void bodies()
    {
        m_http->script("/body", ScriptedReply{200, "{}", "application/json", "", 0});
        {
            Watch watch(ZEBApiSession::instance()->postMap(m_http->url("http", "/body"), {}));
            QVERIFY(watch.waitEnded());
        }
        {
            // Given as b, a but expected as a, b, because both QMap and QJsonObject keep their
            // keys sorted.
            Watch watch(ZEBApiSession::instance()->postMap(m_http->url("http", "/body"),
                                                           {{"b", "2"}, {"a", "x y"}}));
            QVERIFY(watch.waitEnded());
        }
        {
            Watch watch(ZEBApiSession::instance()->postJson(m_http->url("http", "/body"),
                                                            QJsonObject{{"n", 15}, {"f", true}, {"z", QJsonValue::Null}}));
            QVERIFY(watch.waitEnded());
        }
        // The peer keeps requests in order of arrival, and each Watch above waited for its call to
        // end, so the index tells which call it was. The count of 3 needs this path to be used by
        // no other test.
        const auto seen = m_http->seen("/body");
        QCOMPARE(int(seen.size()), 3);
        QCOMPARE(QByteArray::fromStdString(seen[0].body), QByteArray("{\n}\n"));
        QCOMPARE(QByteArray::fromStdString(seen[1].body), QByteArray("{\n    \"a\": \"x y\",\n    \"b\": \"2\"\n}\n"));
        QCOMPARE(QByteArray::fromStdString(seen[2].body),
                 QByteArray("{\n    \"f\": true,\n    \"n\": 15,\n    \"z\": null\n}\n"));
        for (const SeenRequest& r : seen) {
            QCOMPARE(QString::fromStdString(r.method), QStringLiteral("POST"));
            QCOMPARE(QString::fromStdString(r.header("Content-Type")), QStringLiteral("application/json"));
        }
    }

    // A POST answered with 302 is followed by a GET that has neither the body nor the client's own
    // headers. The caller sees one delivery, with the status and object of the second answer.
    void redirectAfterPostIsBareGet()
    {
        ZEBApiSession::instance()->setToken(QStringLiteral("secret-token"));
        ZEBApiSession::instance()->setLicense(QStringLiteral("LIC-1"));
        m_http->script("/moved", ScriptedReply{302, "", "text/plain", "/target?x=1", 0});
        m_http->script("/target", ScriptedReply{200, R"({"result":true})", "application/json", "", 0});
        Watch watch(ZEBApiSession::instance()->postJson(m_http->url("http", "/moved"), QJsonObject{{"k", "v"}}));
        QVERIFY(watch.waitEnded());
        QCOMPARE(watch.d().sendSignals, 1);
        QCOMPARE(watch.d().status, 200);
        QCOMPARE(watch.d().obj, json(R"({"result":true})"));
        // The first request's headers travel with the answer.
        QCOMPARE(watch.d().headers.value("license"), QStringLiteral("LIC-1"));
        QCOMPARE(watch.d().headers.value("Authorization"), QStringLiteral("Token secret-token"));

        const auto target = m_http->seen("/target");
        QCOMPARE(int(target.size()), 1);
        QCOMPARE(QString::fromStdString(target[0].method), QStringLiteral("GET"));
        QVERIFY(target[0].body.empty());
        // With these names absent, the token and license do not reach the address that the
        // redirect points to.
        for (const char* name : {"Authorization", "gis", "license", "placeID", "package", "device-platform", "version"})
            QVERIFY2(!target[0].hasHeader(name), name);
    }

    void redirectChainsEnd_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<int>("requests");
        // The path redirects to itself, so the peer sees the first request and then one for each
        // redirect allowed, 1 + kMaxRedirects in all.
        QTest::newRow("loop") << QByteArray("/loop") << 1 + ZEBApiTimings::kMaxRedirects;
        // The file scheme is not followed, so the peer is asked once and no file content turns up
        // as an answer.
        QTest::newRow("to a local file") << QByteArray("file:///etc/hostname") << 1;
        QTest::newRow("no target") << QByteArray() << 1;
    }

    void redirectChainsEnd()
    {
        QFETCH(QByteArray, location);
        QFETCH(int, requests);
        const std::string path = "/loop";
        m_http->script(path, ScriptedReply{302, "", "text/plain", location.toStdString(), 0});
        // The rows share one path and the peer goes on counting, so the difference is taken and
        // not the total.
        const int before = m_http->hits(path);
        Watch watch(ZEBApiSession::instance()->get(m_http->url("http", "/loop")));
        QVERIFY(watch.waitEnded());
        QCOMPARE(m_http->hits(path) - before, requests);
        QCOMPARE(watch.d().sendSignals, 1);
        QCOMPARE(watch.d().obj, QJsonObject());
        // A redirect that is not followed further is delivered as its own status with an empty
        // object, not as 0.
        QCOMPARE(watch.d().status, 302);
    }

    void unauthorized_data()
    {
        QTest::addColumn<QString>("storedToken");
        QTest::newRow("no stored token") << QString();
        QTest::newRow("stored token") << QStringLiteral("AwEAAAAAprotected");
    }

    // A 401 reaches the caller in both rows, but what else it does hangs on the stored TOKEN and
    // not on the one in the session, which is set each time. With nothing stored, the session and
    // settings stay as they are; with a token stored, the login is cleared, the interface hook
    // called and the program restarted.
    void unauthorized()
    {
        QFETCH(QString, storedToken);
        ZEBSettingsStore* store = ZEBSettingsStore::instance();
        store->setString(QStringLiteral("TOKEN"), storedToken);
        store->setString(QStringLiteral("PHONE"), QStringLiteral("0901234567"));
        store->setBool(QStringLiteral("REMEMBER_ME"), true);
        // On disk before the call, so that only a sync can make the restarted process see it cleared.
        store->sync();
        ZEBApiSession::instance()->setToken(QStringLiteral("plain"));
        ZEBApiSession::instance()->setLicense(QStringLiteral("LIC"));
        m_http->script("/denied", ScriptedReply{401, R"({"detail":"no"})", "application/json", "", 0});

        Watch watch(ZEBApiSession::instance()->get(m_http->url("http", "/denied")));
        QVERIFY(watch.waitEnded());
        QCOMPARE(watch.d().sendSignals, 1);
        QCOMPARE(watch.d().obj, QJsonObject());
        QCOMPARE(watch.d().status, 401);

        if (storedToken.isEmpty()) {
            QVERIFY(m_restartSawToken.isEmpty());
            QCOMPARE(m_clearUi, 0);
            QCOMPARE(ZEBApiSession::instance()->token(), QStringLiteral("plain"));
            QCOMPARE(store->stringValue(QStringLiteral("PHONE"), QString()), QStringLiteral("0901234567"));
            QCOMPARE(store->boolValue(QStringLiteral("REMEMBER_ME"), false), true);
        } else {
            // Restarted once, after the cleared login reached the file.
            QCOMPARE(m_restartSawToken, QStringList{QString()});
            QCOMPARE(m_clearUi, 1);
            QCOMPARE(ZEBApiSession::instance()->token(), QString());
            QCOMPARE(ZEBApiSession::instance()->license(), QString());
            // The second argument differs from the expected result in these three calls, so
            // getting that argument back could not pass for a cleared value.
            QCOMPARE(store->stringValue(QStringLiteral("TOKEN"), QStringLiteral("x")), QString());
            QCOMPARE(store->stringValue(QStringLiteral("PHONE"), QStringLiteral("x")), QString());
            QCOMPARE(store->boolValue(QStringLiteral("REMEMBER_ME"), true), false);
        }
    }

    void timeoutEndsTheCall()
    {
        // The peer would answer long after any wait of the test: a reply with status 0 is the time-out's.
        ZEBApiTimings::setRequestTimeoutMs(300);
        // The answer is held back ten times longer than waitEnded() waits, so the call cannot end
        // by being answered.
        m_http->script("/stall", ScriptedReply{200, "{}", "application/json", "", 10 * EklvTest::kWaitMs});
        QPointer<ZEBRequest> request = ZEBApiSession::instance()->get(m_http->url("http", "/stall"));
        Watch watch(request);
        QVERIFY(watch.waitEnded());
        QCOMPARE(watch.d().sendSignals, 1);
        QCOMPARE(watch.d().obj, QJsonObject());
        QCOMPARE(watch.d().status, 0);
        QCOMPARE(watch.d().headerStatus, 0);
    }

    void newerRequestCutsOffTheOlder()
    {
        // The older answer is held back 300 ms so that the newer call, answered at once, overtakes
        // it. If the older one were not cut off, its "a" would be in the list as well.
        m_http->script("/slow-a", ScriptedReply{200, R"({"which":"a"})", "application/json", "", 300});
        m_http->script("/fast-b", ScriptedReply{200, R"({"which":"b"})", "application/json", "", 0});
        QStringList got;
        QObject receiver;
        ZEBLatestRequest latest;
        QPointer<ZEBRequest> a = latest.replace(ZEBApiSession::instance()->get(m_http->url("http", "/slow-a")));
        connect(a, &ZEBRequest::sendSignal, &receiver, [&](QJsonObject obj, int) { got << obj.value("which").toString(); });
        QPointer<ZEBRequest> b = latest.replace(ZEBApiSession::instance()->get(m_http->url("http", "/fast-b")));
        connect(b, &ZEBRequest::sendSignal, &receiver, [&](QJsonObject obj, int) { got << obj.value("which").toString(); });
        // Both objects must go away, the cut-off one too; without that a replaced request would
        // leak.
        QTRY_VERIFY(a.isNull() && b.isNull());
        QCOMPARE(got, QStringList{"b"});
        QVERIFY(!latest.isPending());
    }

    void receiverGoneBeforeReply()
    {
        m_http->script("/late", ScriptedReply{200, R"({"x":1})", "application/json", "", 200});
        int calls = 0;
        auto* receiver = new QObject;
        QPointer<ZEBRequest> request = ZEBApiSession::instance()->get(m_http->url("http", "/late"));
        connect(request, &ZEBRequest::sendSignal, receiver, [&calls](QJsonObject, int) { ++calls; });
        // Deleting the receiver cuts its connection before the answer, which comes after 200 ms.
        // The request does not depend on a listener: it runs to its end and frees itself.
        delete receiver;
        QTRY_VERIFY(request.isNull());
        QCOMPARE(calls, 0);
    }

    void httpsTrustOnlyThroughCaSetting()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("the openssl program makes the test certificates");
        QVERIFY(startHttps());
        m_https->script("/secure", ScriptedReply{200, R"({"result":true})", "application/json", "", 0});
        const QString url = m_https->url("https", "/secure");

        {
            // Without the setting the test certificate is not accepted. The handshake fails before
            // any request is sent, hence status 0 here and no hit on the peer.
            Watch refused(ZEBApiSession::instance()->get(url));
            QVERIFY(refused.waitEnded());
            QCOMPARE(refused.d().status, 0);
            QCOMPARE(refused.d().obj, QJsonObject());
        }
        QCOMPARE(m_https->hits("/secure"), 0);

        // Set after a call has already been refused, so the success below shows that a later call
        // picks up the setting without a restart.
        qputenv("EKLV_CA_CERTIFICATES", QFile::encodeName(m_caCert));
        Watch trusted(ZEBApiSession::instance()->get(url));
        const bool ended = trusted.waitEnded();
        // Unset before the checks, because a failing QVERIFY leaves the function at once and the
        // variable would stay set for the tests that follow.
        qunsetenv("EKLV_CA_CERTIFICATES");
        QVERIFY(ended);
        QCOMPARE(trusted.d().status, 200);
        QCOMPARE(trusted.d().obj, json(R"({"result":true})"));
        QCOMPARE(m_https->hits("/secure"), 1);
    }

    // A redirect may go up to https, never down from it to plain http.
    void redirectAcrossSchemes_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("followed");
        QTest::newRow("https to http refused") << "https" << "http" << false;
        QTest::newRow("https to https followed") << "https" << "https" << true;
        QTest::newRow("http to https followed") << "http" << "https" << true;
        QTest::newRow("http to http followed") << "http" << "http" << true;
    }

    void redirectAcrossSchemes()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, followed);
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("the openssl program makes the test certificates");
        QVERIFY(startHttps());
        LocalRestServer* source = from == QLatin1String("https") ? m_https.get() : m_http.get();
        LocalRestServer* target = to == QLatin1String("https") ? m_https.get() : m_http.get();
        // Both paths get the same number, raised once per row, so the hit counts belong to this
        // row alone although the peers are shared.
        const std::string moved = "/moved-" + std::to_string(++m_seq);
        const std::string landing = "/landing-" + std::to_string(m_seq);
        // The Location is a full address with scheme and port, as the target may be the other
        // peer.
        source->script(moved, ScriptedReply{302, "", "text/plain", target->url(to, QString::fromStdString(landing)).toStdString(), 0});
        target->script(landing, ScriptedReply{200, R"({"landed":true})", "application/json", "", 0});

        // Trusted in every row, so the refused step from https to http cannot be down to the
        // certificate.
        qputenv("EKLV_CA_CERTIFICATES", QFile::encodeName(m_caCert));
        Watch watch(ZEBApiSession::instance()->get(source->url(from, QString::fromStdString(moved))));
        const bool ended = watch.waitEnded();
        qunsetenv("EKLV_CA_CERTIFICATES");
        QVERIFY(ended);
        QCOMPARE(source->hits(moved), 1);
        QCOMPARE(watch.d().sendSignals, 1);
        if (followed) {
            QCOMPARE(target->hits(landing), 1);
            QCOMPARE(watch.d().status, 200);
            QCOMPARE(watch.d().obj, json(R"({"landed":true})"));
        } else {
            // Delivered like any refused redirect: its status, no object, and the plain address never asked.
            QCOMPARE(target->hits(landing), 0);
            QCOMPARE(watch.d().status, 302);
            QCOMPARE(watch.d().obj, QJsonObject());
        }
    }

    // Answers that never end, or a small compressed one that would inflate far past the bound: the
    // call ends as a failure once the body passes the bound (at once for a compressed body, which is
    // asked for plain and never inflated), and the connection is closed with little more than the
    // bound let in.
    void endlessReplyEndsAsFailure_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("endless chunked body") << "/chunked";
        QTest::newRow("length announced over the bound") << "/announced";
        QTest::newRow("compressed, inflating past the bound") << "/compressed";
    }

    void endlessReplyEndsAsFailure()
    {
        QFETCH(QString, path);
        EndlessServer peer;
        QVERIFY(peer.valid());
        // Stays in force for the whole process until init() puts the defaults back before the next
        // row.
        ZEBApiTimings::setMaxReplyBytes(kSmallBound);
        // Only the bound can end these calls: the deadline is far away.
        ZEBApiTimings::setRequestTimeoutMs(10 * 60 * 1000);
        // Called before measuring starts, so that what it allocates is not counted as growth
        // caused by the call.
        EndlessServer::compressedBody();
        peer.startMeasuring();
        Watch watch(ZEBApiSession::instance()->get(peer.url(path)));
        QVERIFY(watch.waitEnded(120000));
        QCOMPARE(watch.d().sendSignals, 1);
        QCOMPARE(watch.d().headerSignals, 1);
        QCOMPARE(watch.d().obj, QJsonObject());
        // Ended by the client itself, the call looks to the caller like one that got no answer:
        // status 0 and an empty object, with no partial body.
        QCOMPARE(watch.d().status, 0);
        QCOMPARE(watch.d().headerStatus, 0);
        if (path == QLatin1String("/compressed"))
            QCOMPARE(peer.askedEncoding(), std::string("identity"));
        // The process stayed small, and the client closed the connection, which ended the answer.
        const qint64 grown = peer.peakGrowth();
        QVERIFY2(grown < kMemorySlack, qPrintable(QString::number(grown)));
        // The peer notices the close a little later than the client, so its end is waited for; the
        // count of bytes sent is read after that, when it no longer grows.
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), 1, 60000);
        QVERIFY2(peer.sent() < kSocketSlack, qPrintable(QString::number(peer.sent())));
        qInfo("%s: process peak grew by %lld KiB; %lld KiB sent before the client closed", qPrintable(path),
              grown / 1024, peer.sent() / 1024);
    }

    // The bound itself: a body of exactly that size is an answer, one byte more is not.
    void bodyAtTheBound_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("status");
        QTest::newRow("exactly the bound") << 0 << 200;
        QTest::newRow("one byte over") << 1 << 0;
    }

    void bodyAtTheBound()
    {
        QFETCH(int, extra);
        QFETCH(int, status);
        const QByteArray head(R"({"pad":")"), tail(R"("})");
        // Padded so that the whole body, not just the text, hits the size: head has 8 bytes and
        // tail 2, which leaves 1048576 - 10 = 1048566 letters. With extra = 1 the body is 1048577
        // bytes and still valid JSON, so only its size can fail it.
        const QByteArray body = head + QByteArray(int(kSmallBound) - head.size() - tail.size() + extra, 'p') + tail;
        const std::string path = "/bound/" + std::to_string(++m_seq);
        m_http->script(path, ScriptedReply{200, body.toStdString(), "application/json", "", 0});
        ZEBApiTimings::setMaxReplyBytes(kSmallBound);
        Watch watch(ZEBApiSession::instance()->get(m_http->url("http", QString::fromStdString(path))));
        QVERIFY(watch.waitEnded());
        QCOMPARE(watch.d().sendSignals, 1);
        QCOMPARE(watch.d().status, status);
        // For the refused body the object is empty, so "pad" is missing and its length is 0.
        QCOMPARE(watch.d().obj.value("pad").toString().size(), status == 200 ? body.size() - head.size() - tail.size() : 0);
    }

    // A body that is not JSON reaches the caller whole but the debug output only as its size and a
    // short prefix with control bytes escaped.
    void nonJsonBodyIsLoggedShort()
    {
        // Starts with an escape sequence that would set a terminal's title if printed raw, and
        // ends in a marker that a short prefix cannot reach. The whole is 16 + 5000 + 18 = 5034
        // bytes.
        const QByteArray body = QByteArray("\x1b]0;owned\x07<html>") + QByteArray(5000, 'A') + QByteArray("TAIL-SECRET</html>");
        m_http->script("/html", ScriptedReply{200, body.toStdString(), "text/html", "", 0});
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        Watch watch(ZEBApiSession::instance()->get(m_http->url("http", "/html")));
        const bool ended = watch.waitEnded();
        // The former handler is put back before any check can leave the function, or later tests
        // would write into the list and print nothing.
        qInstallMessageHandler(previous);
        QVERIFY(ended);
        QCOMPARE(watch.d().status, 200);
        QCOMPARE(watch.d().obj.value("response").toString(), QString::fromUtf8(body));

        bool sizeLogged = false;
        for (const QString& m : qAsConst(g_messages)) {
            QVERIFY2(!m.contains(QLatin1String("TAIL-SECRET")) && !m.contains(QLatin1String("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")), qPrintable(m));
            // Applies to every captured message, so a raw line feed fails as well as the escape
            // byte.
            for (const QChar c : m)
                QVERIFY2(c.unicode() >= 0x20, qPrintable(m));
            // One message must hold both the size, 5034, and the start of the body with its
            // control bytes spelled out as backslash, x and two hex digits.
            if (m.contains(QString::number(body.size())) && m.contains(QLatin1String("\\x1b]0;owned\\x07<html>")))
                sizeLogged = true;
        }
        QVERIFY2(sizeLogged, qPrintable(g_messages.join(QLatin1Char('\n'))));
    }

    void restartSetsTheMarker()
    {
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        QVERIFY(!sh.isEmpty());
        QDir().mkpath(QStringLiteral("relaunch"));
        const QString workDir = QDir(QStringLiteral("relaunch")).absolutePath();
        qunsetenv("EKLV_RESTARTED");
        // After -c and the script, "sh" becomes $0 and "--arg" becomes $1. The script writes to a
        // temporary name and then renames, so marker.txt never exists half written and the test
        // may read it as soon as it appears.
        QVERIFY(ZEBProgramRestart::startDetached(
            sh, {"-c", "printf '%s|%s' \"$EKLV_RESTARTED\" \"$1\" > marker.tmp && mv marker.tmp marker.txt", "sh", "--arg"},
            workDir, "EKLV_RESTARTED"));
        QFile marker(workDir + QStringLiteral("/marker.txt"));
        QTRY_VERIFY(marker.exists());
        QVERIFY(marker.open(QIODevice::ReadOnly));
        // The variable handed to the new process holds the process id of the one that started it;
        // the argument arrives unchanged after the bar.
        QCOMPARE(marker.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + "|--arg");
        // This process's own environment is untouched.
        QVERIFY(!qEnvironmentVariableIsSet("EKLV_RESTARTED"));
    }

private:
    // The HTTPS peer, once: a certificate for 127.0.0.1 from a test CA that only EKLV_CA_CERTIFICATES trusts.
    bool startHttps()
    {
        // Makes the certificates and the peer on the first call and reuses them later, so the
        // tests that need HTTPS can run alone or in any order.
        if (m_https)
            return true;
        const QString dir = QDir::currentPath();
        const QString caKey = dir + "/ca-key.pem", caCert = dir + "/ca-cert.pem";
        const QString key = dir + "/server-key.pem", csr = dir + "/server.csr", cert = dir + "/server-cert.pem";
        const QString ext = dir + "/server.ext";
        // First a self-signed CA, then a key and a signing request for the server, which the CA
        // signs further down. -nodes leaves the keys without a passphrase, as nobody is there to
        // type one.
        if (!runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKey, "-out", caCert, "-days", "2",
                         "-subj", "/CN=eKLV test CA"})
            || !runOpenssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1"}))
            return false;
        QFile extFile(ext);
        if (!extFile.open(QIODevice::WriteOnly))
            return false;
        // The address goes into subjectAltName as an IP entry because clients match an address
        // against that and not against a DNS name. The file is closed before openssl reads it, so
        // the text is on disk by then.
        extFile.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        extFile.close();
        if (!runOpenssl({"x509", "-req", "-in", csr, "-CA", caCert, "-CAkey", caKey, "-CAcreateserial", "-out", cert,
                         "-days", "2", "-extfile", ext}))
            return false;
        m_https = std::make_unique<LocalRestServer>(
            std::make_unique<httplib::SSLServer>(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData()));
        m_caCert = caCert;
        return m_https->valid();
    }

    std::unique_ptr<LocalRestServer> m_http;
    std::unique_ptr<LocalRestServer> m_https;
    QString m_caCert;
    QList<QPair<int, QJsonObject>> m_apiErrors;
    // One entry per restart, holding the token then on disk. A single empty string thus means one
    // restart after clearing, and an empty list means none.
    QStringList m_restartSawToken;
    int m_clearUi = 0;
    // Not reset by init(), so the paths built from it stay unique over the whole run.
    int m_seq = 0;
};

EKLV_TEST_CORE_MAIN(TestRestClient)
#include "tst_restclient.moc"

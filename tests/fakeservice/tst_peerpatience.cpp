#include "EklvTest.h"
#include "EndlessServer.h"
#include "LocalRestServer.h"
#include "ZEBFakeService.h"

#include <QSslConfiguration>
#include <QSslSocket>

#include <memory>
#include <vector>

// Every local peer, the service and the tests' own, waits for a request as a real front server does. A
// client whose threads stand still on a busy machine has its connection made by the kernel at once but
// sends its request many seconds later.
class TestPeerPatience : public QObject
{
    Q_OBJECT
private:
    // Longer than every bound the peers had for it (2, 5 and 10 s).
    static constexpr int kLateMs = 12000;

    struct Peer
    {
        const char* name;
        quint16 port;
        QByteArray request;
        QByteArray answer; // how the status line starts
        bool tls = false;
        std::unique_ptr<QSslSocket> socket = std::make_unique<QSslSocket>();
    };

    static QByteArray get(const QByteArray& path, const QByteArray& extraHeaders = QByteArray())
    {
        return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n";
    }

    // The status line of the answer to the request, or why there is none.
    static QByteArray ask(Peer& peer, const QByteArray& caPem)
    {
        QSslSocket& socket = *peer.socket;
        if (socket.state() != QAbstractSocket::ConnectedState)
            return "closed before the request";
        if (peer.tls) {
            QSslConfiguration config = socket.sslConfiguration();
            config.setCaCertificates(QSslCertificate::fromData(caPem, QSsl::Pem));
            socket.setSslConfiguration(config);
            socket.startClientEncryption();
            if (!socket.waitForEncrypted(EklvTest::kWaitMs))
                return "no TLS: " + socket.errorString().toUtf8();
        }
        socket.write(peer.request);
        QByteArray all;
        while (!all.contains("\r\n") && socket.waitForReadyRead(EklvTest::kWaitMs))
            all += socket.readAll();
        all += socket.readAll();
        return all.isEmpty() ? QByteArray("closed") : all.left(all.indexOf("\r\n"));
    }

private slots:
    void lateRequestIsAnswered()
    {
        LocalRestServer rest(std::make_unique<httplib::Server>());
        QVERIFY(rest.valid());
        rest.script("/late", jsonReply(QJsonObject{{"late", true}}));
        EndlessServer endless;
        QVERIFY(endless.valid());
        ZEBFakeService::Options options;
        options.scenario = QJsonObject{{"users", QJsonArray()}};
        options.mediaDir = EklvTestEnv::root();
        options.httpPort = 0;
        options.httpsPort = 0;
        ZEBFakeService service(options);
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));

        const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
        std::vector<Peer> peers;
        peers.push_back({"tests' REST peer", quint16(rest.port()), get("/late"), "HTTP/1.1 200"});
        peers.push_back({"endless peer", quint16(QUrl(endless.url("/")).port()), get("/chunked"), "HTTP/1.1 200"});
        peers.push_back({"local service", quint16(service.httpPort()), get("/__log"), "HTTP/1.1 200"});
        peers.push_back({"local service over TLS", quint16(service.httpsPort()), get("/__log"), "HTTP/1.1 200", true});
        // The upgrade request without a session: the handshake is answered before the socket is refused.
        peers.push_back({"local service's WebSocket side", quint16(QUrl(service.wsUrl()).port()),
                         "GET /ws/ HTTP/1.1\r\nHost: 127.0.0.1\r\n" + upgrade + "\r\n", "HTTP/1.1 101"});

        for (Peer& peer : peers) {
            peer.socket->connectToHost(QStringLiteral("127.0.0.1"), peer.port);
            QVERIFY2(peer.socket->waitForConnected(EklvTest::kWaitMs), peer.name);
        }
        // One wait for all of them.
        QTest::qWait(kLateMs);
        QByteArrayList unanswered;
        for (Peer& peer : peers) {
            const QByteArray statusLine = ask(peer, service.caCertificatePem());
            if (!statusLine.startsWith(peer.answer))
                unanswered << QByteArray(peer.name) + ": " + statusLine;
        }
        QVERIFY2(unanswered.isEmpty(), unanswered.join("; ").constData());
    }
};

EKLV_TEST_CORE_MAIN(TestPeerPatience)
#include "tst_peerpatience.moc"

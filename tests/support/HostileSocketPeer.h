#pragma once

// A WebSocket peer on 127.0.0.1 that answers the opening handshake badly, on a thread of its own so the
// client's event loop does not pace it: a status line that never ends, header lines that never end
// after a "101", one header line that never ends, or nothing at all. With certificate and key it speaks
// TLS first. Its first hostileConnections connections are answered so; later ones are relayed, byte for
// byte, to relayPort (a well-behaved service), so the client can show that it comes back by itself.
// It counts the connections taken, those the client ended, the most open at once and the bytes it sent.

#include <QByteArray>
#include <QEventLoop>
#include <QHostAddress>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <memory>

class HostileSocketPeer
{
public:
    enum Answer { EndlessStatusLine, EndlessHeaderLines, EndlessHeaderLine, Silent };
    static constexpr int kChunkBytes = 64 * 1024;

    HostileSocketPeer(Answer answer, int hostileConnections, const QByteArray& certificatePem = {},
                      const QByteArray& keyPem = {})
        : m_answer(answer)
        , m_hostileConnections(hostileConnections)
        , m_certificate(certificatePem, QSsl::Pem)
        , m_key(keyPem, QSsl::Ec, QSsl::Pem)
    {
        if (!keyPem.isEmpty() && m_key.isNull())
            m_key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
        m_thread.reset(QThread::create([this]() { run(); }));
        m_thread->start();
        m_ready.acquire();
    }

    ~HostileSocketPeer()
    {
        if (m_loop)
            QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
        m_thread->wait();
    }

    bool valid() const { return m_port > 0; }
    bool tls() const { return !m_certificate.isNull(); }
    QString url() const { return QStringLiteral("%1://127.0.0.1:%2/ws/").arg(tls() ? "wss" : "ws").arg(m_port); }
    // Where connections after the hostile ones go.
    void setRelayPort(quint16 port) { m_relayPort = port; }

    int accepted() const { return m_accepted; }
    int ended() const { return m_ended; }
    int mostAtOnce() const { return m_mostAtOnce; }
    qint64 sent() const { return m_sent; }

private:
    class Server : public QTcpServer
    {
    public:
        explicit Server(HostileSocketPeer& peer)
            : m_peer(peer)
        {
        }

    protected:
        void incomingConnection(qintptr descriptor) override { m_peer.take(this, descriptor); }

    private:
        HostileSocketPeer& m_peer;
    };

    void run()
    {
        QEventLoop loop;
        Server server(*this);
        if (server.listen(QHostAddress::LocalHost))
            m_port = server.serverPort();
        m_loop = &loop;
        m_ready.release();
        loop.exec();
        m_loop = nullptr;
    }

    void take(Server* server, qintptr descriptor)
    {
        if (++m_accepted > m_hostileConnections)
            relay(server, descriptor);
        else
            answerBadly(server, descriptor);
    }

    void answerBadly(Server* server, qintptr descriptor)
    {
        QTcpSocket* socket = tls() ? new QSslSocket(server) : new QTcpSocket(server);
        socket->setSocketDescriptor(descriptor);
        const int open = ++m_open;
        for (int most = m_mostAtOnce; open > most && !m_mostAtOnce.compare_exchange_weak(most, open);) {
        }
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket]() {
            --m_open;
            ++m_ended;
            socket->deleteLater();
        });
        auto request = std::make_shared<QByteArray>();
        auto answering = std::make_shared<bool>(false);
        QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, request, answering]() {
            request->append(socket->readAll());
            if (*answering || !request->contains("\r\n\r\n") || m_answer == Silent)
                return;
            *answering = true;
            socket->write(head());
            pour(socket);
        });
        QObject::connect(socket, &QIODevice::bytesWritten, socket, [this, socket, answering]() {
            if (*answering)
                pour(socket);
        });
        if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
            QObject::connect(ssl, &QSslSocket::encryptedBytesWritten, ssl, [this, ssl, answering]() {
                if (*answering)
                    pour(ssl);
            });
            ssl->setLocalCertificate(m_certificate);
            ssl->setPrivateKey(m_key);
            ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->startServerEncryption();
        }
    }

    // Keeps a chunk or so waiting to go: as fast as the client takes it, never more held here.
    void pour(QTcpSocket* socket)
    {
        static const QByteArray statusFiller(kChunkBytes, 'x');
        static const QByteArray headerLines = QByteArray("a: b\r\n").repeated(kChunkBytes / 6);
        static const QByteArray headerFiller(kChunkBytes, 'y');
        const QByteArray& chunk =
            m_answer == EndlessStatusLine ? statusFiller : m_answer == EndlessHeaderLines ? headerLines : headerFiller;
        while (socket->state() == QAbstractSocket::ConnectedState && waiting(socket) < kChunkBytes) {
            socket->write(chunk);
            m_sent += chunk.size();
        }
    }

    // Over TLS what waits is both the text not yet encrypted and the records not yet sent.
    static qint64 waiting(QTcpSocket* socket)
    {
        auto* ssl = qobject_cast<QSslSocket*>(socket);
        return socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
    }

    QByteArray head() const
    {
        switch (m_answer) {
        case EndlessStatusLine:
            return "HTTP/1.1 101 ";
        case EndlessHeaderLines:
            return "HTTP/1.1 101 Switching Protocols\r\n";
        case EndlessHeaderLine:
            return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nX-Filler: ";
        case Silent:
            break;
        }
        return QByteArray();
    }

    void relay(Server* server, qintptr descriptor)
    {
        auto* client = new QTcpSocket(server);
        client->setSocketDescriptor(descriptor);
        auto* service = new QTcpSocket(server);
        service->connectToHost(QHostAddress::LocalHost, m_relayPort);
        auto pass = [](QTcpSocket* from, QTcpSocket* to) {
            QObject::connect(from, &QIODevice::readyRead, to, [from, to]() { to->write(from->readAll()); });
            QObject::connect(from, &QTcpSocket::disconnected, to, [from, to]() {
                to->disconnectFromHost();
                from->deleteLater();
            });
        };
        pass(client, service);
        pass(service, client);
        if (client->bytesAvailable())
            service->write(client->readAll());
    }

    const Answer m_answer;
    const int m_hostileConnections;
    QSslCertificate m_certificate;
    QSslKey m_key;
    std::unique_ptr<QThread> m_thread;
    QSemaphore m_ready;
    std::atomic<QEventLoop*> m_loop{nullptr};
    std::atomic<int> m_port{0};
    std::atomic<quint16> m_relayPort{0};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_ended{0};
    std::atomic<int> m_open{0};
    std::atomic<int> m_mostAtOnce{0};
    std::atomic<qint64> m_sent{0};
};

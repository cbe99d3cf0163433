#pragma once

// A WebSocket peer on 127.0.0.1 that answers the opening handshake badly, on a thread of its own so the
// client's event loop does not pace it: a status line that never ends, header lines that never end
// after a "101", one header line that never ends, or nothing at all. Or it opens well and then floods:
// small numbered pushes ("flood-0", "flood-1", ...) as fast as the client takes them, with the messages
// given to send() put in between. With certificate and key it speaks TLS first. Its first
// hostileConnections connections are answered so; later ones are relayed, byte for byte, to relayPort
// (a well-behaved service), so the client can show that it comes back by itself.
// It counts the connections taken, those the client ended, the most open at once, the bytes and the
// flood messages it sent. A connection counts as ended once the client has closed it at the TCP level,
// not once this thread gets round to its close: the client closes one before it opens the next, and on
// a busy machine this thread may take the next before it handles the close of the one before.

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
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
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include <poll.h>

class HostileSocketPeer
{
public:
    enum Answer { EndlessStatusLine, EndlessHeaderLines, EndlessHeaderLine, Silent, Flood };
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
    qint64 floodMessages() const { return m_floodMessages; }
    // A text message to go out, whole and in one frame, before the next flood messages.
    void send(const QByteArray& text)
    {
        QMutexLocker lock(&m_extraLock);
        m_extra.push_back(text);
    }

    // A push notification message with that id, as the service sends it.
    static QByteArray push(const QString& id, const QJsonObject& notification = {})
    {
        QJsonObject item{{"id", id}, {"type", 1010}};
        if (!notification.isEmpty())
            item.insert("notification", notification);
        const QJsonObject message{{"type", "notification_message"}, {"result", true}, {"data", QJsonArray{item}}};
        return QJsonDocument(message).toJson(QJsonDocument::Compact);
    }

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
        // The client's close of an earlier connection reached the kernel before this connection's
        // opening did: it is over even when its disconnected() is still waiting behind this accept.
        for (QTcpSocket* earlier : std::vector<QTcpSocket*>(m_open))
            if (closedByClient(earlier))
                ended(earlier);
        m_open.push_back(socket);
        const int open = int(m_open.size());
        for (int most = m_mostAtOnce; open > most && !m_mostAtOnce.compare_exchange_weak(most, open);) {
        }
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket]() {
            ended(socket);
            socket->deleteLater();
        });
        auto request = std::make_shared<QByteArray>();
        auto answering = std::make_shared<bool>(false);
        QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, request, answering]() {
            request->append(socket->readAll());
            if (*answering || !request->contains("\r\n\r\n") || m_answer == Silent)
                return;
            *answering = true;
            socket->write(head(*request));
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

    // The client has closed its end (a FIN or a reset has arrived), whatever is still unread.
    static bool closedByClient(QTcpSocket* socket)
    {
        pollfd fd{int(socket->socketDescriptor()), POLLRDHUP, 0};
        return fd.fd < 0 || (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLRDHUP | POLLHUP | POLLERR)));
    }

    // Counted once, whichever sees it first: the next accept or the socket's own disconnected().
    void ended(QTcpSocket* socket)
    {
        const auto it = std::find(m_open.begin(), m_open.end(), socket);
        if (it == m_open.end())
            return;
        m_open.erase(it);
        ++m_ended;
    }

    // Keeps a chunk or so waiting to go: as fast as the client takes it, never more held here.
    void pour(QTcpSocket* socket)
    {
        static const QByteArray statusFiller(kChunkBytes, 'x');
        static const QByteArray headerLines = QByteArray("a: b\r\n").repeated(kChunkBytes / 6);
        static const QByteArray headerFiller(kChunkBytes, 'y');
        // A socket the client has closed may still say connected for a while: a refused write ends it.
        while (socket->state() == QAbstractSocket::ConnectedState && waiting(socket) < kChunkBytes) {
            const QByteArray chunk = m_answer == Flood ? floodChunk()
                                     : m_answer == EndlessStatusLine ? statusFiller
                                     : m_answer == EndlessHeaderLines ? headerLines
                                                                      : headerFiller;
            if (socket->write(chunk) != chunk.size())
                return;
            m_sent += chunk.size();
        }
    }

    // Over TLS what waits is both the text not yet encrypted and the records not yet sent.
    static qint64 waiting(QTcpSocket* socket)
    {
        auto* ssl = qobject_cast<QSslSocket*>(socket);
        return socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
    }

    // Messages given to send(), then flood messages, about a chunk of frames in all.
    QByteArray floodChunk()
    {
        QByteArray chunk;
        {
            QMutexLocker lock(&m_extraLock);
            for (; !m_extra.empty(); m_extra.pop_front())
                chunk += frame(m_extra.front());
        }
        while (chunk.size() < kChunkBytes / 4)
            chunk += frame(push(QStringLiteral("flood-%1").arg(m_floodMessages++)));
        return chunk;
    }

    // One unmasked, final text frame, as a server sends it.
    static QByteArray frame(const QByteArray& text)
    {
        QByteArray out(1, char(0x81));
        const quint64 size = quint64(text.size());
        if (size < 126) {
            out += char(size);
        } else if (size <= 0xffff) {
            out += char(126);
            for (int shift = 8; shift >= 0; shift -= 8)
                out += char((size >> shift) & 0xff);
        } else {
            out += char(127);
            for (int shift = 56; shift >= 0; shift -= 8)
                out += char((size >> shift) & 0xff);
        }
        return out + text;
    }

    // The key of the client's opening request answered as RFC 6455 asks.
    static QByteArray acceptFor(const QByteArray& request)
    {
        QByteArray key;
        for (const QByteArray& line : request.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "sec-websocket-key")
                key = line.mid(colon + 1).trimmed();
        }
        return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
    }

    QByteArray head(const QByteArray& request) const
    {
        switch (m_answer) {
        case Flood:
            return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Accept: " + acceptFor(request) + "\r\n\r\n";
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
    // The hostile connections not yet ended (this thread's only).
    std::vector<QTcpSocket*> m_open;
    std::atomic<int> m_mostAtOnce{0};
    std::atomic<qint64> m_sent{0};
    std::atomic<qint64> m_floodMessages{0};
    QMutex m_extraLock;
    std::deque<QByteArray> m_extra;
};

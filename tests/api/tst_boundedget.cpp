/*
 * Runs a bounded HTTP download against a small loopback server that sends handwritten bytes, so
 * each test decides exactly what arrives on the wire. A test builds the peer, checks that it
 * listens, starts the transfer and waits on its finished signal; the outcome is then read from the
 * transfer, and the request and byte count from the peer. The peer serves on a thread of its own,
 * so the flags and the counter it shares with the test are atomic. Declared before the transfer,
 * the peer is destroyed after it.
 */
#include "EklvTest.h"

#include "ZEBBoundedGet.h"

#include <QSignalSpy>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {
// 1048576 bytes, 100000 in hex. The rows that announce 1048577 bytes and a chunk of 100001 hex are
// this value plus one, written out as text, so they must change along with it.
constexpr qint64 kBound = 1024 * 1024;
// What a peer may get out before the client's close reaches it: loopback socket buffers.
constexpr qint64 kSocketSlack = 64 * 1024 * 1024;

// A peer on 127.0.0.1 that answers one connection with raw bytes: the answer once, then, when given,
// the endless part again and again until the client goes away. It counts what it got out.
class RawPeer
{
public:
    // On any setup failure the port stays 0 and no thread starts; valid() reports that, so a test
    // checks it before using url().
    RawPeer(QByteArray answer, QByteArray endless)
        : m_answer(std::move(answer))
        , m_endless(std::move(endless))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        // sin_port stays 0, so the system picks a free port and getsockname reads it back into the
        // same structure. Test programs running side by side therefore don't collide.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Started in the body, not in the initialiser list: the atomics are declared after
        // m_thread and would not be constructed yet if the thread began there.
        m_thread = std::thread([this]() { serve(); });
    }

    ~RawPeer()
    {
        // The flag goes up first so that the loops in serve() end at their next turn; the shutdown
        // then wakes a thread still blocked in accept, which on Linux a close alone does not do.
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        // No thread exists after a failed setup, and joining one that never started would throw.
        if (m_thread.joinable())
            m_thread.join();
    }

    bool valid() const { return m_port > 0; }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/picture.png").arg(m_port)); }
    // Counts bytes the kernel accepted, not bytes the client read, so it runs ahead of the client
    // by what the socket buffers hold.
    qint64 sent() const { return m_sent; }
    bool requestSeen() const { return m_requestSeen; }

private:
    // Serves a single connection. A client that followed the redirect row to its new location
    // would find nobody accepting a second one.
    void serve()
    {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        // The request's head first, as a server reads it.
        std::string head;
        char buffer[4096];
        // The head may arrive in pieces, so it is gathered up to its blank line. Closing with
        // unread request bytes could also reset the connection and lose the answer.
        while (head.find("\r\n\r\n") == std::string::npos && !m_stopping) {
            const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            head.append(buffer, size_t(n));
        }
        // rfind from position 0 can match only at the very start, so this is a prefix test. It is
        // stored before the answer goes out, so it is set by the time a client can finish on that
        // answer.
        m_requestSeen = head.rfind("GET /picture.png HTTP/1.1\r\n", 0) == 0;
        // An empty answer sends 0 of 0 bytes, which counts as success; with no endless part the
        // connection is then simply closed.
        bool open = pour(connection, m_answer);
        while (open && !m_endless.isEmpty() && !m_stopping)
            open = pour(connection, m_endless);
        ::close(connection);
    }

    bool pour(int connection, const QByteArray& bytes)
    {
        // Without MSG_NOSIGNAL, writing after the client has gone would raise SIGPIPE and end the
        // whole test program. Here it just returns an error, which stops the endless loop.
        const ssize_t n = ::send(connection, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n > 0)
            m_sent += n;
        return n == bytes.size();
    }

    const QByteArray m_answer;
    const QByteArray m_endless;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_requestSeen{false};
};

// Only the status line: each row adds its header lines and the blank line that ends them.
const QByteArray kOk = "HTTP/1.1 200 OK\r\n";
} // namespace

class TestBoundedGet : public QObject
{
    Q_OBJECT

private slots:
    // Every shape of answer a peer may send: whole ones give their body, broken, unknown or endless
    // ones end as failures with nothing kept, and an endless one stops the reading at its bound
    // (the peer gets little more than the socket buffers hold out).
    void answers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("endless");
        QTest::addColumn<QByteArray>("body"); // null: the transfer fails

        // The length is given because the ninth byte is a NUL, where a plain string constructor
        // would stop.
        const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n\0\xee\xee", 11);
        // Null, not merely empty: as a body it means that the transfer must fail, as the endless
        // part that there is none.
        const QByteArray none;
        QTest::newRow("length") << kOk + "Content-Length: 11\r\n\r\n" + picture << none << picture;
        QTest::newRow("ended by the close") << kOk + "Content-Type: image/png\r\n\r\n" + picture << none << picture;
        QTest::newRow("chunked, with extension and trailer")
            << kOk + "Transfer-Encoding: chunked\r\n\r\n5;name=value\r\nhello\r\n6\r\n world\r\n0\r\nX-Sum: 1\r\n\r\n"
            << none << QByteArray("hello world");
        QTest::newRow("interim answer first")
            << "HTTP/1.1 100 Continue\r\n\r\n" + kOk + "Content-Length: 5\r\n\r\nhello" << none << QByteArray("hello");
        QTest::newRow("more than the length") << kOk + "Content-Length: 5\r\n\r\nhello, and more" << none
                                               << QByteArray("hello");
        // An empty literal gives an empty but non-null array, so this row expects success with no
        // bytes.
        QTest::newRow("empty") << kOk + "Content-Length: 0\r\n\r\n" << none << QByteArray("");
        QTest::newRow("less than the length") << kOk + "Content-Length: 10\r\n\r\nhello" << none << none;
        // Six bytes follow, enough for either length, so only the disagreement can fail this
        // transfer.
        QTest::newRow("two lengths") << kOk + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!" << none << none;
        QTest::newRow("length not a number") << kOk + "Content-Length: 5x\r\n\r\nhello" << none << none;
        QTest::newRow("chunked cut short") << kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n" << none << none;
        QTest::newRow("chunk size not hex") << kOk + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"
                                             << none << none;
        QTest::newRow("chunk without its line end")
            << kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhelloXY0\r\n\r\n" << none << none;
        // 100001 hex is 1048577, one over the bound.
        QTest::newRow("chunk announced over the bound")
            << kOk + "Transfer-Encoding: chunked\r\n\r\n100001\r\n" << QByteArray(64 * 1024, 'x') << none;
        QTest::newRow("length over the bound") << kOk + "Content-Length: 1048577\r\n\r\n" << QByteArray(64 * 1024, 'x')
                                                << none;
        QTest::newRow("compressed") << kOk + "Content-Encoding: gzip\r\nContent-Length: 5\r\n\r\nhello" << none << none;
        QTest::newRow("other transfer coding")
            << kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n" << none << none;
        QTest::newRow("redirect") << QByteArray("HTTP/1.1 302 Found\r\nLocation: /other.png\r\nContent-Length: 0\r\n\r\n") << none
                                  << none;
        QTest::newRow("error status") << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 5\r\n\r\nhello") << none << none;
        // Also a 1xx status, but unlike the 100 above it is not an interim answer to be skipped.
        QTest::newRow("switching protocols") << QByteArray("HTTP/1.1 101 Switching Protocols\r\n\r\nhello") << none << none;
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << none << none;
        QTest::newRow("folded header line") << kOk + "X-A: 1\r\n continued\r\nContent-Length: 5\r\n\r\nhello" << none
                                             << none;
        QTest::newRow("closed before any answer") << QByteArray() << none << none;
        QTest::newRow("endless status line") << QByteArray("HTTP/1.1 200 ") << QByteArray(64 * 1024, 'O') << none;
        QTest::newRow("endless header lines") << kOk << QByteArray("X-A: b\r\n").repeated(8 * 1024) << none;
        QTest::newRow("one endless header line") << kOk + "X-Long: " << QByteArray(64 * 1024, 'a') << none;
        QTest::newRow("endless body ended by the close") << kOk + "\r\n" << QByteArray(64 * 1024, 'x') << none;
        // Each chunk of 65536 bytes is well under the bound, so only the running total can stop
        // it: 16 chunks reach exactly 1048576, the 17th goes over.
        QTest::newRow("endless chunks") << kOk + "Transfer-Encoding: chunked\r\n\r\n"
                                        << "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n" << none;
        // The body is complete after the zero chunk, but the blank line closing the trailer never
        // comes.
        QTest::newRow("endless trailer")
            << kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n" << QByteArray("X-T: 1\r\n").repeated(8 * 1024)
            << none;
    }

    void answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, endless);
        QFETCH(QByteArray, body);
        RawPeer peer(answer, endless);
        QVERIFY(peer.valid());
        ZEBBoundedGet get(peer.url(), kBound, nullptr, 10 * 60 * 1000);
        QSignalSpy finished(&get, &ZEBBoundedGet::finished);
        get.start();
        QVERIFY(finished.wait(EklvTest::kWaitMs));
        QVERIFY(peer.requestSeen());
        // isNull, not isEmpty, or the empty row would be taken for a failure.
        QCOMPARE(get.succeeded(), !body.isNull());
        QCOMPARE(get.take(), body.isNull() ? QByteArray() : body);
        QVERIFY2(peer.sent() < kSocketSlack, qPrintable(QString::number(peer.sent())));
        // A moment more of the event loop, so that a second finished signal would be counted.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 1);
    }

    // Exactly the bound comes through, in each way a body may be framed; one byte more fails.
    void bodyAtTheBound_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<int>("extra");
        // Three framings times two sizes give six rows; addRow builds their names printf-style.
        for (int extra : {0, 1}) {
            const char* const over = extra ? ", one byte over" : "";
            QTest::addRow("length%s", over) << "Content-Length: " + QByteArray::number(kBound + extra) + "\r\n" << false
                                            << extra;
            QTest::addRow("ended by the close%s", over) << QByteArray() << false << extra;
            QTest::addRow("chunked%s", over) << QByteArray("Transfer-Encoding: chunked\r\n") << true << extra;
        }
    }

    void bodyAtTheBound()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, chunked);
        QFETCH(int, extra);
        const QByteArray body(int(kBound) + extra, 'p');
        QByteArray answer = kOk + head + "\r\n";
        if (chunked) {
            // Two chunks, the second one whole past the bound when extra.
            const int first = int(kBound) - 10;
            // The first chunk is 1048566 bytes (ffff6 hex), the second 10 or 11 (a or b). Neither
            // breaks the bound alone, so the sum must be checked.
            answer += QByteArray::number(first, 16) + "\r\n" + body.left(first) + "\r\n"
                + QByteArray::number(body.size() - first, 16) + "\r\n" + body.mid(first) + "\r\n0\r\n\r\n";
        } else {
            answer += body;
        }
        RawPeer peer(answer, QByteArray());
        QVERIFY(peer.valid());
        ZEBBoundedGet get(peer.url(), kBound, nullptr, 10 * 60 * 1000);
        QSignalSpy finished(&get, &ZEBBoundedGet::finished);
        get.start();
        QVERIFY(finished.wait(EklvTest::kWaitMs));
        QCOMPARE(get.succeeded(), extra == 0);
        // One byte over leaves nothing at all, not a body cut at the bound.
        QCOMPARE(get.take(), extra == 0 ? body : QByteArray());
    }

    // A transfer aborted, or destroyed, before its answer says nothing more.
    void abortedSaysNothing()
    {
        RawPeer peer(kOk + "Content-Length: 5\r\n\r\nhello", QByteArray());
        QVERIFY(peer.valid());
        ZEBBoundedGet get(peer.url(), kBound, nullptr, 10 * 60 * 1000);
        QSignalSpy finished(&get, &ZEBBoundedGet::finished);
        get.start();
        get.abort();
        // Long enough for the loopback answer to arrive, so a late signal would show up in the
        // count.
        QTest::qWait(200);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!get.succeeded());
        QCOMPARE(get.take(), QByteArray());
    }
};

EKLV_TEST_CORE_MAIN(TestBoundedGet)
#include "tst_boundedget.moc"

/*
 * Sends one GET and tells whether the peer answered: by a first byte of body, or by a valid status
 * line alone when anyStatus is set. get() runs a local event loop and blocks its caller until a
 * decision or the timeout. The socket signals feed AnswerReader, which walks through status line,
 * headers and chunk size and keeps its step between reads; decide() takes the first final decision
 * and ends the loop.
 */
#include "ZEBProbeAnswer.h"

#include "ZEBCoreTimings.h"
#include "ZEBHttpWire.h"
#include "ZEBTlsTrust.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

namespace {
// What the socket holds for us between two reads; a line of the head that fills it never ends in time.
constexpr qint64 kSocketBufferBytes = 4 * 1024;
// The whole head, interim answers included.
constexpr int kMaxHeadBytes = 16 * 1024;

enum class Decision { Pending, Answered, NoAnswer };

// Reads an answer only as far as the decision needs: the status line, the head, the start of the body.
class AnswerReader
{
public:
    explicit AnswerReader(bool anyStatus)
        : m_anyStatus(anyStatus)
    {
    }

    // Called again as bytes arrive, it goes on at the step where it stopped; Pending asks for more
    // bytes.
    Decision read(QAbstractSocket& socket)
    {
        while (m_step != Step::Body) {
            // A line is taken only when complete. With 4096 bytes waiting and no line end, the
            // full buffer takes in no more, so waiting would not help.
            if (!socket.canReadLine())
                return socket.bytesAvailable() >= kSocketBufferBytes ? Decision::NoAnswer : Decision::Pending;
            const QByteArray line = socket.readLine();
            m_headBytes += line.size();
            if (m_headBytes > kMaxHeadBytes)
                return Decision::NoAnswer;
            const Decision decision = take(line.trimmed());
            if (decision != Decision::Pending)
                return decision;
        }
        // One byte of body is enough, and it is left unread.
        return socket.bytesAvailable() > 0 ? Decision::Answered : Decision::Pending;
    }

private:
    enum class Step { StatusLine, HeaderLines, ChunkSize, Body };

    Decision take(const QByteArray& line)
    {
        switch (m_step) {
        case Step::StatusLine:
            return statusLine(line);
        case Step::HeaderLines:
            return line.isEmpty() ? headEnded() : headerLine(line);
        case Step::ChunkSize:
            return chunkSize(line);
        case Step::Body:
            break;
        }
        return Decision::Pending;
    }

    Decision statusLine(const QByteArray& line)
    {
        const int status = ZEBHttpWire::statusCode(line);
        // Catches the -1 of a malformed line as well as codes such as 099.
        if (status < 100)
            return Decision::NoAnswer;
        if (m_anyStatus)
            return Decision::Answered;
        // Cleared for each status line, so headers of an interim answer do not count for the real
        // one; m_headBytes runs on.
        m_status = status;
        m_chunked = false;
        m_length = -1;
        m_step = Step::HeaderLines;
        return Decision::Pending;
    }

    Decision headerLine(const QByteArray& line)
    {
        const int colon = line.indexOf(':');
        // Refuses a line without a colon (-1) or with nothing before it (0).
        if (colon <= 0)
            return Decision::NoAnswer;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (name == "transfer-encoding")
            m_chunked = value.contains("chunked");
        else if (name == "content-length") {
            bool ok = false;
            m_length = value.toLongLong(&ok);
            if (!ok || m_length < 0)
                return Decision::NoAnswer;
        }
        return Decision::Pending;
    }

    Decision headEnded()
    {
        // 101 is below 200 but switches away from HTTP, so no further answer is awaited after it.
        if (m_status < 200 && m_status != 101) {
            // An interim answer: the real one follows.
            m_step = Step::StatusLine;
            return Decision::Pending;
        }
        // Answers that carry no body by the protocol's rules.
        if (m_status == 101 || m_status == 204 || m_status == 304)
            return Decision::NoAnswer;
        // Chunked goes before the length, as in HTTP, so a Content-Length of 0 beside it does not
        // count.
        if (m_chunked) {
            m_step = Step::ChunkSize;
            return Decision::Pending;
        }
        if (m_length == 0)
            return Decision::NoAnswer;
        // Reached with a positive length or with -1, no length given, where the body runs until
        // the peer closes.
        m_step = Step::Body;
        return Decision::Pending;
    }

    Decision chunkSize(const QByteArray& line)
    {
        bool ok = false;
        // The size is hexadecimal and may carry extensions: "1a;x" gives 26. A size of 0 is the
        // last chunk, so the body is empty.
        const qint64 size = line.split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size <= 0)
            return Decision::NoAnswer;
        m_step = Step::Body;
        return Decision::Pending;
    }

    const bool m_anyStatus;
    Step m_step = Step::StatusLine;
    int m_headBytes = 0;
    int m_status = 0;
    bool m_chunked = false;
    qint64 m_length = -1;
};

} // namespace

bool ZEBProbeAnswer::get(const QString& urlText, int timeoutMs, bool anyStatus)
{
    const QUrl url(urlText);
    const bool secure = url.scheme() == QLatin1String("https");
    if (!url.isValid() || url.host().isEmpty() || (!secure && url.scheme() != QLatin1String("http")))
        return false;

    std::unique_ptr<QAbstractSocket> socket;
    QSslSocket* tls = nullptr;
    if (secure) {
        tls = new QSslSocket;
        tls->setSslConfiguration(ZEBTlsTrust::configuration());
        socket.reset(tls);
    }
    else
        socket.reset(new QTcpSocket);
    // Set before the socket connects: from the first byte on it holds no more than this for us.
    socket->setReadBufferSize(kSocketBufferBytes);

    AnswerReader reader(anyStatus);
    Decision decision = Decision::Pending;
    QEventLoop loop;
    const auto decide = [&decision, &loop](Decision next) {
        if (decision != Decision::Pending || next == Decision::Pending)
            return;
        decision = next;
        loop.quit();
    };
    const QByteArray request = ZEBHttpWire::getRequest(url);
    QAbstractSocket* s = socket.get();
    const auto send = [s, request] { s->write(request); };
    int lateMs = ZEBCoreTimings::probeFirstReadDelayMs();
    const auto readMore = [s, &reader, decide, &lateMs] {
        // Only the first read is delayed: exchange() hands over the delay and leaves 0.
        if (lateMs > 0)
            QThread::msleep(ulong(std::exchange(lateMs, 0)));
        decide(reader.read(*s));
    };
    // Closed or failed: what arrived before decides, else there was no answer.
    const auto ended = [s, &reader, decide] {
        decide(reader.read(*s));
        decide(Decision::NoAnswer);
    };
    // With TLS the request waits for encrypted, since connected comes before the handshake.
    if (tls)
        QObject::connect(tls, &QSslSocket::encrypted, &loop, send);
    else
        QObject::connect(s, &QAbstractSocket::connected, &loop, send);
    QObject::connect(s, &QIODevice::readyRead, &loop, readMore);
    QObject::connect(s, &QAbstractSocket::disconnected, &loop, ended);
    QObject::connect(s, &QAbstractSocket::errorOccurred, &loop, ended);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [decide] { decide(Decision::NoAnswer); });
    timeout.start(timeoutMs);

    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (tls)
        tls->connectToHostEncrypted(url.host(), port);
    else
        s->connectToHost(url.host(), port);
    // A signal during the connect call may have decided already. A quit() before exec() has no
    // effect, and the loop would then never end, as decide() ignores the timeout too.
    if (decision == Decision::Pending)
        loop.exec();
    // abort() can emit disconnected, which would run ended once more, so the connections go first.
    QObject::disconnect(s, nullptr, &loop, nullptr);
    s->abort();
    return decision == Decision::Answered;
}

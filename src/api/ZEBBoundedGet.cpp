/*
 * Runs one HTTP GET over its own socket as a state machine. start() takes one of the host's
 * connection turns or queues for it; once connected, the request is written and readAvailable()
 * moves socket bytes into m_pending, from which step() takes the status line, header lines and
 * body in turn. append() is the one place where the body grows, checked against the size bound and
 * the shared budget. Endings go through finish(), which frees socket and turn and queues
 * finished(), or through abort(), which stays silent. The table of turns is per thread, so a
 * transfer must stay on its thread.
 */
#include "ZEBBoundedGet.h"

#include "ZEBByteBudget.h"
#include "ZEBHttpWire.h"
#include "ZEBTlsTrust.h"

#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace {
// Counted for the header fields of one answer and, separately, for the trailer fields of a chunked
// body.
constexpr int kMaxHeaderLines = 256;
// A chunk's size line, extensions included.
constexpr int kMaxChunkLineBytes = 1024;

// The transfers of this thread to one host: how many hold a connection, and who waits for one.
struct HostTurns
{
    int running = 0;
    QList<QPointer<ZEBBoundedGet>> waiting;
};

// Being thread-local, the table needs no lock, and the connection limit holds per thread, not for
// the whole program.
QHash<QString, HostTurns>& hostTurns()
{
    thread_local QHash<QString, HostTurns> turns;
    return turns;
}

// False for an empty text, so an empty length or chunk size counts as malformed. The cast to uchar
// is needed because the ctype tests are undefined for negative char values.
bool allOf(const QByteArray& text, int (*test)(int))
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [test](char c) { return test(uchar(c)) != 0; });
}
} // namespace

ZEBBoundedGet::ZEBBoundedGet(const QUrl& url, qint64 maxBytes, ZEBByteBudget* budget, int transferTimeoutMs,
                             QObject* parent)
    : QObject(parent)
    , m_url(url)
    , m_maxBytes(maxBytes)
    , m_budget(budget)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(transferTimeoutMs);
    connect(m_timer, &QTimer::timeout, this,
            [this]() { finish(QStringLiteral("No progress for %1 ms: transfer ended").arg(m_timer->interval())); });
}

// Passes on the connection turn and returns the budget; otherwise a transfer deleted midway would
// keep both taken.
ZEBBoundedGet::~ZEBBoundedGet()
{
    abort();
}

// Searches from the back, so the last of several fields with the same name wins.
QByteArray ZEBBoundedGet::header(const QByteArray& name) const
{
    for (auto it = m_headers.crbegin(); it != m_headers.crend(); ++it) {
        if (it->first.compare(name, Qt::CaseInsensitive) == 0)
            return it->second;
    }
    return QByteArray();
}

// Call it after finished(): earlier, the budget would be given back while m_data still holds the
// bytes. The swap leaves m_data empty, so a second call returns nothing.
QByteArray ZEBBoundedGet::take()
{
    QByteArray out;
    if (succeeded())
        out.swap(m_data);
    giveBack();
    return out;
}

void ZEBBoundedGet::start()
{
    if (m_state != State::Idle)
        return;
    const QString scheme = m_url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || m_url.host().isEmpty()) {
        finish(QStringLiteral("Not an http or https URL"));
        return;
    }
    // The default port is written out, so a URL with an explicit ":443" and one without it share
    // the same https turns. http and https to one host are counted apart.
    m_hostKey = scheme + QLatin1String("://") + m_url.host().toLower() + QLatin1Char(':')
        + QString::number(m_url.port(scheme == QLatin1String("https") ? 443 : 80));
    // Started before the turn is known, so time spent waiting counts; connectSocket() starts it
    // afresh.
    m_timer->start();
    HostTurns& turns = hostTurns()[m_hostKey];
    if (turns.running < kMaxConnectionsPerHost) {
        ++turns.running;
        m_holdsSlot = true;
        connectSocket();
    } else {
        m_state = State::Waiting;
        turns.waiting.append(this);
    }
}

// An earlier error text is kept. Aborting after a success sets one, so succeeded() turns false and
// the body is gone; m_aborted also silences a finished() that is already queued.
void ZEBBoundedGet::abort()
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("Transfer aborted");
    m_state = State::Done;
    m_aborted = true;
    m_timer->stop();
    stopSocket();
    releaseSlot();
    m_data.clear();
    giveBack();
}

void ZEBBoundedGet::connectSocket()
{
    // A turn is handed over through the event loop, so the transfer may have ended before this
    // call runs.
    if ((m_state != State::Idle && m_state != State::Waiting) || !m_holdsSlot)
        return;
    const bool tls = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const quint16 port = quint16(m_url.port(tls ? 443 : 80));
    QAbstractSocket* socket = nullptr;
    if (tls) {
        auto* ssl = new QSslSocket(this);
        ssl->setSslConfiguration(ZEBTlsTrust::configuration());
        // For https the request waits for encrypted(), when the TLS handshake is done, not for
        // connected().
        connect(ssl, &QSslSocket::encrypted, this, &ZEBBoundedGet::sendRequest);
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        connect(socket, &QAbstractSocket::connected, this, &ZEBBoundedGet::sendRequest);
    }
    // The socket stops reading once it holds this much, until we took it: that is the back pressure.
    socket->setReadBufferSize(kSocketBufferBytes);
    connect(socket, &QIODevice::readyRead, this, &ZEBBoundedGet::readAvailable);
    connect(socket, &QIODevice::bytesWritten, this, &ZEBBoundedGet::progress);
    connect(socket, &QAbstractSocket::disconnected, this, &ZEBBoundedGet::peerClosed);
    // A close by the peer may be the regular end of a body without a length, so peerClosed()
    // decides. disconnected() can lead there as well; the second call finds the state Done and
    // returns.
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            peerClosed();
            return;
        }
        const QString why = m_socket ? m_socket->errorString() : QString();
        finish(why.isEmpty() ? QStringLiteral("Connection failed") : why);
    });
    // Set before connecting, so that a signal raised from within the connect call finds the socket
    // and the state in place.
    m_socket = socket;
    m_state = State::Connecting;
    progress();
    if (tls)
        static_cast<QSslSocket*>(socket)->connectToHostEncrypted(m_url.host(), port);
    else
        socket->connectToHost(m_url.host(), port);
}

void ZEBBoundedGet::sendRequest()
{
    if (m_state != State::Connecting || !m_socket)
        return;
    // One request per connection: the answer ends where the connection does, if not before.
    const QByteArray request = ZEBHttpWire::getRequest(m_url, "User-Agent: Mozilla/5.0\r\n");
    m_state = State::StatusLine;
    progress();
    m_socket->write(request);
}

// Each portion read is worked off before the next is fetched, so between reads m_pending holds at
// most an unfinished line, itself bounded by takeLine(). finish() clears m_socket, which ends the
// outer loop.
void ZEBBoundedGet::readAvailable()
{
    while (m_socket && (m_state == State::StatusLine || m_state == State::HeaderLines || m_state == State::Body)) {
        const QByteArray in = m_socket->read(kSocketBufferBytes);
        if (in.isEmpty())
            return;
        progress();
        m_pending += in;
        while (m_state != State::Done && step()) {
        }
    }
}

// The limit and the returned count include the line end: "HTTP/1.1 200 OK" with CR and LF returns
// 17 and leaves 15 characters in line. An empty line still returns 1 or 2, so 0 can stand for "no
// line".
int ZEBBoundedGet::takeLine(QByteArray* line, int maxBytes)
{
    const int end = m_pending.indexOf('\n');
    if (end < 0 || end >= maxBytes) {
        if (end >= 0 || m_pending.size() >= maxBytes)
            finish(QStringLiteral("Answer line over %1 bytes: transfer ended").arg(maxBytes));
        return 0;
    }
    *line = m_pending.left(end);
    if (line->endsWith('\r'))
        line->chop(1);
    m_pending.remove(0, end + 1);
    return end + 1;
}

bool ZEBBoundedGet::step()
{
    if (m_state == State::Body)
        return m_mode == BodyMode::Chunked ? chunkStep() : bodyStep();
    QByteArray line;
    // Each line may use only what is left of the head's total, so many short lines meet the same
    // bound as one long line.
    const int used = takeLine(&line, kMaxHeadBytes - m_headBytes);
    if (used == 0)
        return false;
    m_headBytes += used;
    return m_state == State::StatusLine ? statusLine(line) : headerLine(line);
}

bool ZEBBoundedGet::statusLine(const QByteArray& line)
{
    const int status = ZEBHttpWire::statusCode(line);
    if (status < 0)
        return finish(QStringLiteral("Not an HTTP answer"));
    m_status = status;
    m_state = State::HeaderLines;
    return true;
}

bool ZEBBoundedGet::headerLine(const QByteArray& line)
{
    if (line.isEmpty())
        return headEnded();
    const int colon = line.indexOf(':');
    const QByteArray name = line.left(colon);
    // A folded continuation line is refused here too: it either has no colon or its name starts
    // with white space.
    if (colon <= 0 || name.contains(' ') || name.contains('\t') || m_headers.size() >= kMaxHeaderLines)
        return finish(QStringLiteral("Malformed answer head"));
    m_headers.append({name, line.mid(colon + 1).trimmed()});
    return true;
}

// Fields of the same name are merged in order: "gzip, Identity" gives just "gzip", and an empty
// list means no coding was applied.
QList<QByteArray> ZEBBoundedGet::tokens(const QByteArray& name) const
{
    QList<QByteArray> out;
    for (const auto& field : m_headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& token : field.second.split(',')) {
            const QByteArray t = token.trimmed().toLower();
            if (!t.isEmpty() && t != "identity")
                out << t;
        }
    }
    return out;
}

bool ZEBBoundedGet::headEnded()
{
    // m_headBytes is not reset, so an endless run of interim answers still ends at kMaxHeadBytes.
    // Status 101 is no interim answer here and fails below.
    if (m_status >= 100 && m_status <= 199 && m_status != 101) {
        // An interim answer: the real one follows.
        m_headers.clear();
        m_state = State::StatusLine;
        return true;
    }
    // Redirects end here as failures too; status() and headers() stay readable afterwards.
    if (m_status < 200 || m_status > 299)
        return finish(QStringLiteral("Answered with status %1").arg(m_status));
    // Asked plain: a compressed body would be a picture that reads as nothing at best, and its size once
    // inflated is unknown.
    if (!tokens("Content-Encoding").isEmpty()) {
        qDebug().noquote() << "Reply body sent compressed, not plain: transfer ended";
        return finish(QStringLiteral("Body sent compressed"));
    }
    // Looked at before Content-Length, which is ignored when a transfer coding is present. Only a
    // lone "chunked" passes; "gzip, chunked" is refused.
    const QList<QByteArray> coding = tokens("Transfer-Encoding");
    if (!coding.isEmpty()) {
        if (coding != QList<QByteArray>{"chunked"})
            return finish(QStringLiteral("Unknown transfer coding"));
        m_mode = BodyMode::Chunked;
        m_chunkStep = ChunkStep::Size;
        m_state = State::Body;
        return true;
    }
    qint64 length = -1;
    for (const auto& field : m_headers) {
        if (field.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // At most 15 digits always fit a qint64; -2 marks a malformed value. A repeated field is
        // accepted if the values agree: 100 and 100 pass, 100 and 200 do not.
        const qint64 value = allOf(field.second, isdigit) && field.second.size() <= 15 ? field.second.toLongLong() : -2;
        if (value < 0 || (length >= 0 && value != length))
            return finish(QStringLiteral("Malformed body length"));
        length = value;
    }
    if (length > m_maxBytes) {
        qDebug().noquote() << QStringLiteral("Reply body over %1 bytes: transfer ended").arg(m_maxBytes);
        return finish(QStringLiteral("Body announced over the bound"));
    }
    if (length == 0 || m_status == 204)
        return finish(QString());
    // Without a length, m_left stays -1 and is not used; the close of the connection then marks
    // the end.
    m_mode = length > 0 ? BodyMode::Length : BodyMode::UntilClose;
    m_left = length;
    m_state = State::Body;
    return true;
}

bool ZEBBoundedGet::bodyStep()
{
    if (m_pending.isEmpty())
        return false;
    // With a length, what comes after it is not ours: the answer ends there.
    const int size = m_mode == BodyMode::Length ? int(qMin<qint64>(m_left, m_pending.size())) : m_pending.size();
    const QByteArray part = m_pending.left(size);
    m_pending.remove(0, size);
    if (!append(part))
        return false;
    if (m_mode == BodyMode::Length && (m_left -= size) == 0)
        return finish(QString());
    return true;
}

// Goes round Size, Data and End for each chunk; a size of 0 leads to the trailer, whose empty line
// ends the answer.
bool ZEBBoundedGet::chunkStep()
{
    QByteArray line;
    switch (m_chunkStep) {
    case ChunkStep::Size: {
        if (takeLine(&line, kMaxChunkLineBytes) == 0)
            return false;
        const int extensions = line.indexOf(';');
        const QByteArray hex = (extensions < 0 ? line : line.left(extensions)).trimmed();
        // "1A;x=1" gives "1A", that is 26 bytes. Fifteen hex digits stay below 2^60, so neither
        // the conversion nor the sum below can overflow.
        if (!allOf(hex, isxdigit) || hex.size() > 15)
            return finish(QStringLiteral("Malformed chunk size"));
        m_left = hex.toLongLong(nullptr, 16);
        if (m_left == 0) {
            m_chunkStep = ChunkStep::Trailer;
            return true;
        }
        // Refused by its announced size, before any of the chunk is stored: with a bound of 1000
        // and 900 held, a chunk of 200 ends the transfer.
        if (m_data.size() + m_left > m_maxBytes) {
            qDebug().noquote() << QStringLiteral("Reply body over %1 bytes: transfer ended").arg(m_maxBytes);
            return finish(QStringLiteral("Body over the bound"));
        }
        m_chunkStep = ChunkStep::Data;
        return true;
    }
    case ChunkStep::Data: {
        if (m_pending.isEmpty())
            return false;
        const int size = int(qMin<qint64>(m_left, m_pending.size()));
        const QByteArray part = m_pending.left(size);
        m_pending.remove(0, size);
        if (!append(part))
            return false;
        if ((m_left -= size) == 0)
            m_chunkStep = ChunkStep::End;
        return true;
    }
    case ChunkStep::End:
        // Two bytes are just enough for CR and LF, so data running past the announced chunk size
        // fails at once.
        if (takeLine(&line, 2) == 0)
            return false;
        if (!line.isEmpty())
            return finish(QStringLiteral("Malformed chunk end"));
        m_chunkStep = ChunkStep::Size;
        return true;
    case ChunkStep::Trailer: {
        const int used = takeLine(&line, kMaxHeadBytes - m_headBytes);
        if (used == 0)
            return false;
        m_headBytes += used;
        if (line.isEmpty())
            return finish(QString());
        // Trailer fields are not used, only counted like header lines.
        return ++m_trailerLines <= kMaxHeaderLines ? true : finish(QStringLiteral("Malformed answer trailer"));
    }
    }
    return false;
}

// Both checks come before the bytes are added, so m_data never exceeds the bound. m_taken records
// what the budget granted, for giveBack() to return exactly that.
bool ZEBBoundedGet::append(const QByteArray& bytes)
{
    if (m_data.size() + qint64(bytes.size()) > m_maxBytes) {
        qDebug().noquote() << QStringLiteral("Reply body over %1 bytes: transfer ended").arg(m_maxBytes);
        return finish(QStringLiteral("Body over the bound"));
    }
    if (m_budget) {
        if (!m_budget->take(bytes.size())) {
            qDebug().noquote() << QStringLiteral("Reply bodies in flight over %1 bytes together: transfer ended")
                                      .arg(m_budget->limit());
            return finish(QStringLiteral("Bodies in flight over their budget"));
        }
        m_taken += bytes.size();
    }
    m_data += bytes;
    return true;
}

void ZEBBoundedGet::peerClosed()
{
    if (m_state == State::Done)
        return;
    // Must come before the verdict: the last bytes may complete the answer, or a body that ends
    // with the connection would lose its tail.
    readAvailable(); // what the socket still holds
    if (m_state == State::Done)
        return;
    if (m_state == State::Body && m_mode == BodyMode::UntilClose)
        finish(QString());
    else
        finish(QStringLiteral("Connection closed before the answer was whole"));
}

void ZEBBoundedGet::progress()
{
    if (m_state != State::Done)
        m_timer->start();
}

// Only the first call counts. On success m_data and its share of the budget are kept until take()
// or abort(); on failure both are released here.
bool ZEBBoundedGet::finish(const QString& why)
{
    if (m_state == State::Done)
        return false;
    m_state = State::Done;
    m_error = why;
    if (!why.isEmpty()) {
        m_data.clear();
        m_data.squeeze();
        giveBack();
    }
    m_pending.clear();
    m_pending.squeeze();
    m_timer->stop();
    stopSocket();
    releaseSlot();
    // Queued so that a receiver may delete this object without pulling it from under a running
    // step; if it is deleted first, the call is dropped.
    QMetaObject::invokeMethod(
        this, [this]() {
            if (!m_aborted)
                emit finished();
        },
        Qt::QueuedConnection);
    return false;
}

// May run inside one of the socket's own signals, hence deleteLater(). Disconnecting before
// abort() keeps the signals of the closing from coming back here.
void ZEBBoundedGet::stopSocket()
{
    QAbstractSocket* socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void ZEBBoundedGet::releaseSlot()
{
    // A transfer that never got as far as a host key, or whose entry is gone, finds nothing and
    // returns.
    QHash<QString, HostTurns>& all = hostTurns();
    const auto it = all.find(m_hostKey);
    if (it == all.end())
        return;
    HostTurns& turns = it.value();
    // A transfer that ends while still queued leaves the line without touching the running count.
    turns.waiting.removeAll(this);
    if (m_holdsSlot) {
        m_holdsSlot = false;
        // The connection's turn passes to the next transfer waiting, if any.
        while (!turns.waiting.isEmpty()) {
            ZEBBoundedGet* next = turns.waiting.takeFirst();
            if (next && next->m_state == State::Waiting) {
                // The turn moves over with running unchanged: at 6 running and one waiting it
                // stays 6, and drops to 5 only when nobody waits. If next ends before its queued
                // call, its own releaseSlot() passes the turn on.
                next->m_holdsSlot = true;
                QMetaObject::invokeMethod(next, [next]() { next->connectSocket(); }, Qt::QueuedConnection);
                return;
            }
        }
        --turns.running;
    }
    // Drops idle hosts so the table doesn't grow with each host ever used; turns is invalid after
    // the erase.
    if (turns.running == 0 && turns.waiting.isEmpty())
        all.erase(it);
}

// Zeroing m_taken makes repeated calls harmless, as when take() is followed by the destructor.
void ZEBBoundedGet::giveBack()
{
    if (m_budget && m_taken > 0)
        m_budget->give(m_taken);
    m_taken = 0;
}

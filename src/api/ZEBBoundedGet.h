#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class QAbstractSocket;
class QTimer;
class ZEBByteBudget;

// One GET over http or https whose answer we read ourselves, on the thread that made it, and only as far
// as its bounds: the socket keeps a small buffer that nothing else empties, so a body is never held past
// its bound, whatever the peer sends and however late this thread gets to run.
// QNetworkReply cannot promise that: it reads on Qt's own HTTP thread, which learns of a read limit only
// after the request is on its way, and on a plain-http connection it reads for as long as the socket has
// data before it looks at its events again. A body that starts before the limit arrives streams into
// memory unbounded while a fast peer keeps the socket full.
// The body is asked for plain and a compressed one refused (its size once inflated is unknown). No
// redirect is followed. At most kMaxConnectionsPerHost transfers of one thread run to one host at once;
// the others wait their turn.
class ZEBBoundedGet : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxConnectionsPerHost = 6;
    // Status line and header lines together (and a chunked body's trailer); a longer head ends the transfer.
    static constexpr int kMaxHeadBytes = 64 * 1024;
    // What the socket holds for us between two reads.
    static constexpr qint64 kSocketBufferBytes = 64 * 1024;

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // The budget, when given, is shared with other transfers and outlives this one: the body counts
    // against it until it is taken or the transfer ends. A transfer that makes no progress for
    // transferTimeoutMs (waiting for its turn included) fails.
    ZEBBoundedGet(const QUrl& url, qint64 maxBytes, ZEBByteBudget* budget, int transferTimeoutMs,
                  QObject* parent = nullptr);
    ~ZEBBoundedGet() override;

    void start();
    // Ends the transfer now; finished() does not follow.
    void abort();

    QUrl url() const { return m_url; }
    // Once finished(): a 2xx answer whose whole body came within the bounds.
    bool succeeded() const { return m_state == State::Done && m_error.isEmpty(); }
    int status() const { return m_status; }
    const Headers& headers() const { return m_headers; }
    // The last value of a header (name in any case), empty when absent.
    QByteArray header(const QByteArray& name) const;
    QString errorString() const { return m_error; }
    // The body of a transfer that succeeded, handed over once.
    QByteArray take();

signals:
    // Delivered from the event loop, never from within a call of this object.
    void finished();

private:
    enum class State { Idle, Waiting, Connecting, StatusLine, HeaderLines, Body, Done };
    enum class BodyMode { Length, Chunked, UntilClose };
    enum class ChunkStep { Size, Data, End, Trailer };

    void connectSocket();
    void sendRequest();
    void readAvailable();
    // One step of reading what m_pending holds; false when it needs more bytes or the transfer ended.
    bool step();
    // The next line of m_pending (line end taken off) and the bytes it took, or 0 while no line of at
    // most maxBytes is whole (the transfer ends when none can be).
    int takeLine(QByteArray* line, int maxBytes);
    bool statusLine(const QByteArray& line);
    bool headerLine(const QByteArray& line);
    bool headEnded();
    bool bodyStep();
    bool chunkStep();
    // The values of a header, split at commas, in lower case, "identity" left out.
    QList<QByteArray> tokens(const QByteArray& name) const;
    bool append(const QByteArray& bytes);
    void peerClosed();
    void progress();
    // Ends the transfer, a whole answer when why is empty; finished() follows. Returns false, for the
    // step that ended it.
    bool finish(const QString& why);
    void stopSocket();
    void releaseSlot();
    void giveBack();

    QUrl m_url;
    QString m_hostKey;
    qint64 m_maxBytes;
    ZEBByteBudget* m_budget;
    QTimer* m_timer;
    QAbstractSocket* m_socket = nullptr;
    bool m_holdsSlot = false;
    bool m_aborted = false;
    State m_state = State::Idle;
    BodyMode m_mode = BodyMode::UntilClose;
    ChunkStep m_chunkStep = ChunkStep::Size;
    qint64 m_left = 0; // of the announced length, or of the current chunk
    int m_headBytes = 0;
    int m_trailerLines = 0;
    int m_status = 0;
    Headers m_headers;
    QByteArray m_pending;
    QByteArray m_data;
    qint64 m_taken = 0; // of the budget, for what m_data holds
    QString m_error;
};

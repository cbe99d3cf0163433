#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class ZEBByteBudget;

// A reply's body read as it arrives, at most maxBytes of it, kept in memory or written to a device.
// Qt's buffer for the reply is kept small, so it stops reading the socket until we took what it
// holds, whatever the peer sends. The limit reaches Qt's HTTP thread by a queued call after the
// request left: what comes before it (while this thread is paused) is passed on whole.
// A body longer than maxBytes, one announced longer, one longer than it announced, a compressed one, or
// a write to the device that fails aborts the reply (finished() follows with OperationCanceledError).
// With a budget shared by several replies, what a body kept in memory holds counts against it too,
// until it is taken or the reply ends; a body that would pass it is aborted the same way. A child of
// the reply, gone with it.
class ZEBReplyBody : public QObject
{
    Q_OBJECT
public:
    // Call right after the request was sent, before the event loop runs again. The budget, when given,
    // outlives the reply.
    static ZEBReplyBody* attach(QNetworkReply* reply, qint64 maxBytes, ZEBByteBudget* budget = nullptr);
    // The body goes to sink (open for writing, owned by the caller) as it comes, chunk by chunk.
    static ZEBReplyBody* attach(QNetworkReply* reply, qint64 maxBytes, QIODevice* sink);
    // Qt inflates a compressed body before anyone can count it: a 2 MB body may grow into gigabytes.
    // A request that names the encoding itself is left alone by Qt, so the bytes counted are the
    // bytes received. Every request whose body is read through this class asks so.
    static void askUncompressed(QNetworkRequest& request);
    // GETs request uncompressed, its body to sink as above. Files that may be large come this way.
    static ZEBReplyBody* getToDevice(QNetworkAccessManager* manager, QNetworkRequest request, qint64 maxBytes,
                                     QIODevice* sink);
    ~ZEBReplyBody() override;

    QNetworkReply* reply() const { return m_reply; }

    // Over the bound, over the budget or longer than announced.
    bool exceeded() const { return m_exceeded; }
    // Sent compressed although we asked for it plain: its real size is unknown, so it is refused.
    bool encoded() const { return m_encoded; }
    bool writeFailed() const { return m_writeFailed; }
    // None of these: the body taken so far is whole.
    bool intact() const { return !m_exceeded && !m_encoded && !m_writeFailed; }
    qint64 received() const { return m_received; }
    // Takes what Qt still holds; call from the reply's finished() before judging the body.
    void drain() { readAvailable(); }
    // The body kept in memory, with whatever is still buffered; empty once exceeded.
    QByteArray take();

private:
    ZEBReplyBody(QNetworkReply* reply, qint64 maxBytes, ZEBByteBudget* budget, QIODevice* sink);
    void checkAnnounced();
    void readAvailable();
    bool tooLong() const;
    enum class Fault { Exceeded, Encoded, WriteFailed };
    void abortReply(Fault fault, const QString& why);
    void giveBack();

    QNetworkReply* m_reply;
    qint64 m_maxBytes;
    ZEBByteBudget* m_budget;
    qint64 m_taken = 0; // of the budget, for what m_data holds
    qint64 m_announced = -1;
    qint64 m_received = 0;
    bool m_toDevice;
    QPointer<QIODevice> m_sink;
    QByteArray m_data;
    bool m_exceeded = false;
    bool m_encoded = false;
    bool m_writeFailed = false;
};

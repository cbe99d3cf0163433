#pragma once

#include <QByteArray>
#include <QObject>

class QNetworkReply;
class ZEBByteBudget;

// A reply's body read as it arrives, at most maxBytes of it. Qt's buffer for the reply is kept small,
// so it stops reading the socket until we took what it holds: memory stays bounded whatever the peer
// sends. A longer body, or one announced longer, aborts the reply (finished() follows with
// OperationCanceledError). With a budget shared by several replies, what the body holds counts against
// it too, until it is taken or the reply ends; a body that would pass it is aborted the same way.
// A child of the reply, gone with it.
class ZEBReplyBody : public QObject
{
    Q_OBJECT
public:
    // Call right after the request was sent, before the event loop runs again. The budget, when given,
    // outlives the reply.
    static ZEBReplyBody* attach(QNetworkReply* reply, qint64 maxBytes, ZEBByteBudget* budget = nullptr);
    ~ZEBReplyBody() override;

    bool exceeded() const { return m_exceeded; }
    // The body, with whatever is still buffered; empty once exceeded.
    QByteArray take();

private:
    ZEBReplyBody(QNetworkReply* reply, qint64 maxBytes, ZEBByteBudget* budget);
    void checkAnnounced();
    void readAvailable();
    void abortReply(const QString& why);
    void giveBack();

    QNetworkReply* m_reply;
    qint64 m_maxBytes;
    ZEBByteBudget* m_budget;
    qint64 m_taken = 0; // of the budget, for what m_data holds
    QByteArray m_data;
    bool m_exceeded = false;
};

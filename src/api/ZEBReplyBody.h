#pragma once

#include <QByteArray>
#include <QObject>

class QNetworkReply;

// A reply's body read as it arrives, at most maxBytes of it. Qt's buffer for the reply is kept small,
// so it stops reading the socket until we took what it holds: memory stays bounded whatever the peer
// sends. A longer body, or one announced longer, aborts the reply (finished() follows with
// OperationCanceledError). A child of the reply, gone with it.
class ZEBReplyBody : public QObject
{
    Q_OBJECT
public:
    // Call right after the request was sent, before the event loop runs again.
    static ZEBReplyBody* attach(QNetworkReply* reply, qint64 maxBytes);

    bool exceeded() const { return m_exceeded; }
    // The body, with whatever is still buffered; empty once exceeded.
    QByteArray take();

private:
    ZEBReplyBody(QNetworkReply* reply, qint64 maxBytes);
    void checkAnnounced();
    void readAvailable();
    void abortReply();

    QNetworkReply* m_reply;
    qint64 m_maxBytes;
    QByteArray m_data;
    bool m_exceeded = false;
};

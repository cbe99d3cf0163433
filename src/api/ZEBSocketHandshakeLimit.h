#pragma once

#include <QAbstractSocket>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QWebSocket;

// Bounds what the reply to a WebSocket opening may bring in. Qt 5.15 reads that reply on a socket of
// its own (a child that QWebSocket::open() makes) and keeps every header line it parses, without a
// bound; a small read buffer only stalls a line that never ends. So the bytes arriving on that socket
// are counted until the opening is over, and overBound() is emitted once they pass the bound.
//
// Qt's parser takes the bytes in a call queued from the socket's readyRead, so at each readyRead the
// bytes are all still held, and a call queued after the parser's sees what it left: the count is what
// came in, not what happens to be held.
class ZEBSocketHandshakeLimit : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Counts on the socket that webSocket.open() has just made (ends an earlier count).
    void watch(QWebSocket& webSocket, qint64 maxBytes);
    // Ends the count; an overBound() not delivered yet is not delivered.
    void stop();
    qint64 counted() const { return m_counted; }

signals:
    // Delivered later, not from inside the socket's own signal.
    void overBound();

private:
    void onArrival();

    QPointer<QAbstractSocket> m_socket;
    QMetaObject::Connection m_arrival;
    QMetaObject::Connection m_taken;
    qint64 m_max = 0;
    qint64 m_held = 0;
    qint64 m_counted = 0;
    // Bumped by watch() and stop(): a late overBound() of an earlier count is dropped.
    quint64 m_generation = 0;
};

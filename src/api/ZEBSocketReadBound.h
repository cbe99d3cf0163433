#pragma once

#include <QAbstractSocket>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QWebSocket;

// Bounds what a connected WebSocket takes in one turn of the event loop. Qt 5.15 reads all that its
// socket holds into the read buffer and hands on every message in it before the loop turns again, so a
// peer pouring small messages as fast as they are taken would keep the thread for seconds. A small read
// buffer bounds that; but Qt takes a frame only once its whole payload is held, so a frame larger than
// the buffer would never come through. When the buffer is full and Qt has left it untaken, the buffer
// is let grow to the largest frame taken; it goes back once that frame is through.
//
// Qt parses in a call queued from its socket's readyRead; the check here is queued after that one, so
// it sees what the parser left.
class ZEBSocketReadBound : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Holds the reads of webSocket, connected just now, to turnBytes; frames up to frameBytes still
    // come through whole.
    void watch(QWebSocket& webSocket, qint64 turnBytes, qint64 frameBytes);
    void stop();

private:
    void afterParse();

    QPointer<QWebSocket> m_webSocket;
    QPointer<QAbstractSocket> m_socket;
    QMetaObject::Connection m_parsed;
    qint64 m_turn = 0;
    qint64 m_frame = 0;
};

#pragma once

#include <QAbstractSocket>
#include <QWebSocket>

// The socket through which a QWebSocket reads and writes: Qt 5.15 makes it, as a direct child, at
// open(); those of earlier openings wait for their deletion, so the newest one still at work.
inline QAbstractSocket* webSocketTransport(QWebSocket& webSocket)
{
    QAbstractSocket* socket = nullptr;
    for (QAbstractSocket* s : webSocket.findChildren<QAbstractSocket*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (s->state() != QAbstractSocket::UnconnectedState)
            socket = s;
    }
    return socket;
}

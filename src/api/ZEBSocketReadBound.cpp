/*
 * Switches the WebSocket's read buffer between two sizes, judged after each parse by the bytes
 * left over. stop() ends the checks but leaves the buffer size as it is.
 */
#include "ZEBSocketReadBound.h"

#include "ZEBWebSocketTransport.h"

#include <QWebSocket>

void ZEBSocketReadBound::watch(QWebSocket& webSocket, qint64 turnBytes, qint64 frameBytes)
{
    stop();
    m_webSocket = &webSocket;
    m_turn = turnBytes;
    // Keeps the large size from falling below the small one.
    m_frame = qMax(turnBytes, frameBytes);
    webSocket.setReadBufferSize(m_turn);
    m_socket = webSocketTransport(webSocket);
    if (m_socket)
        m_parsed = connect(m_socket, &QIODevice::readyRead, this, &ZEBSocketReadBound::afterParse, Qt::QueuedConnection);
}

void ZEBSocketReadBound::stop()
{
    disconnect(m_parsed);
    m_socket = nullptr;
    m_webSocket = nullptr;
}

void ZEBSocketReadBound::afterParse()
{
    if (!m_socket || !m_webSocket)
        return;
    const qint64 held = m_socket->bytesAvailable();
    const qint64 size = m_webSocket->readBufferSize();
    // A full buffer that is already at m_frame stays there.
    if (held >= size && size < m_frame)
        m_webSocket->setReadBufferSize(m_frame);
    else if (held < m_turn && size != m_turn)
        m_webSocket->setReadBufferSize(m_turn);
}

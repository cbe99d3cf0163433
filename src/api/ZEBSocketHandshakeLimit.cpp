/*
 * Adds up the bytes arriving on the opening's socket and reports once when the sum passes the
 * bound. Two slots on the same readyRead share m_held: the direct one adds the growth since the
 * last look, the queued one sets m_held to what the parser left.
 */
#include "ZEBSocketHandshakeLimit.h"

#include "ZEBWebSocketTransport.h"

#include <QTimer>
#include <QWebSocket>

void ZEBSocketHandshakeLimit::watch(QWebSocket& webSocket, qint64 maxBytes)
{
    stop();
    QAbstractSocket* socket = webSocketTransport(webSocket);
    if (!socket)
        return;
    m_socket = socket;
    m_max = maxBytes;
    m_held = 0;
    m_counted = 0;
    m_arrival = connect(socket, &QIODevice::readyRead, this, &ZEBSocketHandshakeLimit::onArrival);
    m_taken = connect(
        socket, &QIODevice::readyRead, this,
        [this]() {
            if (m_socket)
                m_held = m_socket->bytesAvailable();
        },
        Qt::QueuedConnection);
}

void ZEBSocketHandshakeLimit::stop()
{
    ++m_generation;
    disconnect(m_arrival);
    disconnect(m_taken);
    m_socket = nullptr;
}

void ZEBSocketHandshakeLimit::onArrival()
{
    if (!m_socket)
        return;
    const qint64 held = m_socket->bytesAvailable();
    // With 100 bytes left by the parser and 350 held now, 250 are added.
    m_counted += qMax<qint64>(0, held - m_held);
    m_held = held;
    if (m_counted <= m_max)
        return;
    // Later arrivals no longer count, so one watch() reports at most once.
    disconnect(m_arrival);
    disconnect(m_taken);
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation]() {
        if (generation == m_generation)
            emit overBound();
    });
}

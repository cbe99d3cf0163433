#include "ZEBReplyBody.h"

#include "ZEBApiTimings.h"

#include <QDebug>
#include <QNetworkReply>

ZEBReplyBody* ZEBReplyBody::attach(QNetworkReply* reply, qint64 maxBytes)
{
    return new ZEBReplyBody(reply, maxBytes);
}

ZEBReplyBody::ZEBReplyBody(QNetworkReply* reply, qint64 maxBytes)
    : QObject(reply)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
{
    reply->setReadBufferSize(qMin(maxBytes + 1, ZEBApiTimings::kReadChunkBytes));
    connect(reply, &QNetworkReply::metaDataChanged, this, &ZEBReplyBody::checkAnnounced);
    connect(reply, &QNetworkReply::readyRead, this, &ZEBReplyBody::readAvailable);
}

QByteArray ZEBReplyBody::take()
{
    readAvailable();
    QByteArray out;
    out.swap(m_data);
    return out;
}

void ZEBReplyBody::checkAnnounced()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!m_exceeded && length.isValid() && length.toLongLong() > m_maxBytes)
        abortReply();
}

void ZEBReplyBody::readAvailable()
{
    if (m_exceeded)
        return;
    // One byte more than the room left tells a body that is too long from one that just fits.
    const qint64 room = m_maxBytes - m_data.size();
    m_data += m_reply->read(room + 1);
    if (m_data.size() > m_maxBytes)
        abortReply();
}

void ZEBReplyBody::abortReply()
{
    m_exceeded = true;
    m_data.clear();
    m_data.squeeze();
    qDebug().noquote() << QStringLiteral("Reply body over %1 bytes: transfer ended").arg(m_maxBytes);
    m_reply->abort();
}

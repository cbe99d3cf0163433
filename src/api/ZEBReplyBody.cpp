#include "ZEBReplyBody.h"

#include "ZEBApiTimings.h"
#include "ZEBByteBudget.h"

#include <QDebug>
#include <QNetworkReply>

ZEBReplyBody* ZEBReplyBody::attach(QNetworkReply* reply, qint64 maxBytes, ZEBByteBudget* budget)
{
    return new ZEBReplyBody(reply, maxBytes, budget);
}

ZEBReplyBody::ZEBReplyBody(QNetworkReply* reply, qint64 maxBytes, ZEBByteBudget* budget)
    : QObject(reply)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
    , m_budget(budget)
{
    reply->setReadBufferSize(qMin(maxBytes + 1, ZEBApiTimings::kReadChunkBytes));
    connect(reply, &QNetworkReply::metaDataChanged, this, &ZEBReplyBody::checkAnnounced);
    connect(reply, &QNetworkReply::readyRead, this, &ZEBReplyBody::readAvailable);
}

ZEBReplyBody::~ZEBReplyBody()
{
    giveBack();
}

QByteArray ZEBReplyBody::take()
{
    readAvailable();
    QByteArray out;
    out.swap(m_data);
    giveBack();
    return out;
}

void ZEBReplyBody::checkAnnounced()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!m_exceeded && length.isValid() && length.toLongLong() > m_maxBytes)
        abortReply(QStringLiteral("Reply body over %1 bytes: transfer ended").arg(m_maxBytes));
}

void ZEBReplyBody::readAvailable()
{
    if (m_exceeded)
        return;
    // One byte more than the room left tells a body that is too long from one that just fits.
    const qint64 room = m_maxBytes - m_data.size();
    const QByteArray chunk = m_reply->read(room + 1);
    if (chunk.isEmpty())
        return;
    if (m_budget && !m_budget->take(chunk.size())) {
        abortReply(QStringLiteral("Reply bodies in flight over %1 bytes together: transfer ended").arg(m_budget->limit()));
        return;
    }
    if (m_budget)
        m_taken += chunk.size();
    m_data += chunk;
    if (m_data.size() > m_maxBytes)
        abortReply(QStringLiteral("Reply body over %1 bytes: transfer ended").arg(m_maxBytes));
}

void ZEBReplyBody::abortReply(const QString& why)
{
    m_exceeded = true;
    m_data.clear();
    m_data.squeeze();
    giveBack();
    qDebug().noquote() << why;
    m_reply->abort();
}

void ZEBReplyBody::giveBack()
{
    if (m_budget && m_taken > 0)
        m_budget->give(m_taken);
    m_taken = 0;
}

#include "ZEBReplyBody.h"

#include "ZEBApiTimings.h"
#include "ZEBByteBudget.h"

#include <QDebug>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>

ZEBReplyBody* ZEBReplyBody::attach(QNetworkReply* reply, qint64 maxBytes, ZEBByteBudget* budget)
{
    return new ZEBReplyBody(reply, maxBytes, budget, nullptr);
}

ZEBReplyBody* ZEBReplyBody::attach(QNetworkReply* reply, qint64 maxBytes, QIODevice* sink)
{
    return new ZEBReplyBody(reply, maxBytes, nullptr, sink);
}

ZEBReplyBody* ZEBReplyBody::getToDevice(QNetworkAccessManager* manager, QNetworkRequest request, qint64 maxBytes,
                                        QIODevice* sink)
{
    // Qt inflates a compressed body before anyone can bound it: one small read may grow into
    // hundreds of MB. Asking ourselves keeps Qt from decompressing; the bytes come as sent.
    request.setRawHeader("Accept-Encoding", "identity");
    return attach(manager->get(request), maxBytes, sink);
}

ZEBReplyBody::ZEBReplyBody(QNetworkReply* reply, qint64 maxBytes, ZEBByteBudget* budget, QIODevice* sink)
    : QObject(reply)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
    , m_budget(budget)
    , m_toDevice(sink != nullptr)
    , m_sink(sink)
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
    // Qt drops the header of a body it decompresses itself: what is left is the body's own length.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_announced = length.isValid() ? length.toLongLong() : -1;
    if (!m_exceeded && m_announced > m_maxBytes)
        abortReply(true, QStringLiteral("Reply body over %1 bytes: transfer ended").arg(m_maxBytes));
}

bool ZEBReplyBody::tooLong() const
{
    return m_received > m_maxBytes || (m_announced >= 0 && m_received > m_announced);
}

void ZEBReplyBody::readAvailable()
{
    if (m_exceeded || m_writeFailed)
        return;
    // One byte more than the room left tells a body that is too long from one that just fits; Qt's
    // buffer holds at most a chunk, so each read is at most that.
    while (m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(qMin(m_maxBytes - m_received + 1, ZEBApiTimings::kReadChunkBytes));
        if (chunk.isEmpty())
            break;
        m_received += chunk.size();
        if (tooLong()) {
            abortReply(true, QStringLiteral("Reply body over %1 bytes or its announced length: transfer ended")
                                 .arg(m_maxBytes));
            return;
        }
        if (m_toDevice) {
            if (!m_sink || m_sink->write(chunk) != chunk.size()) {
                abortReply(false, QStringLiteral("Reply body could not be written: transfer ended"));
                return;
            }
            continue;
        }
        if (m_budget && !m_budget->take(chunk.size())) {
            abortReply(true, QStringLiteral("Reply bodies in flight over %1 bytes together: transfer ended")
                                 .arg(m_budget->limit()));
            return;
        }
        if (m_budget)
            m_taken += chunk.size();
        m_data += chunk;
    }
}

void ZEBReplyBody::abortReply(bool exceeded, const QString& why)
{
    (exceeded ? m_exceeded : m_writeFailed) = true;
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

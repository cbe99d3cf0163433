/*
 * Reads a network reply piece by piece while counting its bytes, and ends the transfer as soon as
 * a limit is passed. Headers are checked when they arrive and the body on each readyRead, with the
 * same reading loop run once more by take() and drain() for what is left. The first fault sets a
 * flag that stops further reading. Bytes held in memory are charged to an optional shared budget
 * and given back on take, on abort or on destruction.
 */
#include "ZEBReplyBody.h"

#include "ZEBApiTimings.h"
#include "ZEBByteBudget.h"

#include <QDebug>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

ZEBReplyBody* ZEBReplyBody::attach(QNetworkReply* reply, qint64 maxBytes, ZEBByteBudget* budget)
{
    return new ZEBReplyBody(reply, maxBytes, budget, nullptr);
}

ZEBReplyBody* ZEBReplyBody::attach(QNetworkReply* reply, qint64 maxBytes, QIODevice* sink)
{
    return new ZEBReplyBody(reply, maxBytes, nullptr, sink);
}

void ZEBReplyBody::askUncompressed(QNetworkRequest& request)
{
    request.setRawHeader("Accept-Encoding", "identity");
}

ZEBReplyBody* ZEBReplyBody::getToDevice(QNetworkAccessManager* manager, QNetworkRequest request, qint64 maxBytes,
                                        QIODevice* sink)
{
    askUncompressed(request);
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
    // Zero would mean an unlimited buffer to Qt; the added one keeps the size above zero even when
    // maxBytes is 0.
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
    // The swap empties m_data, so a second call returns only what arrived since. m_received stays,
    // and the limit still covers the whole body.
    out.swap(m_data);
    giveBack();
    return out;
}

void ZEBReplyBody::checkAnnounced()
{
    if (!intact())
        return;
    // Asked plain, Qt hands the body on as sent: a compressed one would be a picture or a reply that
    // reads as nothing at best, and its size once inflated is unknown.
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        abortReply(Fault::Encoded, QStringLiteral("Reply body sent as \"%1\", not plain: transfer ended")
                                       .arg(QString::fromLatin1(encoding.left(32))));
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // -1 stands for no announced length and switches off the second half of tooLong().
    m_announced = length.isValid() ? length.toLongLong() : -1;
    if (m_announced > m_maxBytes)
        abortReply(Fault::Exceeded, QStringLiteral("Reply body over %1 bytes: transfer ended").arg(m_maxBytes));
}

bool ZEBReplyBody::tooLong() const
{
    // With a limit of 100 and an announced length of 40, the 41st byte is already too many.
    return m_received > m_maxBytes || (m_announced >= 0 && m_received > m_announced);
}

void ZEBReplyBody::readAvailable()
{
    if (!intact())
        return;
    // One byte more than the room left tells a body that is too long from one that just fits; a read
    // takes at most a chunk, the most Qt's buffer holds once its limit is in place.
    while (m_reply->bytesAvailable() > 0) {
        // With a limit of 100 and 90 received, up to 11 bytes are asked for if the chunk size
        // allows; getting all 11 makes 101 and trips tooLong(). At exactly 100 received it still
        // asks for one.
        const QByteArray chunk = m_reply->read(qMin(m_maxBytes - m_received + 1, ZEBApiTimings::kReadChunkBytes));
        if (chunk.isEmpty())
            break;
        m_received += chunk.size();
        if (tooLong()) {
            abortReply(Fault::Exceeded, QStringLiteral("Reply body over %1 bytes or its announced length: transfer ended")
                                 .arg(m_maxBytes));
            return;
        }
        // The mode is a flag of its own because m_sink turns null when the device is deleted. That
        // must end as a failed write, not as a switch to memory.
        if (m_toDevice) {
            if (!m_sink || m_sink->write(chunk) != chunk.size()) {
                abortReply(Fault::WriteFailed, QStringLiteral("Reply body could not be written: transfer ended"));
                return;
            }
            continue;
        }
        // The budget is asked before the chunk is kept, and m_taken grows only after a grant, so
        // giveBack() returns no more than was granted.
        if (m_budget && !m_budget->take(chunk.size())) {
            abortReply(Fault::Exceeded, QStringLiteral("Reply bodies in flight over %1 bytes together: transfer ended")
                                 .arg(m_budget->limit()));
            return;
        }
        if (m_budget)
            m_taken += chunk.size();
        m_data += chunk;
    }
}

void ZEBReplyBody::abortReply(Fault fault, const QString& why)
{
    (fault == Fault::Exceeded ? m_exceeded : fault == Fault::Encoded ? m_encoded : m_writeFailed) = true;
    m_data.clear();
    m_data.squeeze();
    giveBack();
    qDebug().noquote() << why;
    // Comes last because abort() can emit finished() before it returns, and its receivers must
    // already see the fault flag and the emptied body.
    m_reply->abort();
}

void ZEBReplyBody::giveBack()
{
    if (m_budget && m_taken > 0)
        m_budget->give(m_taken);
    // Zeroing makes a repeated call harmless, as when the destructor follows take().
    m_taken = 0;
}

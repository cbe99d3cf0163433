#include "ZEBImageUrl.h"

#include "ZEBPrivateFile.h"
#include "ZEBReplyBody.h"
#include "ZEBTlsTrust.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
int s_transferTimeoutMs = ZEBImageUrl::kDefaultTransferTimeoutMs;
qint64 s_maxBytes = ZEBImageUrl::kDefaultMaxBytes;
qint64 s_maxPixels = ZEBImageUrl::kDefaultMaxPixels;
}

int ZEBImageUrl::transferTimeoutMs()
{
    return s_transferTimeoutMs;
}

void ZEBImageUrl::setTransferTimeoutMs(int ms)
{
    s_transferTimeoutMs = ms;
}

void ZEBImageUrl::setMaxBytes(qint64 bytes)
{
    s_maxBytes = bytes;
}

void ZEBImageUrl::setMaxPixels(qint64 pixels)
{
    s_maxPixels = pixels;
}

QImage ZEBImageUrl::decode(const QByteArray& data, const char* format)
{
    if (data.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > s_maxPixels) {
        qDebug().noquote() << QStringLiteral("Picture of %1x%2 not decoded").arg(size.width()).arg(size.height());
        return QImage();
    }
    return reader.read();
}

ZEBImageUrl::ZEBImageUrl(QObject* parent)
    : QObject(parent)
    , m_diskCache(new QNetworkDiskCache(this))
{
}

void ZEBImageUrl::get(const QString& url, bool useCache, const QString& cacheDir)
{
    m_url = url;
    m_useCache = useCache;
    m_cacheDir = cacheDir;
    if (url.isEmpty())
        return;

    const QUrl target(url, QUrl::TolerantMode);
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // Pictures come from the web only: local files and other protocols are not read. Delivered
        // later, like any reply, so a caller connecting right after get() still hears of it.
        QMetaObject::invokeMethod(this, [this]() { emit onReplyGetImage(QByteArray()); }, Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(target);
    request.setSslConfiguration(ZEBTlsTrust::configuration());
    request.setTransferTimeout(s_transferTimeoutMs);
    if (useCache) {
        // Owner-only like every file of ours; the cache's own subfolders sit inside it.
        ZEBPrivateFile::makeFolder(cacheDir);
        m_diskCache->setCacheDirectory(cacheDir);
        if (m_manager.cache() != m_diskCache)
            m_manager.setCache(m_diskCache);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    } else {
        // The cache may be attached from an earlier request: keep this one out of it.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }

    m_currentReply = m_manager.get(request);
    ZEBReplyBody::attach(m_currentReply, s_maxBytes);
    connect(m_currentReply, &QNetworkReply::finished, this, &ZEBImageUrl::onReplyFinish);
}

void ZEBImageUrl::onReplyFinish()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    QByteArray data;
    if (!reply)
        return;
    // A redirect is not followed and ends without an error: its body is no picture. A body over the
    // bound aborted the reply, which reports that as its error.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    auto* body = reply->findChild<ZEBReplyBody*>(QString(), Qt::FindDirectChildrenOnly);
    if (body && reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299)
        data = body->take();
    reply->deleteLater();
    emit onReplyGetImage(data);
}

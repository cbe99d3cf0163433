#include "ZEBImageUrl.h"

#include "ZEBByteBudget.h"
#include "ZEBPrivateFile.h"
#include "ZEBReplyBody.h"
#include "ZEBTlsTrust.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
int s_transferTimeoutMs = ZEBImageUrl::kDefaultTransferTimeoutMs;
qint64 s_maxBytes = ZEBImageUrl::kDefaultMaxBytes;
qint64 s_maxPixels = ZEBImageUrl::kDefaultMaxPixels;

ZEBByteBudget& picturesBudget()
{
    static ZEBByteBudget budget(ZEBImageUrl::kDefaultBudgetBytes);
    return budget;
}

// A manager belongs to the thread that made it: each thread keeps its own, by cache folder. They live
// as long as a loader holds them, so none outlives the loaders (nor the application that owns them).
std::shared_ptr<QNetworkAccessManager> sharedManager(const QString& cacheDir)
{
    thread_local QHash<QString, std::weak_ptr<QNetworkAccessManager>> managers;
    std::weak_ptr<QNetworkAccessManager>& slot = managers[cacheDir];
    if (std::shared_ptr<QNetworkAccessManager> manager = slot.lock())
        return manager;
    std::shared_ptr<QNetworkAccessManager> manager(new QNetworkAccessManager);
    if (!cacheDir.isEmpty()) {
        auto* cache = new QNetworkDiskCache(manager.get());
        cache->setCacheDirectory(cacheDir);
        manager->setCache(cache);
    }
    slot = manager;
    return manager;
}
} // namespace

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

void ZEBImageUrl::setBudgetBytes(qint64 bytes)
{
    picturesBudget().setLimit(bytes);
}

qint64 ZEBImageUrl::bytesInFlight()
{
    return picturesBudget().held();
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
{
}

ZEBImageUrl::~ZEBImageUrl()
{
    // The managers are shared and may outlive this loader: its transfers end here, free their
    // connections and report nothing more.
    for (const QPointer<QNetworkReply>& reply : qAsConst(m_inFlight)) {
        if (!reply)
            continue;
        reply->disconnect(this);
        reply->abort();
        delete reply.data();
    }
}

QNetworkAccessManager* ZEBImageUrl::manager(const QString& cacheDir)
{
    std::shared_ptr<QNetworkAccessManager>& held = m_managers[cacheDir];
    if (!held)
        held = sharedManager(cacheDir);
    return held.get();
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
    ZEBReplyBody::askUncompressed(request);
    QString cacheKey;
    if (useCache) {
        // Owner-only like every file of ours; the cache's own subfolders sit inside it. A relative
        // folder is taken from the working directory now.
        ZEBPrivateFile::makeFolder(cacheDir);
        cacheKey = cacheDir.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(cacheDir).absoluteFilePath());
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    } else {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }

    m_currentReply = manager(cacheKey)->get(request);
    m_inFlight.append(m_currentReply);
    ZEBReplyBody::attach(m_currentReply, s_maxBytes, &picturesBudget());
    connect(m_currentReply, &QNetworkReply::finished, this, &ZEBImageUrl::onReplyFinish);
}

void ZEBImageUrl::onReplyFinish()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    QByteArray data;
    if (!reply)
        return;
    m_inFlight.removeAll(reply);
    // A redirect is not followed and ends without an error: its body is no picture. A body over the
    // bound aborted the reply, which reports that as its error.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    auto* body = reply->findChild<ZEBReplyBody*>(QString(), Qt::FindDirectChildrenOnly);
    if (body && reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299)
        data = body->take();
    reply->deleteLater();
    emit onReplyGetImage(data);
}

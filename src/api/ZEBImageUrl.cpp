#include "ZEBImageUrl.h"

#include "ZEBBoundedGet.h"
#include "ZEBByteBudget.h"
#include "ZEBPrivateFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QUrl>

namespace {
int s_transferTimeoutMs = ZEBImageUrl::kDefaultTransferTimeoutMs;
qint64 s_maxBytes = ZEBImageUrl::kDefaultMaxBytes;
qint64 s_maxPixels = ZEBImageUrl::kDefaultMaxPixels;
std::function<void()> s_startedHook;

ZEBByteBudget& picturesBudget()
{
    static ZEBByteBudget budget(ZEBImageUrl::kDefaultBudgetBytes);
    return budget;
}

// A cache belongs to the thread that made it: each thread keeps its own, by folder. They live as long as
// a loader holds them.
std::shared_ptr<QNetworkDiskCache> sharedCache(const QString& folder)
{
    thread_local QHash<QString, std::weak_ptr<QNetworkDiskCache>> caches;
    std::weak_ptr<QNetworkDiskCache>& slot = caches[folder];
    if (std::shared_ptr<QNetworkDiskCache> cache = slot.lock())
        return cache;
    auto cache = std::make_shared<QNetworkDiskCache>();
    cache->setCacheDirectory(folder);
    slot = cache;
    return cache;
}

// The date form servers send: "Sun, 06 Nov 1994 08:49:37 GMT". Invalid when it is not that.
QDateTime httpDate(const QByteArray& value)
{
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(value.trimmed()),
                                              QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    date.setTimeSpec(Qt::UTC);
    return date;
}

// Until when an answer may be taken from the cache without asking again: its max-age, else its
// Expires; invalid when it says neither.
QDateTime freshUntil(const ZEBBoundedGet& answer)
{
    const QByteArray control = answer.header("Cache-Control").toLower();
    const int at = control.indexOf("max-age=");
    if (at >= 0) {
        const QByteArray rest = control.mid(at + 8);
        int digits = 0;
        while (digits < rest.size() && digits < 10 && rest.at(digits) >= '0' && rest.at(digits) <= '9')
            ++digits;
        if (digits > 0)
            return QDateTime::currentDateTimeUtc().addSecs(rest.left(digits).toLongLong());
    }
    return httpDate(answer.header("Expires"));
}

// The cached picture for url while it is fresh; nothing when it is stale, is to be asked for again
// every time, or is larger than a picture may be.
QByteArray freshFromCache(QNetworkDiskCache* cache, const QUrl& url)
{
    const QNetworkCacheMetaData meta = cache->metaData(url);
    if (!meta.isValid() || !meta.saveToDisk() || !meta.expirationDate().isValid()
        || meta.expirationDate() <= QDateTime::currentDateTimeUtc())
        return QByteArray();
    const int status = meta.attributes().value(QNetworkRequest::HttpStatusCodeAttribute, 200).toInt();
    for (const auto& field : meta.rawHeaders()) {
        const QByteArray value = field.second.toLower();
        if (field.first.compare("Cache-Control", Qt::CaseInsensitive) == 0
            && (value.contains("no-cache") || value.contains("must-revalidate")))
            return QByteArray();
    }
    if (status < 200 || status > 299)
        return QByteArray();
    std::unique_ptr<QIODevice> device(cache->data(url));
    if (!device)
        return QByteArray();
    const QByteArray data = device->read(s_maxBytes + 1);
    return data.size() > s_maxBytes ? QByteArray() : data;
}

void storeInCache(QNetworkDiskCache* cache, const ZEBBoundedGet& answer, const QByteArray& data)
{
    if (answer.header("Cache-Control").toLower().contains("no-store"))
        return;
    QNetworkCacheMetaData meta;
    meta.setUrl(answer.url());
    meta.setRawHeaders(answer.headers());
    meta.setSaveToDisk(true);
    meta.setLastModified(httpDate(answer.header("Last-Modified")));
    meta.setExpirationDate(freshUntil(answer));
    meta.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, answer.status()}});
    QIODevice* device = cache->prepare(meta);
    if (!device)
        return;
    if (device->write(data) != data.size()) {
        cache->remove(answer.url());
        return;
    }
    cache->insert(device);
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

void ZEBImageUrl::setStartedHook(std::function<void()> hook)
{
    s_startedHook = std::move(hook);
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
    // Transfers end with their loader: their connections close and they report nothing more.
    for (const QPointer<ZEBBoundedGet>& download : qAsConst(m_inFlight))
        delete download.data();
}

QNetworkDiskCache* ZEBImageUrl::cache(const QString& cacheDir)
{
    std::shared_ptr<QNetworkDiskCache>& held = m_caches[cacheDir];
    if (!held)
        held = sharedCache(cacheDir);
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

    QString cacheKey;
    if (useCache && !cacheDir.isEmpty()) {
        // Owner-only like every file of ours; the cache's own subfolders sit inside it. A relative
        // folder is taken from the working directory now.
        ZEBPrivateFile::makeFolder(cacheDir);
        cacheKey = QDir::cleanPath(QFileInfo(cacheDir).absoluteFilePath());
        const QByteArray cached = freshFromCache(cache(cacheKey), target);
        if (!cached.isEmpty()) {
            QMetaObject::invokeMethod(this, [this, cached]() { emit onReplyGetImage(cached); }, Qt::QueuedConnection);
            return;
        }
    }

    auto* download = new ZEBBoundedGet(target, s_maxBytes, &picturesBudget(), s_transferTimeoutMs, this);
    m_currentReply = download;
    m_inFlight.append(download);
    connect(download, &ZEBBoundedGet::finished, this, [this, download, cacheKey]() { onReplyFinish(download, cacheKey); });
    download->start();
    if (s_startedHook)
        s_startedHook();
}

void ZEBImageUrl::onReplyFinish(ZEBBoundedGet* download, const QString& cacheKey)
{
    m_inFlight.removeAll(download);
    // A redirect is not followed: its body is no picture. A body over the bound ended the transfer.
    QByteArray data;
    if (download->succeeded()) {
        data = download->take();
        if (!cacheKey.isEmpty() && !data.isEmpty())
            storeInCache(cache(cacheKey), *download, data);
    }
    download->deleteLater();
    emit onReplyGetImage(data);
}

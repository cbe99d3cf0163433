#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QNetworkDiskCache;
class ZEBBoundedGet;

// Fetches one picture over http(s), optionally through a disk cache; the bytes (empty on failure)
// come back through onReplyGetImage on the GUI thread. Every picture from the network comes this way
// and is turned into an image by decode().
// The answer is read by ZEBBoundedGet, not QNetworkReply: so the picture's bound holds whatever the
// timing. The loaders of a thread share the limit of connections per host and one disk cache per
// cache folder, and the bodies of all pictures in flight share one budget of bytes. A loader's
// transfers end with it.
class ZEBImageUrl : public QObject
{
    Q_OBJECT
public:
    // A stalled transfer ends as a failure after this long.
    static constexpr int kDefaultTransferTimeoutMs = 60000;
    static int transferTimeoutMs();
    static void setTransferTimeoutMs(int ms); // tests shorten it
    // Largest picture taken, far above any picture the service serves; a longer body, or one
    // announced longer, ends the download as a failure.
    static constexpr qint64 kDefaultMaxBytes = 16 * 1024 * 1024;
    static void setMaxBytes(qint64 bytes); // tests lower it
    // What the bodies of all pictures in flight may hold together, in the whole program: a few of the
    // largest at once. A picture that would take them past it fails like one over its own bound.
    static constexpr qint64 kDefaultBudgetBytes = 4 * kDefaultMaxBytes;
    static void setBudgetBytes(qint64 bytes); // tests lower it
    static qint64 bytesInFlight();
    // Largest picture decoded, in pixels: well above a 4K camera frame. A small file may announce a huge
    // picture (a 1 MB PNG of 16000x16000 decodes to 1 GB), so the size is read from its header first.
    static constexpr qint64 kDefaultMaxPixels = 4096 * 4096;
    static void setMaxPixels(qint64 pixels); // tests lower it
    // The picture in data (format as QImageReader takes it; null: from the content), or a null image
    // when it is none, its size is unknown or above the bound.
    static QImage decode(const QByteArray& data, const char* format = nullptr);
    // Called right after a download started, before anything of its answer is read: tests pause the
    // thread there, as a busy machine may.
    static void setStartedHook(std::function<void()> hook);

    explicit ZEBImageUrl(QObject* parent = nullptr);
    ~ZEBImageUrl() override;

    void get(const QString& url, bool useCache, const QString& cacheDir);

signals:
    void onReplyGetImage(QByteArray data);

private:
    // cacheKey: the cache folder the picture goes into, empty for none.
    void onReplyFinish(ZEBBoundedGet* download, const QString& cacheKey);
    QNetworkDiskCache* cache(const QString& cacheDir);

    // The shared caches this loader used, by folder; held while it lives.
    QHash<QString, std::shared_ptr<QNetworkDiskCache>> m_caches;
    QList<QPointer<ZEBBoundedGet>> m_inFlight;
    QPointer<ZEBBoundedGet> m_currentReply;
    QString m_url;
    bool m_useCache = false;
    QString m_cacheDir;
};

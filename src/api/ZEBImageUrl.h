#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkDiskCache;
class QNetworkReply;

// Fetches one picture over http(s), optionally through a disk cache; the bytes (empty on failure)
// come back through onReplyGetImage on the GUI thread.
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

    explicit ZEBImageUrl(QObject* parent = nullptr);

    void get(const QString& url, bool useCache, const QString& cacheDir);

signals:
    void onReplyGetImage(QByteArray data);

private slots:
    void onReplyFinish();

private:
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_currentReply;
    QNetworkDiskCache* m_diskCache; // owned by m_manager once attached, by this object before
    QString m_url;
    bool m_useCache = false;
    QString m_cacheDir;
};

#include "ZEBTlsTrust.h"

#include "ZEBInstallSettings.h"

#include <QDir>
#include <QSet>
#include <QTemporaryFile>

#include <memory>
#include <mutex>
#include <vector>

namespace {
// Qt loads the system's certificates on demand only while no configuration names its CAs; naming the
// extra bundle ends that, so the system's certificates are named too. Read once: the folder holds
// hundreds of files, and every request asks.
const QList<QSslCertificate>& systemCertificates()
{
    static const QList<QSslCertificate> certificates = [] {
        QList<QSslCertificate> out;
        QSet<QSslCertificate> seen;   // the folder holds each certificate under two names
        for (const QSslCertificate& c : QSslConfiguration::systemCaCertificates()) {
            if (!seen.contains(c)) {
                seen.insert(c);
                out << c;
            }
        }
        return out;
    }();
    return certificates;
}
} // namespace

QList<QSslCertificate> ZEBTlsTrust::extraCertificates()
{
    const QString bundle = ZEBInstallSettings::caCertificates();
    if (bundle.isEmpty())
        return {};
    return QSslCertificate::fromPath(bundle, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
}

QList<QSslCertificate> ZEBTlsTrust::trustedCertificates(const QList<QSslCertificate>& extra)
{
    return systemCertificates() + extra;
}

QSslConfiguration ZEBTlsTrust::configuration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QList<QSslCertificate> extra = extraCertificates();
    if (!extra.isEmpty())
        config.setCaCertificates(config.caCertificates() + trustedCertificates(extra));
    return config;
}

QString ZEBTlsTrust::caFile()
{
    const QList<QSslCertificate> extra = extraCertificates();
    if (extra.isEmpty())
        return {};
    // One file per bundle seen, kept to the end: a stream may be about to open an older one.
    static std::mutex lock;
    static std::vector<std::pair<QList<QSslCertificate>, std::unique_ptr<QTemporaryFile>>> files;
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& f : files) {
        if (f.first == extra)
            return f.second->fileName();
    }
    // QTemporaryFile creates the file owner-only, under a name nobody else can take first.
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/eklv-ca-XXXXXX.pem"));
    if (!file->open())
        return {};
    for (const QSslCertificate& c : trustedCertificates(extra)) {
        if (file->write(c.toPem()) < 0)
            return {};
    }
    if (!file->flush())
        return {};
    file->close();
    files.emplace_back(extra, std::move(file));
    return files.back().second->fileName();
}

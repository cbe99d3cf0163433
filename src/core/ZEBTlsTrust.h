#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

// TLS settings for every connection to the service: the system's trust plus the installation's extra
// CA bundle (ca_certificates). Peers are always verified.
class ZEBTlsTrust
{
public:
    static QSslConfiguration configuration();

    // The same trust as one PEM file, for libraries that take a single CA file and trust only that
    // file once given one (FFmpeg's tls). Empty without an extra bundle: their own system trust is
    // ours then. The file is readable by its user only and lives until the process ends.
    static QString caFile();

private:
    static QList<QSslCertificate> extraCertificates();
    static QList<QSslCertificate> trustedCertificates(const QList<QSslCertificate>& extra);
};

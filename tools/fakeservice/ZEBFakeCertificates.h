#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The local service's TLS identity: a CA (made at start-up, or loaded from PEM files) and a server
// certificate signed by it for the names given (127.0.0.1 and localhost by default). Only the CA
// certificate ever leaves the process (written where the client's ca_certificates setting points); the
// keys stay in memory.
class ZEBFakeCertificates
{
public:
    ZEBFakeCertificates();
    ~ZEBFakeCertificates();
    ZEBFakeCertificates(const ZEBFakeCertificates&) = delete;
    ZEBFakeCertificates& operator=(const ZEBFakeCertificates&) = delete;

    // A fresh CA key and self-signed certificate.
    bool createCa(QString* error);
    // The CA from PEM files (certificate and its private key).
    bool loadCa(const QString& certPath, const QString& keyPath, QString* error);
    // A server key and certificate signed by the CA for these host names and IP addresses.
    bool createServerCertificate(const QStringList& names, QString* error);

    QByteArray caCertificatePem() const;
    QByteArray serverCertificatePem() const;
    // For the WebSocket listener, which takes Qt's key object; stays in memory.
    QByteArray serverKeyPem() const;

    // OpenSSL objects for the TLS listener (owned here; callers take their own references).
    void* serverCertificate() const { return m_serverCert; }
    void* serverKey() const { return m_serverKey; }

private:
    void* m_caCert = nullptr; // X509
    void* m_caKey = nullptr; // EVP_PKEY
    void* m_serverCert = nullptr; // X509
    void* m_serverKey = nullptr; // EVP_PKEY
};

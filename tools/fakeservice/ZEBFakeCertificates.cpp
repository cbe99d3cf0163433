/*
 * Builds an elliptic-curve CA, or loads one from PEM files, and uses it to sign a server
 * certificate, handing the results out as PEM text or OpenSSL pointers. A CA has to be in place
 * first, through createCa or loadCa, because createServerCertificate signs with the stored CA key.
 * Each of these three works on local objects and ends in keep, which moves them into the member
 * slots or frees them, so a failed call leaves the earlier pair in use. The slots are void
 * pointers, and cert and key cast them back.
 */
#include "ZEBFakeCertificates.h"

#include <QFile>
#include <QHostAddress>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {
// The CA outlives many demo runs of the client; the server certificate is made again at every start.
constexpr long kCaDays = 3650;
constexpr long kServerDays = 397;
// Taken off the start of validity, so that a client whose clock runs up to an hour behind still
// accepts a certificate made just now.
constexpr long kBackdateSeconds = 3600;

X509* cert(void* p)
{
    return static_cast<X509*>(p);
}
EVP_PKEY* key(void* p)
{
    return static_cast<EVP_PKEY*>(p);
}

void fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
}

// The caller owns the key. The pointer stays null when a step fails, so null is the only sign of
// failure.
EVP_PKEY* newEcKey()
{
    EVP_PKEY* pkey = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr);
    if (ctx && EVP_PKEY_keygen_init(ctx) > 0 && EVP_PKEY_CTX_set_ec_paramgen_curve_nid(ctx, NID_X9_62_prime256v1) > 0)
        EVP_PKEY_keygen(ctx, &pkey);
    EVP_PKEY_CTX_free(ctx);
    return pkey;
}

// The value uses OpenSSL's configuration syntax. The context names both certificates because
// "hash" is computed from the subject's public key and "keyid" is copied from the issuer's key
// identifier.
bool addExtension(X509* subject, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, subject, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext stores a copy, so the extension is freed here whether or not it was added. The
    // position -1 appends it.
    const bool ok = X509_add_ext(subject, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A random serial keeps certificates from the same CA apart without storing a counter. With 63
// bits the number is never negative and fits in 8 bytes.
bool setRandomSerial(X509* x)
{
    BIGNUM* bn = BN_new();
    bool ok = bn && BN_rand(bn, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1
        && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x)) != nullptr;
    BN_free(bn);
    return ok;
}

// Returns an unsigned certificate without an issuer, or null. The caller still has to set the
// issuer, add the extensions and sign, in that order, since the signature covers the rest.
X509* newCertificate(EVP_PKEY* subjectKey, const char* commonName, long days)
{
    X509* x = X509_new();
    if (!x)
        return nullptr;
    X509_NAME* name = X509_get_subject_name(x);
    // Version numbers count from zero, so 2 means X.509 v3, which extensions require. Both times
    // are offsets from now in seconds: 397 days give 397 * 24 * 3600 = 34300800.
    const bool ok = X509_set_version(x, 2) == 1 && setRandomSerial(x)
        && X509_gmtime_adj(X509_getm_notBefore(x), -kBackdateSeconds) != nullptr
        && X509_gmtime_adj(X509_getm_notAfter(x), days * 24 * 3600) != nullptr && X509_set_pubkey(x, subjectKey) == 1
        && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>("eKLV local service"), -1, -1, 0)
            == 1
        && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                                      -1, 0)
            == 1;
    if (!ok) {
        X509_free(x);
        return nullptr;
    }
    return x;
}

// Takes a certificate and its key into the slots when ok, releasing what the slots held; frees them otherwise.
bool keep(bool ok, X509* x, EVP_PKEY* k, void** certSlot, void** keySlot, QString* error, const char* failure)
{
    if (!ok) {
        X509_free(x);
        EVP_PKEY_free(k);
        fail(error, failure);
        return false;
    }
    // Freeing drops only this object's reference. A caller that still uses the old certificate or
    // key must hold a reference of its own.
    X509_free(cert(*certSlot));
    EVP_PKEY_free(key(*keySlot));
    *certSlot = x;
    *keySlot = k;
    return true;
}

QByteArray toPem(X509* x)
{
    if (!x)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    QByteArray out;
    if (bio && PEM_write_bio_X509(bio, x) == 1) {
        char* data = nullptr;
        // The data pointer leads into the BIO's own buffer, so the bytes are copied before the BIO
        // is freed.
        const long n = BIO_get_mem_data(bio, &data);
        out = QByteArray(data, int(n));
    }
    BIO_free(bio);
    return out;
}
} // namespace

ZEBFakeCertificates::ZEBFakeCertificates() = default;

ZEBFakeCertificates::~ZEBFakeCertificates()
{
    X509_free(cert(m_caCert));
    X509_free(cert(m_serverCert));
    EVP_PKEY_free(key(m_caKey));
    EVP_PKEY_free(key(m_serverKey));
}

bool ZEBFakeCertificates::createCa(QString* error)
{
    EVP_PKEY* caKey = newEcKey();
    X509* ca = caKey ? newCertificate(caKey, "eKLV local service CA", kCaDays) : nullptr;
    // The CA is its own issuer. Its subject key identifier must be added before the authority one,
    // which is copied from it. A pathlen of 0 lets this CA sign end certificates but no further
    // CAs.
    const bool ok = ca && X509_set_issuer_name(ca, X509_get_subject_name(ca)) == 1
        && addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE,pathlen:0")
        && addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign")
        && addExtension(ca, ca, NID_subject_key_identifier, "hash")
        && addExtension(ca, ca, NID_authority_key_identifier, "keyid:always") && X509_sign(ca, caKey, EVP_sha256()) > 0;
    return keep(ok, ca, caKey, &m_caCert, &m_caKey, error, "cannot create the CA certificate");
}

bool ZEBFakeCertificates::loadCa(const QString& certPath, const QString& keyPath, QString* error)
{
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        fail(error, "cannot read the CA certificate or key file");
        return false;
    }
    const QByteArray certPem = certFile.readAll();
    const QByteArray keyPem = keyFile.readAll();
    // These BIOs read straight from the byte arrays without copying, so both arrays must outlive
    // them.
    BIO* certBio = BIO_new_mem_buf(certPem.constData(), certPem.size());
    BIO* keyBio = BIO_new_mem_buf(keyPem.constData(), keyPem.size());
    X509* ca = certBio ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
    EVP_PKEY* caKey = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(certBio);
    BIO_free(keyBio);
    // A key that does not match the certificate would produce signatures no client could verify,
    // so the pair is refused and the current CA stays.
    return keep(ca && caKey && X509_check_private_key(ca, caKey) == 1, ca, caKey, &m_caCert, &m_caKey, error,
                "the CA certificate and key are unreadable or do not belong together");
}

bool ZEBFakeCertificates::createServerCertificate(const QStringList& names, QString* error)
{
    if (!m_caCert || !m_caKey) {
        fail(error, "no CA to sign the server certificate");
        return false;
    }
    if (names.isEmpty()) {
        fail(error, "no name for the server certificate");
        return false;
    }
    QStringList altNames;
    for (const QString& name : names)
        altNames << (QHostAddress(name).isNull() ? QStringLiteral("DNS:") : QStringLiteral("IP:")) + name;
    const QByteArray altNamesText = altNames.join(',').toUtf8();
    EVP_PKEY* serverKey = newEcKey();
    // The first name also becomes the common name; the temporary UTF-8 bytes live until the call
    // has copied them.
    X509* server = serverKey ? newCertificate(serverKey, names.first().toUtf8().constData(), kServerDays) : nullptr;
    X509* ca = cert(m_caCert);
    const bool ok = server && X509_set_issuer_name(server, X509_get_subject_name(ca)) == 1
        && addExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE")
        && addExtension(server, ca, NID_key_usage, "critical,digitalSignature")
        && addExtension(server, ca, NID_ext_key_usage, "serverAuth")
        && addExtension(server, ca, NID_subject_alt_name, altNamesText.constData())
        && addExtension(server, ca, NID_subject_key_identifier, "hash")
        && addExtension(server, ca, NID_authority_key_identifier, "keyid:always")
        && X509_sign(server, key(m_caKey), EVP_sha256()) > 0;
    return keep(ok, server, serverKey, &m_serverCert, &m_serverKey, error, "cannot create the server certificate");
}

QByteArray ZEBFakeCertificates::caCertificatePem() const
{
    return toPem(cert(m_caCert));
}

QByteArray ZEBFakeCertificates::serverCertificatePem() const
{
    return toPem(cert(m_serverCert));
}

// Empty until a server key exists. No cipher is passed, so the PEM text holds the key unencrypted.
QByteArray ZEBFakeCertificates::serverKeyPem() const
{
    EVP_PKEY* k = key(m_serverKey);
    if (!k)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    QByteArray out;
    if (bio && PEM_write_bio_PrivateKey(bio, k, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        out = QByteArray(data, int(n));
    }
    BIO_free(bio);
    return out;
}

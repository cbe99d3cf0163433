#pragma once

#include <QByteArray>
#include <QString>

// Protection of values in the RNCryptor v3 password-based format, carried as Base64 text. Used for the
// configuration and log lines, the stored token, the last view and the passwords sent to the service,
// and to read camera passwords and relay links that the service protects with the session token.
//
// Stateless and re-entrant: callable from any thread. On failure the out parameter is left as it was,
// so callers pre-load it with what they want to keep.
class ZEBCrypto
{
public:
    static ZEBCrypto* instance();

    bool encrypt(const QString& text, const QString& password, QString& out) const;
    bool decrypt(const QString& text, const QString& password, QString& out) const;

    // Strict Base64: standard alphabet, "=" padding required, nothing else anywhere (no line breaks).
    static bool decodeBase64(const QByteArray& text, QByteArray& out);
    // UTF-8 when the bytes are valid UTF-8, else one byte per character.
    static QString bytesToText(const QByteArray& bytes);

private:
    ZEBCrypto() = default;
};

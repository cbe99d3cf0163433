/*
 * Turns text into Base64-wrapped RNCryptor messages and back. Encryption takes the UTF-8 bytes
 * through the RNCryptor call to Base64; decryption walks the same path in reverse, with
 * decodeBase64 refusing malformed text before any key is derived and bytesToText choosing the
 * character set last. Both directions pass the same kIterations, so changing it makes values
 * already stored unreadable.
 */
#include "ZEBCrypto.h"

#include "RNCryptor.h"

#include <QTextCodec>

#include <openssl/crypto.h>

#include <cstdlib>
#include <memory>

namespace {
// Error buffer handed to the RNCryptor layer; its text is not read here.
constexpr int kErrorCapacity = 511;

// unique_ptr would otherwise call delete, which must not be used on a buffer from malloc().
struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
} // namespace

ZEBCrypto* ZEBCrypto::instance()
{
    static ZEBCrypto crypto;
    return &crypto;
}

bool ZEBCrypto::decodeBase64(const QByteArray& text, QByteArray& out)
{
    const int length = text.size();
    if (length == 0 || length % 4 != 0)
        return false;
    int padding = 0;
    if (text.endsWith("=="))
        padding = 2;
    else if (text.endsWith('='))
        padding = 1;
    // Only the one or two trailing "=" already counted are skipped, so "A===" fails at index 1.
    for (int i = 0; i < length - padding; ++i) {
        if (!isBase64Char(text.at(i)))
            return false;
    }
    // Each four characters carry three bytes, less the padding: "TQ==" gives 3 * 4 / 4 - 2 = 1.
    const int expected = (3 * length) / 4 - padding;
    QByteArray decoded = QByteArray::fromBase64(text);
    if (decoded.size() != expected)
        return false;
    out = decoded;
    return true;
}

QString ZEBCrypto::bytesToText(const QByteArray& bytes)
{
    // A leading byte-order mark is kept as a character, as the Latin-1 reading would keep its bytes.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QTextCodec* utf8 = QTextCodec::codecForMib(106);
    if (utf8) {
        const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
        // remainingChars catches a sequence cut off at the end: the bytes 41 C3 leave one pending,
        // so they are read as Latin-1 instead.
        if (state.invalidChars == 0 && state.remainingChars == 0)
            return text;
    }
    return QString::fromLatin1(bytes);
}

bool ZEBCrypto::encrypt(const QString& text, const QString& password, QString& out) const
{
    const QByteArray plain = text.toUtf8();
    const QByteArray pass = password.toUtf8();
    char error[kErrorCapacity + 1] = {};
    int length = 0;
    std::unique_ptr<unsigned char, FreeDeleter> message(rncryptorEncryptWithPassword(
        reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(), RNCryptor::kIterations,
        pass.constData(), pass.size(), &length, error, kErrorCapacity));
    if (!message || length <= 0)
        return false;
    const QByteArray encoded =
        QByteArray(reinterpret_cast<const char*>(message.get()), length).toBase64(QByteArray::Base64Encoding);
    if (encoded.isEmpty())
        return false;
    out = QString::fromLatin1(encoded);
    return true;
}

bool ZEBCrypto::decrypt(const QString& text, const QString& password, QString& out) const
{
    QByteArray message;
    if (!decodeBase64(text.toUtf8(), message))
        return false;
    const QByteArray pass = password.toUtf8();
    char error[kErrorCapacity + 1] = {};
    int length = 0;
    std::unique_ptr<unsigned char, FreeDeleter> plain(rncryptorDecryptWithPassword(
        reinterpret_cast<const unsigned char*>(message.constData()), message.size(), RNCryptor::kIterations,
        pass.constData(), pass.size(), &length, error, kErrorCapacity));
    // Length 0 counts as failure, so a message with an empty plaintext leaves out unchanged.
    if (!plain || length <= 0)
        return false;
    QByteArray bytes(reinterpret_cast<const char*>(plain.get()), length);
    // Wiped only after QByteArray has made its own copy, and before FreeDeleter hands the memory
    // back to the heap.
    OPENSSL_cleanse(plain.get(), static_cast<size_t>(length));
    out = bytesToText(bytes);
    return true;
}

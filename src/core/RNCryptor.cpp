#include "RNCryptor.h"

#include <QLoggingCategory>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// Off unless asked for (QT_LOGGING_RULES): a wrong password is an ordinary event for callers that
// probe, and must not fill the output.
Q_LOGGING_CATEGORY(lcRncryptor, "eklv.rncryptor", QtWarningMsg)

namespace {

// Gives the caller the reason; the failures that point at a fault (not at bad input) also get a
// diagnostic line.
void setError(char* errorText, int capacity, bool diagnostic, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (errorText && capacity > 0)
        std::snprintf(errorText, static_cast<size_t>(capacity), "%s", text);
    if (diagnostic)
        qCWarning(lcRncryptor, "ERROR: %s", text);
    else
        qCDebug(lcRncryptor, "ERROR: %s", text);
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct MacCtxFree {
    void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
};
struct MacFree {
    void operator()(EVP_MAC* m) const { EVP_MAC_free(m); }
};

// Key material is wiped when it goes out of scope.
struct Key {
    unsigned char bytes[RNCryptor::kKeySize];
    ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

bool deriveKey(const char* password, int passwordLength, const unsigned char* salt, int iterations, Key& key,
               const char* saltName, char* errorText, int errorCapacity)
{
    if (PKCS5_PBKDF2_HMAC(password, passwordLength, salt, RNCryptor::kSaltSize, iterations, EVP_sha1(),
                          RNCryptor::kKeySize, key.bytes)
        == 1)
        return true;
    setError(errorText, errorCapacity, true, "Could not derive key from password with %s salt and iter", saltName);
    return false;
}

bool hmacSha256(const Key& key, const unsigned char* data, size_t length, unsigned char out[RNCryptor::kHmacSize])
{
    std::unique_ptr<EVP_MAC, MacFree> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac)
        return false;
    std::unique_ptr<EVP_MAC_CTX, MacCtxFree> ctx(EVP_MAC_CTX_new(mac.get()));
    if (!ctx)
        return false;
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0), OSSL_PARAM_construct_end()};
    size_t outLength = 0;
    return EVP_MAC_init(ctx.get(), key.bytes, sizeof key.bytes, params) == 1
        && EVP_MAC_update(ctx.get(), data, length) == 1
        && EVP_MAC_final(ctx.get(), out, &outLength, RNCryptor::kHmacSize) == 1 && outLength == RNCryptor::kHmacSize;
}

// AES-256-CBC with PKCS#7 padding; returns the number of bytes written to out, or -1.
int aesCbc(bool encrypt, const Key& key, const unsigned char* iv, const unsigned char* in, int inLength,
           unsigned char* out)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return -1;
    int written = 0;
    int last = 0;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.bytes, iv, encrypt ? 1 : 0) != 1)
        return -1;
    if (inLength > 0 && EVP_CipherUpdate(ctx.get(), out, &written, in, inLength) != 1)
        return -1;
    if (EVP_CipherFinal_ex(ctx.get(), out + written, &last) != 1)
        return -1;
    return written + last;
}

} // namespace

unsigned char* rncryptorEncryptWithPassword(const unsigned char* plaintext, int plaintextLength, int iterations,
                                            const char* password, int passwordLength, int* outLength,
                                            char* errorText, int errorCapacity)
{
    if (outLength)
        *outLength = 0;
    if (!password) {
        setError(errorText, errorCapacity, false, "Password can not be NULL");
        return nullptr;
    }
    if (passwordLength <= 0) {
        setError(errorText, errorCapacity, false, "Invalid password length %d", passwordLength);
        return nullptr;
    }
    if (!plaintext || plaintextLength <= 0) {
        setError(errorText, errorCapacity, false, "Input data is NULL");
        return nullptr;
    }
    if (iterations <= 0 || !outLength
        || plaintextLength > INT_MAX - RNCryptor::kMinMessageSize - RNCryptor::kIvSize) {
        setError(errorText, errorCapacity, false, "Invalid arguments");
        return nullptr;
    }

    unsigned char hmacSalt[RNCryptor::kSaltSize];
    unsigned char encSalt[RNCryptor::kSaltSize];
    unsigned char iv[RNCryptor::kIvSize];
    if (RAND_bytes(hmacSalt, sizeof hmacSalt) != 1) {
        setError(errorText, errorCapacity, true, "Could not generate random HMAC salt");
        return nullptr;
    }
    if (RAND_bytes(encSalt, sizeof encSalt) != 1) {
        setError(errorText, errorCapacity, true, "Could not generate random encryption salt");
        return nullptr;
    }
    if (RAND_bytes(iv, sizeof iv) != 1) {
        setError(errorText, errorCapacity, true, "Could not generate random IV");
        return nullptr;
    }

    Key encKey;
    if (!deriveKey(password, passwordLength, encSalt, iterations, encKey, "encr", errorText, errorCapacity))
        return nullptr;

    const int cipherCapacity = (plaintextLength / 16 + 1) * 16;
    const int capacity = RNCryptor::kHeaderSize + cipherCapacity + RNCryptor::kHmacSize;
    auto* message = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity)));
    if (!message) {
        setError(errorText, errorCapacity, true, "Could not allocate memory");
        return nullptr;
    }
    message[0] = RNCryptor::kVersion;
    message[1] = RNCryptor::kOptionsPassword;
    std::memcpy(message + 2, encSalt, RNCryptor::kSaltSize);
    std::memcpy(message + 2 + RNCryptor::kSaltSize, hmacSalt, RNCryptor::kSaltSize);
    std::memcpy(message + 2 + 2 * RNCryptor::kSaltSize, iv, RNCryptor::kIvSize);

    Key hmacKey;
    if (!deriveKey(password, passwordLength, hmacSalt, iterations, hmacKey, "hmac", errorText, errorCapacity)) {
        std::free(message);
        return nullptr;
    }

    const int cipherLength = aesCbc(true, encKey, iv, plaintext, plaintextLength, message + RNCryptor::kHeaderSize);
    if (cipherLength != cipherCapacity) {
        setError(errorText, errorCapacity, false, "Could not encrypt data");
        std::free(message);
        return nullptr;
    }
    const int bodyLength = RNCryptor::kHeaderSize + cipherLength;
    if (!hmacSha256(hmacKey, message, static_cast<size_t>(bodyLength), message + bodyLength)) {
        setError(errorText, errorCapacity, true, "Could not compute HMAC");
        std::free(message);
        return nullptr;
    }
    *outLength = bodyLength + RNCryptor::kHmacSize;
    return message;
}

unsigned char* rncryptorDecryptWithPassword(const unsigned char* message, int messageLength, int iterations,
                                            const char* password, int passwordLength, int* outLength,
                                            char* errorText, int errorCapacity)
{
    if (outLength)
        *outLength = 0;
    if (!message || messageLength <= 0) {
        setError(errorText, errorCapacity, false, "Input data is NULL");
        return nullptr;
    }
    if (!password) {
        setError(errorText, errorCapacity, false, "Password is NULL");
        return nullptr;
    }
    if (passwordLength <= 0) {
        setError(errorText, errorCapacity, false, "Invalid password length %d", passwordLength);
        return nullptr;
    }
    if (iterations <= 0 || !outLength) {
        setError(errorText, errorCapacity, false, "Invalid arguments");
        return nullptr;
    }
    if (message[0] != RNCryptor::kVersion) {
        setError(errorText, errorCapacity, false, "Unknown RNCryptor Data Format");
        return nullptr;
    }
    if (messageLength < 2 || message[1] != RNCryptor::kOptionsPassword) {
        setError(errorText, errorCapacity, false, "Unsupported RNCryptor options");
        return nullptr;
    }
    // Header, one cipher block and the HMAC at least; the cipher text is whole blocks.
    const int cipherLength = messageLength - RNCryptor::kHeaderSize - RNCryptor::kHmacSize;
    if (messageLength < RNCryptor::kMinMessageSize - 16 || cipherLength < 0) {
        setError(errorText, errorCapacity, false, "Input data is too short");
        return nullptr;
    }

    const unsigned char* encSalt = message + 2;
    const unsigned char* hmacSalt = message + 2 + RNCryptor::kSaltSize;
    const unsigned char* iv = message + 2 + 2 * RNCryptor::kSaltSize;

    Key hmacKey;
    if (!deriveKey(password, passwordLength, hmacSalt, iterations, hmacKey, "hmac", errorText, errorCapacity))
        return nullptr;
    unsigned char computed[RNCryptor::kHmacSize];
    const int bodyLength = messageLength - RNCryptor::kHmacSize;
    if (!hmacSha256(hmacKey, message, static_cast<size_t>(bodyLength), computed)) {
        setError(errorText, errorCapacity, true, "Could not compute HMAC");
        return nullptr;
    }
    // Constant time: every byte is compared whatever the first difference.
    if (CRYPTO_memcmp(computed, message + bodyLength, RNCryptor::kHmacSize) != 0) {
        setError(errorText, errorCapacity, false, "Could not verify HMAC");
        return nullptr;
    }
    if (cipherLength == 0 || cipherLength % 16 != 0) {
        setError(errorText, errorCapacity, false, "Invalid cipher text length");
        return nullptr;
    }

    Key encKey;
    if (!deriveKey(password, passwordLength, encSalt, iterations, encKey, "encr", errorText, errorCapacity))
        return nullptr;
    auto* plaintext = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(cipherLength) + 16));
    if (!plaintext) {
        setError(errorText, errorCapacity, true, "Could not allocate memory");
        return nullptr;
    }
    const int plainLength = aesCbc(false, encKey, iv, message + RNCryptor::kHeaderSize, cipherLength, plaintext);
    if (plainLength < 0) {
        setError(errorText, errorCapacity, false, "Could not decrypt data");
        OPENSSL_cleanse(plaintext, static_cast<size_t>(cipherLength) + 16);
        std::free(plaintext);
        return nullptr;
    }
    *outLength = plainLength;
    return plaintext;
}

#pragma once

// RNCryptor data format v3, password-based variant, on OpenSSL libcrypto.
//
// Message: version 3 | options 1 | encryption salt (8) | HMAC salt (8) | IV (16) | AES-256-CBC cipher
// text | HMAC-SHA256 (32) over everything before it. Both keys come from PBKDF2-HMAC-SHA1 over the
// password with their own salt. The iteration count is not carried in the message, so both peers must
// agree on it.
//
// Both functions return a buffer allocated with malloc() that the caller releases with free(), or
// nullptr on failure; *outLength is 0 on failure. A short reason is written into errorText (truncated
// to errorCapacity, always NUL-terminated) when it is given. They share no state and may run on any
// thread at once.

namespace RNCryptor {
constexpr int kVersion = 3;
constexpr int kOptionsPassword = 1;
constexpr int kSaltSize = 8;
constexpr int kIvSize = 16;
constexpr int kKeySize = 32;
constexpr int kHmacSize = 32;
constexpr int kHeaderSize = 2 + 2 * kSaltSize + kIvSize; // 34
constexpr int kMinMessageSize = kHeaderSize + 16 + kHmacSize; // 82
// The count shared with the service: part of the wire format.
constexpr int kIterations = 100;
}

unsigned char* rncryptorEncryptWithPassword(const unsigned char* plaintext, int plaintextLength, int iterations,
                                            const char* password, int passwordLength, int* outLength,
                                            char* errorText, int errorCapacity);

unsigned char* rncryptorDecryptWithPassword(const unsigned char* message, int messageLength, int iterations,
                                            const char* password, int passwordLength, int* outLength,
                                            char* errorText, int errorCapacity);

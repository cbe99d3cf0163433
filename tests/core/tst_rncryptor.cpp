/*
 * Checks that text encrypted with a password comes back unchanged, that damaged, foreign or empty
 * input is refused, and that the byte layout agrees with the openssl tool. The helpers reach the
 * code at two levels: through ZEBCrypto, which takes strings and Base64, and through the rncryptor
 * functions, which take raw bytes, an iteration count and give an error text. A third set runs
 * openssl to build or take apart messages independently. The tests join these paths: what one side
 * produces, another reads, with 100 iterations wherever a message must be readable by ZEBCrypto.
 */
#include "EklvTest.h"

#include "RNCryptor.h"
#include "ZEBCrypto.h"
#include "ZEBInstallSettings.h"

#include <QProcess>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Lets unique_ptr release the buffers the rncryptor functions return with free(); its default
// deleter would use delete, which does not match.
struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};

// Put into an output string before a call that must fail. Finding it there afterwards proves that
// the failed call wrote nothing to its output.
const QString kUntouched = QStringLiteral("untouched");

// The decoded message of a protected text, or empty.
QByteArray messageOf(const QString& protectedText)
{
    QByteArray message;
    ZEBCrypto::decodeBase64(protectedText.toLatin1(), message);
    return message;
}

// A message straight from the RNCryptor layer, for raw bytes and any iteration count.
QByteArray rawEncrypt(const QByteArray& plain, const QByteArray& password, int iterations)
{
    int length = 0;
    // Zero-filled and one byte longer than the 511 passed below, so the text stays terminated even
    // if all 511 bytes are written.
    char error[512] = {};
    std::unique_ptr<unsigned char, FreeDeleter> out(
        rncryptorEncryptWithPassword(reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(),
                                     iterations, password.constData(), password.size(), &length, error, 511));
    // The length is passed explicitly because salts, IV and ciphertext can contain zero bytes, at
    // which a plain C string would stop. A null result becomes an empty array.
    return out ? QByteArray(reinterpret_cast<const char*>(out.get()), length) : QByteArray();
}

// Decrypts through the RNCryptor layer; returns the error text on failure.
bool rawDecrypt(const QByteArray& message, const QByteArray& password, int iterations, QByteArray* plain,
                QString* errorText)
{
    int length = 0;
    char error[512] = {};
    std::unique_ptr<unsigned char, FreeDeleter> out(
        rncryptorDecryptWithPassword(reinterpret_cast<const unsigned char*>(message.constData()), message.size(),
                                     iterations, password.constData(), password.size(), &length, error, 511));
    if (errorText)
        *errorText = QString::fromLatin1(error);
    // Filled for every buffer that comes back, even one of length 0, so plain may have changed
    // although the function returns false.
    if (plain && out)
        *plain = QByteArray(reinterpret_cast<const char*>(out.get()), length);
    // An empty plaintext counts as failure, even with a buffer returned;
    // emptyPlaintextMessageFails depends on this.
    return out && length > 0;
}

// The openssl command-line tool: an implementation of the primitives that none of this code shares.
QByteArray openssl(const QStringList& args, const QByteArray& input = QByteArray())
{
    // Runs one openssl command with input on its standard input and returns its raw standard
    // output. Failing to start, crashing or a non-zero exit code gives an empty array, so callers
    // notice a failure by the size of the result.
    QProcess process;
    process.start(QStringLiteral("openssl"), args);
    if (!process.waitForStarted(EklvTest::kWaitMs))
        return QByteArray();
    process.write(input);
    // The commands that read standard input work until its end; with the channel left open they
    // would keep waiting for more data.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "openssl" << args.first() << "failed:" << process.readAllStandardError();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// Derives a 32-byte key, the size AES-256 needs and also the size used for the HMAC key. Password
// and salt travel as hex, so that zero bytes and non-ASCII bytes survive the command line
// unchanged.
QByteArray opensslPbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    return openssl({"kdf", "-binary", "-keylen", "32", "-kdfopt", "digest:SHA1", "-kdfopt",
                    "hexpass:" + QString::fromLatin1(password.toHex()), "-kdfopt",
                    "hexsalt:" + QString::fromLatin1(salt.toHex()), "-kdfopt", QStringLiteral("iter:%1").arg(iterations),
                    "PBKDF2"});
}

// With -binary the result is the 32 raw bytes of the digest, which can be compared with or
// appended to a message directly, instead of hex text.
QByteArray opensslHmac(const QByteArray& key, const QByteArray& data)
{
    return openssl({"dgst", "-sha256", "-mac", "HMAC", "-macopt", "hexkey:" + QString::fromLatin1(key.toHex()), "-binary"},
                   data);
}

// Giving the key and IV with -K and -iv keeps openssl from deriving its own key and writing its
// own salt header. Its default padding stays on: 16 bytes of input give 32 bytes of ciphertext,
// and empty input gives 16.
QByteArray opensslAes(bool encrypt, const QByteArray& key, const QByteArray& iv, const QByteArray& data)
{
    return openssl({"enc", encrypt ? "-e" : "-d", "-aes-256-cbc", "-K", QString::fromLatin1(key.toHex()), "-iv",
                    QString::fromLatin1(iv.toHex())},
                   data);
}

// A message framed here around the peer's own randomness, key derivation, cipher and HMAC.
QByteArray peerMessage(const QByteArray& plain, const QByteArray& password, int iterations)
{
    // One draw supplies all the randomness: bytes 0-7 and 8-15 are the two salts, 16-31 the IV.
    const QByteArray random = openssl({"rand", "32"});
    if (random.size() != 32)
        return QByteArray();
    const QByteArray encSalt = random.mid(0, 8);
    const QByteArray hmacSalt = random.mid(8, 8);
    const QByteArray iv = random.mid(16, 16);
    const QByteArray cipher = opensslAes(true, opensslPbkdf2(password, encSalt, iterations), iv, plain);
    QByteArray message;
    // The order is fixed by the format: version 3, options 1, encryption salt, HMAC salt, IV,
    // ciphertext. With the HMAC at the end that is 1 + 1 + 8 + 8 + 16 + 32 = 66 bytes besides the
    // ciphertext.
    message.append(char(3)).append(char(1)).append(encSalt).append(hmacSalt).append(iv).append(cipher);
    // The HMAC covers everything before it, header included, and its key comes from the second
    // salt. Encryption and authentication thus use different keys from the same password.
    return message + opensslHmac(opensslPbkdf2(password, hmacSalt, iterations), message);
}
} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data is not a test
// itself: it fills the table for its namesake, which then runs once per row and reads the row with
// QFETCH.
class TestRNCryptor : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void twoEncryptionsDiffer();
    void sizes_data();
    void sizes();
    void anyChangedByteFails();
    void wrongPasswordFails();
    void versionByteTwoFails();
    void malformedHeaderFails_data();
    void malformedHeaderFails();
    void emptyTextFails();
    void emptyPasswordFails();
    void malformedBase64Fails_data();
    void malformedBase64Fails();
    void otherIterationCountFails();
    void emptyPlaintextMessageFails();
    void textReading_data();
    void textReading();
    void concurrentUse();
    void opensslDecryptsOurMessage_data();
    void opensslDecryptsOurMessage();
    void weDecryptOpensslMessage_data();
    void weDecryptOpensslMessage();
};

// The lengths 15, 16 and 17 lie on both sides of the AES block size, where padding errors show.
// The JSON row is 32 characters repeated 40 times, 1280 bytes, again an exact multiple of 16.
void TestRNCryptor::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    const QString passphrase = ZEBInstallSettings::passphrase();
    QTest::newRow("one byte") << "a" << passphrase;
    QTest::newRow("config line") << "SEARCH_TIME: 60" << passphrase;
    QTest::newRow("15 bytes") << QString(15, 'x') << passphrase;
    QTest::newRow("16 bytes") << QString(16, 'x') << passphrase;
    QTest::newRow("17 bytes") << QString(17, 'x') << passphrase;
    QTest::newRow("long json") << QString("{\"license\":\"abc\",\"place_id\":\"1\"}").repeated(40) << passphrase;
    QTest::newRow("token as password") << "camera-password" << "eyJhbGciOiJIUzI1NiJ9.payload.sig";
    QTest::newRow("vietnamese text") << QString::fromUtf8("Mật khẩu của bạn") << passphrase;
    QTest::newRow("non-ascii password") << "secret" << QString::fromUtf8("mật-khẩu-é");
    QTest::newRow("line break inside") << "line one\nline two" << passphrase;
}

void TestRNCryptor::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    QString protectedText;
    QVERIFY(ZEBCrypto::instance()->encrypt(text, password, protectedText));
    if (text.size() >= 8) // a short text can turn up in any Base64 by chance
        QVERIFY(!protectedText.contains(text));
    QString plain;
    QVERIFY(ZEBCrypto::instance()->decrypt(protectedText, password, plain));
    QCOMPARE(plain, text);
}

// Bytes 2 to 33 of a message hold the two salts and the IV (8 + 8 + 16), so the comparison below
// looks at the random part alone, apart from the ciphertext and HMAC that follow from it.
void TestRNCryptor::twoEncryptionsDiffer()
{
    const QString password = ZEBInstallSettings::passphrase();
    QString first, second;
    QVERIFY(ZEBCrypto::instance()->encrypt("same text", password, first));
    QVERIFY(ZEBCrypto::instance()->encrypt("same text", password, second));
    QVERIFY(first != second);
    // Salts and IV both fresh.
    QVERIFY(messageOf(first).mid(2, 32) != messageOf(second).mid(2, 32));
    QString a, b;
    QVERIFY(ZEBCrypto::instance()->decrypt(first, password, a));
    QVERIFY(ZEBCrypto::instance()->decrypt(second, password, b));
    QCOMPARE(a, QString("same text"));
    QCOMPARE(b, QString("same text"));
}

// Padding always adds 1 to 16 bytes. For 5 bytes: one block, 66 + 16 = 82, and 28 Base64 groups of
// 4 make 112 characters. 16 bytes need a second block that is all padding: 98 bytes, 132
// characters. 100 bytes take 7 blocks: 178 bytes, 240 characters.
void TestRNCryptor::sizes_data()
{
    QTest::addColumn<int>("plainBytes");
    QTest::addColumn<int>("messageBytes");
    QTest::addColumn<int>("base64Chars");
    QTest::newRow("1") << 1 << 82 << 112;
    QTest::newRow("5") << 5 << 82 << 112;
    QTest::newRow("15") << 15 << 82 << 112;
    QTest::newRow("16") << 16 << 98 << 132;
    QTest::newRow("31") << 31 << 98 << 132;
    QTest::newRow("32") << 32 << 114 << 152;
    QTest::newRow("100") << 100 << 178 << 240;
}

void TestRNCryptor::sizes()
{
    QFETCH(int, plainBytes);
    QFETCH(int, messageBytes);
    QFETCH(int, base64Chars);
    QString protectedText;
    QVERIFY(ZEBCrypto::instance()->encrypt(QString(plainBytes, 'q'), "pw", protectedText));
    QCOMPARE(protectedText.size(), base64Chars);
    const QByteArray message = messageOf(protectedText);
    QCOMPARE(message.size(), messageBytes);
    // Computes the size again from the layout, so a wrong number in the table cannot pass
    // unnoticed. The integer division gives the full blocks, and the 1 is the block that holds the
    // padding.
    QCOMPARE(message.size(), 66 + 16 * (1 + plainBytes / 16));
    QCOMPARE(int(quint8(message.at(0))), 3);
    QCOMPARE(int(quint8(message.at(1))), 1);
    // 82 bytes are 27 groups of three and one byte over, which Base64 writes with two pad
    // characters.
    if (plainBytes == 5)
        QVERIFY(protectedText.endsWith("=="));
}

// Flips the lowest bit of each of the 82 bytes in turn, so version, options, both salts, IV,
// ciphertext and HMAC are all covered. A changed IV would alter the first plaintext block without
// disturbing the padding here, so such damage has to be caught by the HMAC.
void TestRNCryptor::anyChangedByteFails()
{
    const QString password = "pw";
    QString protectedText;
    QVERIFY(ZEBCrypto::instance()->encrypt("hello", password, protectedText));
    const QByteArray message = messageOf(protectedText);
    QCOMPARE(message.size(), 82);
    for (int i = 0; i < message.size(); ++i) {
        QByteArray changed = message;
        changed[i] = char(changed.at(i) ^ 0x01);
        QString out = kUntouched;
        QVERIFY2(!ZEBCrypto::instance()->decrypt(QString::fromLatin1(changed.toBase64()), password, out),
                 qPrintable(QString("byte %1").arg(i)));
        QCOMPARE(out, kUntouched);
    }
    // The untouched message still decrypts: the failures above come from the changes.
    QString out;
    QVERIFY(ZEBCrypto::instance()->decrypt(QString::fromLatin1(message.toBase64()), password, out));
    QCOMPARE(out, QString("hello"));
}

void TestRNCryptor::wrongPasswordFails()
{
    QString protectedText;
    QVERIFY(ZEBCrypto::instance()->encrypt("hello", "right password", protectedText));
    QString out = kUntouched;
    QVERIFY(!ZEBCrypto::instance()->decrypt(protectedText, "wrong password", out));
    QCOMPARE(out, kUntouched);
    QString error;
    // The count must be the one ZEBCrypto encrypts with. With another, the HMAC would fail
    // whatever the password, and the error text would prove nothing about it.
    QVERIFY(!rawDecrypt(messageOf(protectedText), "wrong password", 100, nullptr, &error));
    QCOMPARE(error, QString("Could not verify HMAC"));
}

void TestRNCryptor::versionByteTwoFails()
{
    QByteArray message = rawEncrypt("hello", "pw", 100);
    QCOMPARE(message.size(), 82);
    // The HMAC covers this byte too and no longer matches. The expected text names the format all
    // the same, so the unknown version is what gets reported.
    message[0] = 2;
    QString error;
    QVERIFY(!rawDecrypt(message, "pw", 100, nullptr, &error));
    QCOMPARE(error, QString("Unknown RNCryptor Data Format"));
    QString out = kUntouched;
    QVERIFY(!ZEBCrypto::instance()->decrypt(QString::fromLatin1(message.toBase64()), "pw", out));
    QCOMPARE(out, kUntouched);
}

// The cuts fall at telling places: 65 bytes is one short of the 66 fixed bytes, 34 ends just
// before the ciphertext, and 1 leaves the version without options.
void TestRNCryptor::malformedHeaderFails_data()
{
    QTest::addColumn<QByteArray>("message");
    const QByteArray good = rawEncrypt("hello", "pw", 100);
    QByteArray options = good;
    options[1] = 0;
    QTest::newRow("options 0") << options;
    QTest::newRow("65 bytes") << good.left(65);
    QTest::newRow("header only") << good.left(34);
    QTest::newRow("version only") << good.left(1);
}

void TestRNCryptor::malformedHeaderFails()
{
    QFETCH(QByteArray, message);
    QVERIFY(!rawDecrypt(message, "pw", 100, nullptr, nullptr));
}

// Empty text is refused in both directions. One output string serves both calls, as neither may
// touch it.
void TestRNCryptor::emptyTextFails()
{
    QString out = kUntouched;
    QVERIFY(!ZEBCrypto::instance()->encrypt(QString(), "pw", out));
    QCOMPARE(out, kUntouched);
    QVERIFY(!ZEBCrypto::instance()->decrypt(QString(), "pw", out));
    QCOMPARE(out, kUntouched);
}

void TestRNCryptor::emptyPasswordFails()
{
    QString out = kUntouched;
    QVERIFY(!ZEBCrypto::instance()->encrypt("hello", QString(), out));
    QCOMPARE(out, kUntouched);
    // Starts at 1 so that the later check for 0 shows the function resets the length on failure.
    int length = 1;
    char error[64] = {};
    // The plaintext is one valid byte, leaving the password as the only reason to refuse. A null
    // pointer and a non-null pointer with length 0 are told apart by their error texts; null with
    // length 0 reports the null.
    QVERIFY(!rncryptorEncryptWithPassword(reinterpret_cast<const unsigned char*>("x"), 1, 100, nullptr, 0, &length,
                                          error, sizeof error));
    QCOMPARE(QString::fromLatin1(error), QString("Password can not be NULL"));
    QCOMPARE(length, 0);
    QVERIFY(!rncryptorEncryptWithPassword(reinterpret_cast<const unsigned char*>("x"), 1, 100, "", 0, &length, error,
                                          sizeof error));
    QCOMPARE(QString::fromLatin1(error), QString("Invalid password length 0"));
}

// Each row damages only the encoding of an otherwise good message of 112 characters. Qt's default
// Base64 decoding skips characters outside the alphabet and would let several of these through, so
// the rows hold decrypt to a strict reading.
void TestRNCryptor::malformedBase64Fails_data()
{
    QTest::addColumn<QString>("text");
    QString good;
    QVERIFY(ZEBCrypto::instance()->encrypt("hello", "pw", good));
    QVERIFY(good.endsWith("=="));
    QTest::newRow("line break inside") << good.left(40) + "\n" + good.mid(40);
    QTest::newRow("line break at end") << good + "\n";
    QTest::newRow("blank inside") << good.left(40) + " " + good.mid(40);
    QTest::newRow("padding missing") << good.left(good.size() - 2);
    QTest::newRow("one pad missing") << good.left(good.size() - 1);
    QTest::newRow("url-safe alphabet") << "-" + good.mid(1);
    // Replaces two characters rather than inserting them, so the total length stays a valid
    // multiple of 4 and the misplaced padding is the sole defect.
    QTest::newRow("padding inside") << good.left(40) + "==" + good.mid(42);
    QTest::newRow("non-ascii character") << good.left(40) + QString::fromUtf8("é") + good.mid(41);
    QTest::newRow("not base64") << "not a protected text";
}

void TestRNCryptor::malformedBase64Fails()
{
    QFETCH(QString, text);
    QString out = kUntouched;
    QVERIFY(!ZEBCrypto::instance()->decrypt(text, "pw", out));
    QCOMPARE(out, kUntouched);
}

// The iteration count is not stored in the message, so the reader must already know it. Another
// count derives other keys from the same password and salts, and the message then looks like one
// with a wrong password.
void TestRNCryptor::otherIterationCountFails()
{
    const QByteArray message = rawEncrypt("hello", "pw", 10000);
    QCOMPARE(message.size(), 82);
    // The message itself is sound: read with its own count it decrypts.
    QByteArray plain;
    QVERIFY(rawDecrypt(message, "pw", 10000, &plain, nullptr));
    QCOMPARE(plain, QByteArray("hello"));
    QString out = kUntouched;
    QVERIFY(!ZEBCrypto::instance()->decrypt(QString::fromLatin1(message.toBase64()), "pw", out));
    QCOMPARE(out, kUntouched);
}

void TestRNCryptor::emptyPlaintextMessageFails()
{
    // This code refuses to produce one; the peer does not.
    const QByteArray message = peerMessage(QByteArray(), "pw", 100);
    // 66 bytes plus one block made up of padding alone. Header and HMAC are in order, so the
    // refusal below is due to the empty plaintext.
    QCOMPARE(message.size(), 82);
    QByteArray plain = "x";
    QVERIFY(!rawDecrypt(message, "pw", 100, &plain, nullptr));
    QString out = kUntouched;
    QVERIFY(!ZEBCrypto::instance()->decrypt(QString::fromLatin1(message.toBase64()), "pw", out));
    QCOMPARE(out, kUntouched);
}

// Decrypted bytes are read as UTF-8 if they are valid, otherwise as Latin-1. C3 A9 is a complete
// sequence and gives the single character E9. A lone E9 at the end, or a C3 with nothing after it,
// is an unfinished sequence, so there each byte becomes its own character.
void TestRNCryptor::textReading_data()
{
    QTest::addColumn<QByteArray>("plainBytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ascii") << QByteArray("USE_LOCAL: 0") << QString("USE_LOCAL: 0");
    QTest::newRow("utf-8 e acute") << QByteArray("\xc3\xa9") << QString(QChar(0xe9));
    QTest::newRow("utf-8 vietnamese") << QString::fromUtf8("Tên camera: Cổng").toUtf8()
                                      << QString::fromUtf8("Tên camera: Cổng");
    // Not valid UTF-8: one character per byte.
    QTest::newRow("latin-1 bytes") << QByteArray("caf\xe9") << QString::fromLatin1("caf\xe9");
    QTest::newRow("truncated sequence") << QByteArray("ab\xc3") << QString::fromLatin1("ab\xc3");
}

void TestRNCryptor::textReading()
{
    QFETCH(QByteArray, plainBytes);
    QFETCH(QString, expected);
    // Goes through the raw layer because ZEBCrypto takes a QString, from which the invalid UTF-8
    // of the last rows could not be produced.
    const QByteArray message = rawEncrypt(plainBytes, "pw", 100);
    QVERIFY(!message.isEmpty());
    QString out;
    QVERIFY(ZEBCrypto::instance()->decrypt(QString::fromLatin1(message.toBase64()), "pw", out));
    QCOMPARE(out, expected);
}

// Eight threads make 40 round trips each, 320 in all, on the one shared ZEBCrypto instance. The
// text differs by thread and round, so a result mixed up between threads would show as a mismatch.
void TestRNCryptor::concurrentUse()
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    std::vector<std::thread> threads;
    // Each thread writes only its own element, and the main thread reads them after joining, so no
    // lock is needed. The vector must not be resized while the threads run.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < kRounds; ++i) {
                const QString text = QString("thread %1 line %2").arg(t).arg(i);
                QString protectedText, plain;
                // Failures are counted here and compared later, since a failing QCOMPARE inside
                // the thread would return from the lambda alone and the test function would go on.
                if (!ZEBCrypto::instance()->encrypt(text, "pw", protectedText)
                    || !ZEBCrypto::instance()->decrypt(protectedText, "pw", plain) || plain != text)
                    ++failures[t];
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        QCOMPARE(failures[t], 0);
}

// The log line is 37 bytes: two full blocks and a padded third, so 66 + 48 = 114 bytes of message.
void TestRNCryptor::opensslDecryptsOurMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    QTest::newRow("short") << "hello" << ZEBInstallSettings::passphrase();
    QTest::newRow("two blocks") << "[12:00:01] === the log line of a test" << "pw";
    QTest::newRow("utf-8") << QString::fromUtf8("Đổi mật khẩu") << QString::fromUtf8("khóa");
}

void TestRNCryptor::opensslDecryptsOurMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    QString protectedText;
    QVERIFY(ZEBCrypto::instance()->encrypt(text, password, protectedText));
    // The peer reads the Base64 as well.
    const QByteArray message = openssl({"base64", "-d", "-A"}, protectedText.toLatin1());
    // The plaintext size is taken in UTF-8 bytes, not characters: accented letters take two or
    // three bytes each and can push the text into another block.
    QCOMPARE(message.size(), 66 + 16 * (1 + text.toUtf8().size() / 16));
    QCOMPARE(int(message.at(0)), 3);
    QCOMPARE(int(message.at(1)), 1);
    const QByteArray encSalt = message.mid(2, 8);
    const QByteArray hmacSalt = message.mid(10, 8);
    const QByteArray iv = message.mid(18, 16);
    // What remains after the 34 bytes of header in front and the 32 bytes of HMAC behind.
    const QByteArray cipher = message.mid(34, message.size() - 66);
    const QByteArray pass = password.toUtf8();

    // Recomputes the HMAC over all but its own 32 bytes. Using the wrong salt or leaving out the
    // header would give a different value, so a match confirms the layout as well as the key
    // derivation.
    const QByteArray hmac = opensslHmac(opensslPbkdf2(pass, hmacSalt, 100), message.left(message.size() - 32));
    QCOMPARE(hmac.size(), 32);
    QCOMPARE(hmac, message.right(32));
    const QByteArray plain = opensslAes(false, opensslPbkdf2(pass, encSalt, 100), iv, cipher);
    QCOMPARE(plain, text.toUtf8());
}

void TestRNCryptor::weDecryptOpensslMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    QTest::newRow("short") << "hello" << ZEBInstallSettings::passphrase();
    QTest::newRow("token-like") << "eyJ0eXAiOiJKV1QifQ.eyJzdWIiOiIwOTAxMjM0NTY3In0.c2ln" << "pw";
    QTest::newRow("exact block") << QString(32, 'b') << "pw";
    QTest::newRow("utf-8") << QString::fromUtf8("Camera cổng trước") << "pw";
}

void TestRNCryptor::weDecryptOpensslMessage()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    const QByteArray message = peerMessage(text.toUtf8(), password.toUtf8(), 100);
    // The smallest possible message, 66 + 16 bytes. An openssl failure that left the message empty
    // stops the test here rather than at a puzzling decryption error.
    QVERIFY(message.size() >= 82);
    // -A writes the Base64 on a single line, and trimmed() drops any line break at the end;
    // decrypt refuses text with either, as malformedBase64Fails shows.
    const QString protectedText = QString::fromLatin1(openssl({"base64", "-A"}, message)).trimmed();
    QString out;
    QVERIFY(ZEBCrypto::instance()->decrypt(protectedText, password, out));
    QCOMPARE(out, text);

    // The same peer with the format's usual 10,000 iterations is refused.
    const QByteArray usual = peerMessage(text.toUtf8(), password.toUtf8(), 10000);
    QString refused = kUntouched;
    QVERIFY(!ZEBCrypto::instance()->decrypt(QString::fromLatin1(usual.toBase64()), password, refused));
    QCOMPARE(refused, kUntouched);
}

EKLV_TEST_CORE_MAIN(TestRNCryptor)
#include "tst_rncryptor.moc"

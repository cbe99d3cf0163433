// A reply's body written to a file as it comes, against real local peers on 127.0.0.1: Qt never holds
// more than a chunk, memory stays flat while many MB stream through, and a body over the bound, announced
// over it or longer than it announced ends the transfer; a whole body arrives whole.
#include "EklvTest.h"

#include "EndlessServer.h"
#include "LocalRestServer.h"
#include "ZEBApiTimings.h"
#include "ZEBReplyBody.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>


namespace {
// Enough for many MB to stream through before the bound ends the body.
constexpr qint64 kBound = 64 * 1024 * 1024;
// What the process's peak memory may grow by meanwhile: Qt's small read buffer and the network stack,
// far below the bound.
constexpr qint64 kMemorySlack = 24 * 1024 * 1024;
// What the server may send before the client's close reaches it, mostly loopback socket buffers.
constexpr qint64 kSocketSlack = kBound + 64 * 1024 * 1024;

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One GET whose body goes to sink through the reader; notes the most Qt held at any readyRead.
struct Fetch
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = nullptr;
    ZEBReplyBody* body = nullptr;
    qint64 mostHeld = 0;
    bool finished = false;

    Fetch(const QString& url, qint64 bound, QIODevice* sink)
    {
        // As getToDevice() sends it, with a look at what Qt holds before the reader takes it.
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("Accept-Encoding", "identity");
        reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [this] { mostHeld = qMax(mostHeld, reply->bytesAvailable()); });
        body = ZEBReplyBody::attach(reply, bound, sink);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this] {
            body->drain();
            finished = true;
        });
    }
    ~Fetch() { delete reply; }
};
} // namespace

class TestReplyBody : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Answers that never end: the transfer ends at the bound (or at once, when the length says so),
    // the file holds no more than the bound, and memory stays flat while it streams.
    void hostileBodyEnds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("mostWritten");
        QTest::newRow("no length, endless") << "/chunked" << kBound;
        QTest::newRow("1 TiB announced") << "/announced" << qint64(0);
        QTest::newRow("longer than announced") << "/overlong" << qint64(EndlessServer::kChunkBytes);
    }

    void hostileBodyEnds()
    {
        QFETCH(QString, path);
        QFETCH(qint64, mostWritten);
        EndlessServer peer;
        QVERIFY(peer.valid());
        QFile file(m_dir.filePath(QStringLiteral("hostile")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Qt's HTTP thread learns of the reader's limit by a queued call made after the request is on
        // its way: what comes while this thread is paused in between (a busy machine pauses it) is all
        // passed on, whatever the limit. The body starts once the reader is attached.
        peer.holdBodies();
        peer.startMeasuring();
        Fetch fetch(peer.url(path), kBound, &file);
        peer.passBodies();
        QTRY_VERIFY_WITH_TIMEOUT(fetch.finished, 120000);
        const qint64 grown = peer.peakGrowth();
        file.close();
        QCOMPARE(fetch.reply->error(), QNetworkReply::OperationCanceledError);
        QVERIFY(fetch.body->exceeded());
        QVERIFY(!fetch.body->writeFailed());
        QVERIFY(!fetch.body->intact());
        QVERIFY2(file.size() <= mostWritten, qPrintable(QString::number(file.size())));
        QVERIFY2(fetch.mostHeld <= ZEBApiTimings::kReadChunkBytes, qPrintable(QString::number(fetch.mostHeld)));
        QVERIFY2(EklvTest::kAddressSanitizer || grown < kMemorySlack, qPrintable(QString::number(grown)));
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), 1, 60000);
        QVERIFY2(peer.sent() < kSocketSlack, qPrintable(QString::number(peer.sent())));
        qInfo("%s: %lld KiB written, Qt held at most %lld KiB, peak grew by %lld KiB, %lld KiB sent", qPrintable(path),
              file.size() / 1024, fetch.mostHeld / 1024, grown / 1024, peer.sent() / 1024);
    }

    // A body of exactly the bound arrives whole; one byte less of bound and its length refuses it.
    void bodyAtTheBound_data()
    {
        QTest::addColumn<int>("slack");
        QTest::addColumn<bool>("whole");
        QTest::newRow("exactly the bound") << 0 << true;
        QTest::newRow("one byte over") << -1 << false;
    }

    void bodyAtTheBound()
    {
        QFETCH(int, slack);
        QFETCH(bool, whole);
        LocalRestServer server(std::make_unique<httplib::Server>());
        QVERIFY(server.valid());
        // Several chunks of Qt's buffer, with every byte value.
        const QByteArray data = pattern(int(3 * ZEBApiTimings::kReadChunkBytes + 123));
        server.script("/body", ScriptedReply{200, data.toStdString(), "video/mp4", "", 0});
        QFile file(m_dir.filePath(QStringLiteral("body")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Fetch fetch(server.url("http", "/body"), data.size() + slack, &file);
        QTRY_VERIFY(fetch.finished);
        file.close();
        QCOMPARE(fetch.body->intact(), whole);
        QCOMPARE(fetch.reply->error() == QNetworkReply::NoError, whole);
        QCOMPARE(fetch.body->received(), whole ? qint64(data.size()) : qint64(0));
        QCOMPARE(fileBytes(file.fileName()), whole ? data : QByteArray());
    }

    // Files are asked for uncompressed, so that Qt never inflates a body before it is bounded.
    void filesAreAskedUncompressed()
    {
        LocalRestServer server(std::make_unique<httplib::Server>());
        QVERIFY(server.valid());
        const QByteArray data = pattern(1000);
        server.script("/file", ScriptedReply{200, data.toStdString(), "video/mp4", "", 0});
        QNetworkAccessManager manager;
        QBuffer sink;
        QVERIFY(sink.open(QIODevice::WriteOnly));
        ZEBReplyBody* body = ZEBReplyBody::getToDevice(&manager, QNetworkRequest(QUrl(server.url("http", "/file"))),
                                                       data.size(), &sink);
        QNetworkReply* reply = body->reply();
        bool finished = false;
        connect(reply, &QNetworkReply::finished, this, [&] {
            body->drain();
            finished = true;
        });
        QTRY_VERIFY(finished);
        QVERIFY(body->intact());
        QCOMPARE(sink.data(), data);
        QCOMPARE(server.seen("/file").size(), size_t(1));
        QCOMPARE(server.seen("/file").front().header("Accept-Encoding"), std::string("identity"));
        delete reply;
    }

    // A file sent compressed although it was asked for plain: nothing of it is written (it would be a
    // recording that plays as nothing), the transfer ends as refused, and memory stays flat.
    void compressedFileIsRefused()
    {
        EndlessServer peer;
        QVERIFY(peer.valid());
        EndlessServer::compressedBody();
        QFile file(m_dir.filePath(QStringLiteral("compressed")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QNetworkAccessManager manager;
        peer.startMeasuring();
        ZEBReplyBody* body = ZEBReplyBody::getToDevice(
            &manager, QNetworkRequest(QUrl(peer.url(QStringLiteral("/compressed")))), kBound, &file);
        QNetworkReply* reply = body->reply();
        bool finished = false;
        connect(reply, &QNetworkReply::finished, this, [&] {
            body->drain();
            finished = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(finished, 60000);
        const qint64 grown = peer.peakGrowth();
        file.close();
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QVERIFY(body->encoded());
        QVERIFY(!body->exceeded());
        QVERIFY(!body->intact());
        QCOMPARE(file.size(), qint64(0));
        QCOMPARE(peer.askedEncoding(), std::string("identity"));
        QVERIFY2(EklvTest::kAddressSanitizer || grown < kMemorySlack, qPrintable(QString::number(grown)));
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), 1, 60000);
        delete reply;
    }

    // A sink that refuses the bytes ends the transfer as a failed write, not as an overlong body.
    void refusedWriteEndsTheTransfer()
    {
        EndlessServer peer;
        QVERIFY(peer.valid());
        QBuffer readOnly;
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        Fetch fetch(peer.url(QStringLiteral("/chunked")), kBound, &readOnly);
        QTRY_VERIFY(fetch.finished);
        QCOMPARE(fetch.reply->error(), QNetworkReply::OperationCanceledError);
        QVERIFY(fetch.body->writeFailed());
        QVERIFY(!fetch.body->exceeded());
        QVERIFY(!fetch.body->intact());
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), 1, 60000);
    }

private:
    QTemporaryDir m_dir;
};

EKLV_TEST_CORE_MAIN(TestReplyBody)
#include "tst_replybody.moc"

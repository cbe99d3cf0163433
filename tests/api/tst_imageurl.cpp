#include "EklvTest.h"

#include "EndlessServer.h"
#include "HostilePictures.h"
#include "ZEBBoundedGet.h"
#include "ZEBFakePatience.h"
#include "ZEBImageUrl.h"

#include <httplib.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>


namespace {
// A small bound for the size tests, so that they need not stream the real one; and what the
// process's peak memory may grow by meanwhile (the bound, Qt's small read buffer, the network stack).
constexpr qint64 kSmallBound = 1024 * 1024;
constexpr qint64 kMemorySlack = 48 * 1024 * 1024;
// What the server may send before the client's close reaches it, mostly loopback socket buffers.
constexpr qint64 kSocketSlack = 256 * 1024 * 1024;

QByteArray picture(const std::string& name)
{
    // Binary on purpose: a NUL and high bytes must come through untouched.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(1, '\0') + QByteArray::fromStdString(name) + QByteArray(64, '\xee');
}

// One local HTTP or HTTPS server on 127.0.0.1, run on its own thread.
class LocalServer
{
public:
    explicit LocalServer(std::unique_ptr<httplib::Server> server)
        : m_server(std::move(server))
    {
        m_server->Get(R"(/img/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            ++m_hits;
            const QByteArray body = picture(req.matches[1]);
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content(body.constData(), size_t(body.size()), "image/png");
        });
        m_server->Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
            ++m_hits;
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        m_server->Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            ++m_hits;
            res.status = 302;
            res.set_header("Location", "/img/moved");
            res.set_content("moved to /img/moved", "text/plain");
        });
        m_server->Get("/empty", [this](const httplib::Request&, httplib::Response& res) {
            ++m_hits;
            res.status = 200;
        });
        m_server->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++m_hits;
            // Until the server goes: a fixed 5 s was outlasted by a starved client's own 400-ms bound.
            while (!m_release)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.set_content("late", "image/png");
        });
        ZEBFakePatience::apply(*m_server);
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this]() { m_server->listen_after_bind(); });
        while (!m_server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LocalServer()
    {
        m_release = true;
        m_server->stop();
        m_thread.join();
    }

    bool valid() const { return m_port > 0; }
    int hits() const { return m_hits; }
    QString url(const QString& scheme, const QString& path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path);
    }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<int> m_hits{0};
    std::atomic<bool> m_release{false};
    int m_port = -1;
};

int filesBelow(const QString& dir)
{
    int n = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// Waits for the one answer of a request and makes sure no second one follows.
QByteArray singleAnswer(QSignalSpy& spy)
{
    if (spy.isEmpty() && !spy.wait(EklvTest::kWaitMs))
        return QByteArray("<no answer>");
    QTest::qWait(100);
    if (spy.count() != 1)
        return QByteArray("<answers: ") + QByteArray::number(spy.count()) + '>';
    return spy.takeFirst().at(0).toByteArray();
}

// Many loaders at once, as a list of rows asks for its pictures; counts the answers and the pictures.
struct LoaderBatch
{
    std::vector<std::unique_ptr<ZEBImageUrl>> loaders;
    int answers = 0;
    int pictures = 0;

    void get(const QString& url)
    {
        loaders.push_back(std::make_unique<ZEBImageUrl>());
        QObject::connect(loaders.back().get(), &ZEBImageUrl::onReplyGetImage, [this](const QByteArray& data) {
            ++answers;
            pictures += data.isEmpty() ? 0 : 1;
        });
        loaders.back()->get(url, false, QString());
    }
};
} // namespace

class TestImageUrl : public QObject
{
    Q_OBJECT

    // The network stack's own start-up (threads, bearer plugins) is not what is measured.
    void warmUp()
    {
        ZEBImageUrl loader;
        QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
        loader.get(m_http->url("http", "/img/warm"), false, QString());
        QCOMPARE(singleAnswer(spy), picture("warm"));
    }

private slots:
    void initTestCase()
    {
        m_http = std::make_unique<LocalServer>(std::make_unique<httplib::Server>());
        QVERIFY(m_http->valid());
        qunsetenv("EKLV_CA_CERTIFICATES");
    }

    void cleanupTestCase()
    {
        m_https.reset();
        m_http.reset();
    }

    void emptyUrlSendsNothing()
    {
        ZEBImageUrl loader;
        QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
        const int before = m_http->hits();
        loader.get(QString(), true, QStringLiteral("emptycache"));
        QTest::qWait(100);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(m_http->hits(), before);
        QVERIFY(!QDir(QStringLiteral("emptycache")).exists() || filesBelow(QStringLiteral("emptycache")) == 0);
    }

    void downloadWithoutCache()
    {
        ZEBImageUrl loader;
        QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
        loader.get(m_http->url("http", "/img/plain"), false, QStringLiteral("nocache"));
        QCOMPARE(singleAnswer(spy), picture("plain"));
        QCOMPARE(filesBelow(QStringLiteral("nocache")), 0);
        QCOMPARE(filesBelow(QDir::currentPath()), 0);
        QCOMPARE(filesBelow(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)), 0);
    }

    void downloadWithCache()
    {
        const QString cacheDir = QStringLiteral("WDLCamera");
        {
            ZEBImageUrl loader;
            QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
            loader.get(m_http->url("http", "/img/cached"), true, cacheDir);
            QCOMPARE(singleAnswer(spy), picture("cached"));
        }
        // Relative to the working directory, and kept after the loader is gone.
        QVERIFY(filesBelow(QDir::currentPath() + QLatin1Char('/') + cacheDir) > 0);

        // A fresh answer in the cache is used without asking the server again.
        const int before = m_http->hits();
        ZEBImageUrl loader;
        QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
        loader.get(m_http->url("http", "/img/cached"), true, cacheDir);
        QCOMPARE(singleAnswer(spy), picture("cached"));
        QCOMPARE(m_http->hits(), before);
    }

    void uncachedRequestStaysOutOfAttachedCache()
    {
        const QString cacheDir = QStringLiteral("mixed");
        ZEBImageUrl loader;
        QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
        loader.get(m_http->url("http", "/img/first"), true, cacheDir);
        QCOMPARE(singleAnswer(spy), picture("first"));
        const int cachedFiles = filesBelow(cacheDir);
        QVERIFY(cachedFiles > 0);

        loader.get(m_http->url("http", "/img/second"), false, QString());
        QCOMPARE(singleAnswer(spy), picture("second"));
        QCOMPARE(filesBelow(cacheDir), cachedFiles);
    }

    void twoRequestsTwoAnswers()
    {
        ZEBImageUrl loader;
        QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
        loader.get(m_http->url("http", "/img/one"), false, QString());
        loader.get(m_http->url("http", "/img/two"), false, QString());
        QTRY_COMPARE(spy.count(), 2);
        QTest::qWait(100);
        QCOMPARE(spy.count(), 2);
        QSet<QByteArray> got{spy.at(0).at(0).toByteArray(), spy.at(1).at(0).toByteArray()};
        QCOMPARE(got, QSet<QByteArray>({picture("one"), picture("two")}));
    }

    void failureGivesEmptyData_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("reachesServer");
        // Short only where the transfer is meant to stall: elsewhere a loaded machine must not end
        // a transfer that is merely slow.
        QTest::addColumn<int>("transferTimeoutMs");
        QFile local(QDir::currentPath() + QStringLiteral("/local.png"));
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(picture("local"));
        local.close();

        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();

        QTest::newRow("http 404") << m_http->url("http", "/missing") << true << ZEBImageUrl::kDefaultTransferTimeoutMs;
        QTest::newRow("empty answer") << m_http->url("http", "/empty") << true << ZEBImageUrl::kDefaultTransferTimeoutMs;
        QTest::newRow("redirect answer") << m_http->url("http", "/moved") << true << ZEBImageUrl::kDefaultTransferTimeoutMs;
        QTest::newRow("stalled transfer") << m_http->url("http", "/slow") << true << 400;
        QTest::newRow("connection refused") << QStringLiteral("http://127.0.0.1:%1/img/x").arg(closedPort) << false << ZEBImageUrl::kDefaultTransferTimeoutMs;
        QTest::newRow("file url") << QUrl::fromLocalFile(local.fileName()).toString() << false << ZEBImageUrl::kDefaultTransferTimeoutMs;
        QTest::newRow("ftp url") << m_http->url("ftp", "/img/x") << false << ZEBImageUrl::kDefaultTransferTimeoutMs;
        QTest::newRow("data url") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=") << false << ZEBImageUrl::kDefaultTransferTimeoutMs;
        QTest::newRow("no scheme") << QStringLiteral("local.png") << false << ZEBImageUrl::kDefaultTransferTimeoutMs;
    }

    void failureGivesEmptyData()
    {
        QFETCH(QString, url);
        QFETCH(bool, reachesServer);
        QFETCH(int, transferTimeoutMs);
        ZEBImageUrl::setTransferTimeoutMs(transferTimeoutMs);
        ZEBImageUrl loader;
        QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
        const int before = m_http->hits();
        loader.get(url, true, QStringLiteral("failcache"));
        const QByteArray answer = singleAnswer(spy);
        ZEBImageUrl::setTransferTimeoutMs(ZEBImageUrl::kDefaultTransferTimeoutMs);
        QCOMPARE(answer, QByteArray());
        QCOMPARE(m_http->hits() > before, reachesServer);
    }

    // Answers that never end: the download fails once the body passes the bound, the connection is
    // closed with little more than the bound let in, and nothing of it reaches the cache. That holds
    // however late the loader's thread runs: a thread paused right after the download started (as a
    // busy machine pauses it) finds no more of the body in memory than the bound.
    void endlessPictureFails_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("useCache");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("endless chunked body") << "/chunked" << false << 0;
        QTest::newRow("endless chunked body, cached") << "/chunked" << true << 0;
        QTest::newRow("length announced over the bound") << "/announced" << true << 0;
        QTest::newRow("endless chunked body, thread paused after the start") << "/chunked" << false << 1000;
        QTest::newRow("chunks past an announced length, thread paused after the start") << "/overlong" << true << 1000;
    }

    void endlessPictureFails()
    {
        QFETCH(QString, path);
        QFETCH(bool, useCache);
        QFETCH(int, pauseMs);
        EndlessServer peer;
        QVERIFY(peer.valid());
        ZEBImageUrl::setMaxBytes(kSmallBound);
        // Only the bound can end these downloads: the stall time-out never fires while data flows,
        // and is set far away besides.
        ZEBImageUrl::setTransferTimeoutMs(10 * 60 * 1000);
        if (pauseMs > 0)
            ZEBImageUrl::setStartedHook([pauseMs]() { QThread::msleep(ulong(pauseMs)); });
        const QString cacheDir = QStringLiteral("endlesscache");
        ZEBImageUrl loader;
        QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
        peer.startMeasuring();
        loader.get(peer.url(path), useCache, cacheDir);
        ZEBImageUrl::setStartedHook(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 120000);
        const qint64 grown = peer.peakGrowth();
        ZEBImageUrl::setTransferTimeoutMs(ZEBImageUrl::kDefaultTransferTimeoutMs);
        ZEBImageUrl::setMaxBytes(ZEBImageUrl::kDefaultMaxBytes);
        QCOMPARE(spy.first().first().toByteArray(), QByteArray());
        QVERIFY2(grown < kMemorySlack, qPrintable(QString::number(grown)));
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), 1, 60000);
        QVERIFY2(peer.sent() < kSocketSlack, qPrintable(QString::number(peer.sent())));
        QCOMPARE(filesBelow(cacheDir), 0);
        QTest::qWait(100);
        QCOMPARE(spy.count(), 1);
        qInfo("%s: process peak grew by %lld KiB; %lld KiB sent before the client closed", qPrintable(path),
              grown / 1024, peer.sent() / 1024);
    }

    // Many endless pictures at once, as a list of rows asks for them: the connections to one host stay
    // within their limit, the bodies in flight within their shared budget, so memory stays flat; every
    // picture fails, and the budget is whole again afterwards.
    void picturesTogetherStayBounded_data()
    {
        QTest::addColumn<int>("hosts");
        QTest::addColumn<int>("perHost");
        QTest::newRow("50 pictures from one host") << 1 << 50;
        QTest::newRow("50 pictures from 5 hosts") << 5 << 10;
    }

    void picturesTogetherStayBounded()
    {
        QFETCH(int, hosts);
        QFETCH(int, perHost);
        // More server threads than pictures: the server takes every connection the client opens.
        std::vector<std::unique_ptr<EndlessServer>> peers;
        for (int i = 0; i < hosts; ++i) {
            peers.push_back(std::make_unique<EndlessServer>(perHost + 4));
            QVERIFY(peers.back()->valid());
        }
        // Per picture a bound that 50 at once would turn into 50 MB and more; together far less.
        constexpr qint64 kPictureBound = 1024 * 1024;
        constexpr qint64 kBudget = 2 * 1024 * 1024;
        ZEBImageUrl::setMaxBytes(kPictureBound);
        ZEBImageUrl::setBudgetBytes(kBudget);
        ZEBImageUrl::setTransferTimeoutMs(10 * 60 * 1000);
        warmUp();
        if (QTest::currentTestFailed())
            return;
        LoaderBatch batch;
        peers.front()->startMeasuring();
        for (const auto& peer : peers) {
            for (int i = 0; i < perHost; ++i)
                batch.get(peer->url("/picture"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(batch.answers, hosts * perHost, 300000);
        const qint64 grown = peers.front()->peakGrowth();
        ZEBImageUrl::setTransferTimeoutMs(ZEBImageUrl::kDefaultTransferTimeoutMs);
        ZEBImageUrl::setMaxBytes(ZEBImageUrl::kDefaultMaxBytes);
        ZEBImageUrl::setBudgetBytes(ZEBImageUrl::kDefaultBudgetBytes);
        QCOMPARE(batch.pictures, 0);
        QCOMPARE(ZEBImageUrl::bytesInFlight(), qint64(0));
        for (const auto& peer : peers) {
            QCOMPARE(peer->begun(), perHost);
            QTRY_COMPARE_WITH_TIMEOUT(peer->ended(), perHost, 60000);
        }
        if (!EklvTest::kAddressSanitizer)
            QVERIFY2(grown < kMemorySlack, qPrintable(QString::number(grown)));
        qInfo("process peak grew by %lld KiB", grown / 1024);
    }

    // Pictures whose answers stall after their first bytes, more than may run at once to one host:
    // the server sees no more connections than that until answers end, and then the rest in turn.
    void connectionsPerHostStayBounded()
    {
        constexpr int kPictures = 20;
        constexpr int kPerHostConnections = ZEBBoundedGet::kMaxConnectionsPerHost;
        EndlessServer peer(kPictures + 4);
        QVERIFY(peer.valid());
        ZEBImageUrl::setTransferTimeoutMs(10 * 60 * 1000);
        LoaderBatch batch;
        for (int i = 0; i < kPictures; ++i)
            batch.get(peer.url("/stalled"));
        QTRY_COMPARE(peer.begun(), kPerHostConnections);
        // No further connection comes while these stall.
        QTest::qWait(500);
        const int begunWhileStalled = peer.begun();
        peer.release();
        QTRY_COMPARE_WITH_TIMEOUT(batch.answers, kPictures, 120000);
        ZEBImageUrl::setTransferTimeoutMs(ZEBImageUrl::kDefaultTransferTimeoutMs);
        QCOMPARE(begunWhileStalled, kPerHostConnections);
        QCOMPARE(batch.pictures, kPictures);
        QCOMPARE(peer.begun(), kPictures);
        QVERIFY2(peer.peakRunning() <= kPerHostConnections, qPrintable(QString::number(peer.peakRunning())));
        QCOMPARE(ZEBImageUrl::bytesInFlight(), qint64(0));
    }

    // A loader that goes away ends its own transfers with it, while other loaders go on: the ended ones
    // no longer hold connections, turns to their host or budget.
    void loaderEndsItsTransfers()
    {
        // A peer that takes the requests and never answers; it notes each connection the client closes.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        int connections = 0;
        int closed = 0;
        connect(&silent, &QTcpServer::newConnection, this, [&]() {
            while (QTcpSocket* socket = silent.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::disconnected, this, [&closed]() { ++closed; });
            }
        });
        ZEBImageUrl::setTransferTimeoutMs(10 * 60 * 1000);
        ZEBImageUrl other; // lives on past the loader
        QSignalSpy otherSpy(&other, &ZEBImageUrl::onReplyGetImage);
        auto loader = std::make_unique<ZEBImageUrl>();
        QSignalSpy spy(loader.get(), &ZEBImageUrl::onReplyGetImage);
        const QString never = QStringLiteral("http://127.0.0.1:%1/img/never").arg(silent.serverPort());
        constexpr int kTurns = ZEBBoundedGet::kMaxConnectionsPerHost;
        for (int i = 0; i < kTurns; ++i)
            loader->get(never, false, QString());
        QTRY_COMPARE(connections, kTurns);
        // The host's turns are all taken: the other loader's picture waits for one.
        other.get(never, false, QString());
        QTest::qWait(200);
        QCOMPARE(connections, kTurns);
        loader.reset();
        QTRY_COMPARE(closed, kTurns);
        QTRY_COMPARE(connections, kTurns + 1);
        ZEBImageUrl::setTransferTimeoutMs(ZEBImageUrl::kDefaultTransferTimeoutMs);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(ZEBImageUrl::bytesInFlight(), qint64(0));
        other.get(m_http->url("http", "/img/after"), false, QString());
        QCOMPARE(singleAnswer(otherSpy), picture("after"));
    }

    // Pictures sent gzip-compressed, a few hundred KB that inflate to far more than any bound, whatever
    // the client asked: each is asked for plain, fails like a bad picture without being inflated, alone
    // and many at once, memory stays flat, and a plain picture still shows afterwards.
    void compressedPictureFails_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("alone") << 1;
        QTest::newRow("fifty at once") << 50;
    }

    void compressedPictureFails()
    {
        QFETCH(int, count);
        EndlessServer peer(count + 4);
        QVERIFY(peer.valid());
        QVERIFY(EndlessServer::compressedBody().size() < size_t(ZEBImageUrl::kDefaultMaxBytes));
        warmUp();
        if (QTest::currentTestFailed())
            return;
        LoaderBatch batch;
        peer.startMeasuring();
        for (int i = 0; i < count; ++i)
            batch.get(peer.url("/compressed"));
        QTRY_COMPARE_WITH_TIMEOUT(batch.answers, count, 120000);
        const qint64 grown = peer.peakGrowth();
        QCOMPARE(batch.pictures, 0);
        QCOMPARE(peer.askedEncoding(), std::string("identity"));
        QCOMPARE(ZEBImageUrl::bytesInFlight(), qint64(0));
        QTRY_COMPARE_WITH_TIMEOUT(peer.ended(), count, 60000);
        if (!EklvTest::kAddressSanitizer)
            QVERIFY2(grown < kMemorySlack, qPrintable(QString::number(grown)));
        QTest::qWait(100);
        QCOMPARE(batch.answers, count);

        ZEBImageUrl plain;
        QSignalSpy plainSpy(&plain, &ZEBImageUrl::onReplyGetImage);
        plain.get(m_http->url("http", "/img/plain"), false, QString());
        QCOMPARE(singleAnswer(plainSpy), picture("plain"));
        qInfo("%d compressed: process peak grew by %lld KiB", count, grown / 1024);
    }

    // The bound itself: a picture of exactly that size comes through, one byte less of bound and it fails.
    void pictureAtTheBound_data()
    {
        QTest::addColumn<int>("slack");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("exactly the bound") << 0 << true;
        QTest::newRow("one byte over") << -1 << false;
    }

    void pictureAtTheBound()
    {
        QFETCH(int, slack);
        QFETCH(bool, delivered);
        ZEBImageUrl::setMaxBytes(picture("bound").size() + slack);
        ZEBImageUrl loader;
        QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
        loader.get(m_http->url("http", "/img/bound"), false, QString());
        const QByteArray data = singleAnswer(spy);
        ZEBImageUrl::setMaxBytes(ZEBImageUrl::kDefaultMaxBytes);
        QCOMPARE(data, delivered ? picture("bound") : QByteArray());
    }

    // The picture's size is read from its header before anything is decoded: one announcing more
    // pixels than the bound gives a null image at once, whatever the bytes after the header.
    void decodeChecksSizeFirst_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<QSize>("expected");
        const qint64 bound = ZEBImageUrl::kDefaultMaxPixels;
        QTest::newRow("small picture") << HostilePictures::jpeg() << bound << QSize(40, 20);
        QTest::newRow("16000x16000 announced") << HostilePictures::jpegAnnouncing(16000, 16000) << bound << QSize();
        QTest::newRow("4096x4097 announced") << HostilePictures::jpegAnnouncing(4096, 4097) << bound << QSize();
        QTest::newRow("exactly a lowered bound") << HostilePictures::jpeg() << qint64(40 * 20) << QSize(40, 20);
        QTest::newRow("one pixel over a lowered bound") << HostilePictures::jpeg() << qint64(40 * 20 - 1) << QSize();
        QTest::newRow("no picture") << QByteArray("<html>not a picture</html>") << bound << QSize();
        QTest::newRow("nothing") << QByteArray() << bound << QSize();
    }

    void decodeChecksSizeFirst()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, maxPixels);
        QFETCH(QSize, expected);
        QVERIFY(!data.isEmpty() || QByteArray(QTest::currentDataTag()) == "nothing");
        ZEBImageUrl::setMaxPixels(maxPixels);
        QElapsedTimer clock;
        clock.start();
        const QImage image = ZEBImageUrl::decode(data);
        ZEBImageUrl::setMaxPixels(ZEBImageUrl::kDefaultMaxPixels);
        QCOMPARE(image.size(), expected.isValid() ? expected : QSize(0, 0));
        QCOMPARE(image.isNull(), !expected.isValid());
        if (expected.isValid())
            QCOMPARE(image.pixelColor(20, 10).red() > 200, true);
        qInfo("%s: %lld ms", QTest::currentDataTag(), clock.elapsed());
    }

    void httpsPeerIsVerified()
    {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            QSKIP("openssl is needed to make the test certificate");
        const QString cert = QDir::currentPath() + QStringLiteral("/localhost-cert.pem");
        const QString key = QDir::currentPath() + QStringLiteral("/localhost-key.pem");
        QProcess gen;
        gen.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        QVERIFY(gen.waitForFinished(60000));
        QCOMPARE(gen.exitCode(), 0);

        m_https = std::make_unique<LocalServer>(
            std::make_unique<httplib::SSLServer>(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData()));
        QVERIFY(m_https->valid());
        const QString url = m_https->url("https", "/img/secure");

        // Not trusted by the system: refused.
        {
            ZEBImageUrl loader;
            QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
            loader.get(url, false, QString());
            QCOMPARE(singleAnswer(spy), QByteArray());
        }
        // Trusted through the installation's CA bundle.
        qputenv("EKLV_CA_CERTIFICATES", QFile::encodeName(cert));
        ZEBImageUrl loader;
        QSignalSpy spy(&loader, &ZEBImageUrl::onReplyGetImage);
        loader.get(url, false, QString());
        const QByteArray data = singleAnswer(spy);
        qunsetenv("EKLV_CA_CERTIFICATES");
        QCOMPARE(data, picture("secure"));
    }

private:
    std::unique_ptr<LocalServer> m_http;
    std::unique_ptr<LocalServer> m_https;
};

EKLV_TEST_CORE_MAIN(TestImageUrl)
#include "tst_imageurl.moc"

// The opening of the WebSocket channel against peers that answer it badly: a status line or header
// lines that never end, or nothing at all, over ws and wss. Every opening ends, the first too (by its
// time limit, or by the bound on the reply), the next follows on the reconnect period, memory stays
// flat, the event loop keeps turning, and once the peer behaves the channel connects and delivers.
// And a peer that opens well and then floods the channel with small pushes: the loop keeps turning and
// the channel keeps delivering.
#include "EklvTest.h"
#include "HostileSocketPeer.h"
#include "PeakMemory.h"
#include "SocketServiceFixture.h"
#include "ZEBConfigV2.h"
#include "ZEBFakeCertificates.h"
#include "ZEBSettingsStore.h"
#include "ZEBSocketV2.h"
#include "ZEBTlsTrust.h"
#include "ZEBWebSocketTransport.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>

#include <sys/ioctl.h>
#include <time.h>

using namespace SocketService;

namespace {
constexpr int kWait = EklvTest::kWaitMs;
// Openings the peer spoils before it relays to the service.
constexpr int kHostileOpenings = 2;
// A time limit short enough for the test, long enough for a loaded machine to connect through the relay.
constexpr int kShortAttemptMs = 2000;
// So far off that only the bound on the reply can end an opening.
constexpr int kUnreachableAttemptMs = 10 * 60 * 1000;
constexpr qint64 kMemorySlack = 32 * 1024 * 1024;
// Of the client's (this) thread's own CPU time between two ticks of a 50-ms timer: a handler that keeps
// the loop shows here; a busy machine, which only delays the ticks, does not.
constexpr qint64 kMaxBusyNs = 500LL * 1000 * 1000;
// Pushes of a flood taken before it is judged: many times what one read of an unbounded buffer holds.
constexpr qint64 kFloodMessages = 150000;
const QStringList kConfig{"version: 1.0.0", "LOG_WRITE: 1"};
// Under AddressSanitizer one turn of the same bounded work takes several times longer and varies with its
// allocator (a read's worth of pushes: 20-50 ms plain, up to about 600 ms there); an unbounded read
// takes seconds even in a plain build.
constexpr qint64 kMaxFloodBusyNs = EklvTest::kAddressSanitizer ? 4 * kMaxBusyNs : kMaxBusyNs;
// What the kernel may hold for the client during a flood.
constexpr int kFloodWindowBytes = 4 * 1024 * 1024;
// Pushes handed on in one turn of the loop, in bytes: with the channel's bound one read's worth (16 KiB),
// however much waits; without it all that the kernel holds.
constexpr qint64 kMostTurnBytes = 64 * 1024;
// What waits in the kernel for the client when the flood is judged.
constexpr qint64 kBacklogBytes = 2 * kMostTurnBytes;

// Bytes that wait in the kernel for the socket's reader.
qint64 kernelHeld(const QAbstractSocket& socket)
{
    int held = 0;
    return ::ioctl(int(socket.socketDescriptor()), FIONREAD, &held) == 0 ? held : -1;
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A 50-ms timer on the client's thread: the most CPU time the thread spent between two of its ticks,
// and the longest wall-clock gap (reported only).
class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { tick(); });
    }
    void start()
    {
        m_lastCpu = threadCpuNs();
        m_clock.start();
        m_timer.start();
    }
    void stop()
    {
        tick();
        m_timer.stop();
    }
    qint64 maxBusyNs() const { return m_maxBusyNs; }
    qint64 maxGapMs() const { return m_maxGapMs; }
    int ticks() const { return m_ticks; }

private:
    void tick()
    {
        const qint64 cpu = threadCpuNs();
        m_maxBusyNs = qMax(m_maxBusyNs, cpu - m_lastCpu);
        m_maxGapMs = qMax(m_maxGapMs, m_clock.restart());
        m_lastCpu = cpu;
        ++m_ticks;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastCpu = 0;
    qint64 m_maxBusyNs = 0;
    qint64 m_maxGapMs = 0;
    int m_ticks = 0;
};

// The most pushes delivered in one turn of the event loop (between two wakings of its dispatcher): what
// one turn's reads handed on. It does not grow with a slower or busier machine.
class TurnCount
{
public:
    void start()
    {
        // Pushes delivered before (the channel delivers from the moment it connects) are no turn of this count.
        m_count = 0;
        m_most = 0;
        m_awake = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                   [this]() { endTurn(); });
    }
    void stop()
    {
        QObject::disconnect(m_awake);
        endTurn();
    }
    void delivered() { ++m_count; }
    qint64 most() const { return m_most; }

private:
    void endTurn()
    {
        m_most = qMax(m_most, m_count);
        m_count = 0;
    }

    QMetaObject::Connection m_awake;
    qint64 m_count = 0;
    qint64 m_most = 0;
};

QJsonObject pushMessage(const QString& id)
{
    return QJsonObject{{"type", "notification_message"},
                       {"result", true},
                       {"data", QJsonArray{QJsonObject{{"id", id}, {"type", 1010}}}}};
}
} // namespace

class TestSocketHandshake : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        writeConfig(kConfig);
        ZEBSettingsStore::instance()->setString(QStringLiteral("PHONE"), kPhone);
        // The system's certificates are read once, on first use: not inside a measured opening.
        ZEBTlsTrust::configuration();
    }

    void cleanup()
    {
        channel()->slDisconnect();
        QTRY_VERIFY_WITH_TIMEOUT(channel()->webSocket()->state() == QAbstractSocket::UnconnectedState, kWait);
        m_peer.reset();
        m_fixture.reset();
        ZEBApiTimings::resetToDefaults();
        QLoggingCategory::setFilterRules(QString());
        writeConfig(kConfig);
        QVERIFY(QMetaObject::invokeMethod(ZEBConfigV2::instance(), "readConfig", Qt::DirectConnection));
    }

    void hostileOpeningEnds_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("attemptMs");
        QTest::addColumn<QString>("endedBy");
        const QString timedOut = QStringLiteral("timed out");
        const QString tooLarge = QStringLiteral("reply too large");
        for (const bool tls : {false, true}) {
            const QByteArray on = tls ? ", wss" : ", ws";
            QTest::newRow("endless status line" + on)
                << int(HostileSocketPeer::EndlessStatusLine) << tls << kShortAttemptMs << timedOut;
            QTest::newRow("endless header lines after 101" + on)
                << int(HostileSocketPeer::EndlessHeaderLines) << tls << kUnreachableAttemptMs << tooLarge;
            QTest::newRow("one endless header line" + on)
                << int(HostileSocketPeer::EndlessHeaderLine) << tls << kShortAttemptMs << timedOut;
            QTest::newRow("silent peer" + on) << int(HostileSocketPeer::Silent) << tls << kShortAttemptMs << timedOut;
        }
    }

    void hostileOpeningEnds()
    {
        QFETCH(int, answer);
        QFETCH(bool, tls);
        QFETCH(int, attemptMs);
        QFETCH(QString, endedBy);
        QVERIFY(start(HostileSocketPeer::Answer(answer), tls, kHostileOpenings));
        ZEBApiTimings::setSocketAttemptMs(attemptMs);
        QSignalSpy push(channel(), &ZEBSocketV2::snPushNotification);
        // On the client's own side, where the order is exact: each time the channel goes to connecting,
        // no socket of an earlier opening still holds a connection.
        int openings = 0;
        int heldAtOpening = 0;
        QObject watch;
        connect(channel()->webSocket(), &QWebSocket::stateChanged, &watch, [&](QAbstractSocket::SocketState state) {
            if (state != QAbstractSocket::ConnectingState)
                return;
            ++openings;
            const auto sockets = channel()->webSocket()->findChildren<QAbstractSocket*>(QString(), Qt::FindDirectChildrenOnly);
            heldAtOpening = qMax(heldAtOpening, int(std::count_if(sockets.begin(), sockets.end(), [](QAbstractSocket* s) {
                                     return s->socketDescriptor() != -1;
                                 })));
        });
        PeakMemory memory;
        LoopWatch loop;
        memory.start();
        channel()->slGetSocketInfo();
        QTRY_VERIFY(m_peer->accepted() >= 1);
        loop.start();

        // Each spoiled opening ends and the next follows; the wait stops early if memory runs away.
        const auto runaway = [&memory]() { return !EklvTest::kAddressSanitizer && memory.growth() > kMemorySlack; };
        const bool ended = QTest::qWaitFor([&]() { return m_peer->ended() >= kHostileOpenings || runaway(); }, kWait);
        const qint64 grown = memory.growth();
        loop.stop();
        if (!EklvTest::kAddressSanitizer)
            QVERIFY2(grown < kMemorySlack, qPrintable(QString::number(grown)));
        QVERIFY(ended);
        QCOMPARE(m_peer->ended(), kHostileOpenings);
        QCOMPARE(m_peer->mostAtOnce(), 1);
        QVERIFY(loop.ticks() > 0);
        QVERIFY2(loop.maxBusyNs() < kMaxBusyNs, qPrintable(QString::number(loop.maxBusyNs())));
        QVERIFY(ZEBConfigV2::instance()->waitForLogWrites(kWait));
        QVERIFY(logLines().filter(QStringLiteral("[WSK] -- not connected[%1]").arg(endedBy)).size() >= kHostileOpenings);

        // The peer behaves from now on: the channel comes back by itself, reads messages a turn's bound
        // at a time and delivers them.
        QTRY_VERIFY(channel()->isConnected());
        QVERIFY(m_peer->accepted() > kHostileOpenings);
        QVERIFY(openings > kHostileOpenings);
        QCOMPARE(heldAtOpening, 0);
        QVERIFY(channel()->isPinging());
        QVERIFY(!channel()->isReconnecting());
        QCOMPARE(channel()->webSocket()->readBufferSize(), ZEBApiTimings::kSocketReadBytes);
        m_fixture->service->socketPush(pushMessage(QStringLiteral("after-hostile")));
        QTRY_COMPARE(push.size(), 1);
        QCOMPARE(push.first().at(0).value<ZEBResPayLoad>().id, QStringLiteral("after-hostile"));
        qInfo("peak grew by %lld KiB; peer sent %lld KiB; loop: %d ticks, at most %lld ms CPU and %lld ms "
              "apart",
              grown / 1024, m_peer->sent() / 1024, loop.ticks(), loop.maxBusyNs() / 1000000, loop.maxGapMs());
    }

    void floodLeavesTheLoopTurning_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("flood of small pushes, ws") << false;
        QTest::newRow("flood of small pushes, wss") << true;
    }

    // Connected, the peer pours small pushes as fast as the channel takes them. The loop keeps turning,
    // every push is delivered, in order; a message of the full bound still arrives whole amid the flood
    // and a larger one is still refused: the channel closes and reopens.
    void floodLeavesTheLoopTurning()
    {
        QFETCH(bool, tls);
        // A debug line for each push would use up the test's message allowance and hide the report; a log
        // line for each would queue for the log file (a writer of its own) faster than it is written.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        writeConfig({"version: 1.0.0", "LOG_WRITE: 0"});
        QVERIFY(QMetaObject::invokeMethod(ZEBConfigV2::instance(), "readConfig", Qt::DirectConnection));
        QVERIFY(start(HostileSocketPeer::Flood, tls, 1));
        QObject receiver;
        qint64 delivered = 0;
        bool inOrder = true;
        QStringList others;
        int wholeTitle = -1;
        TurnCount turns;
        connect(channel(), &ZEBSocketV2::snPushNotification, &receiver, [&](const ZEBResPayLoad& payload) {
            if (payload.id.startsWith(QLatin1String("flood-"))) {
                inOrder = inOrder && payload.id == QStringLiteral("flood-%1").arg(delivered);
                ++delivered;
                turns.delivered();
                return;
            }
            others << payload.id;
            if (payload.id == QLatin1String("whole"))
                wholeTitle = payload.notification.title.size();
        });
        LoopWatch loop;
        channel()->slGetSocketInfo();
        QTRY_VERIFY(channel()->isConnected());
        // Megabytes may wait in the kernel for the client, as on a fast link (the kernel widens the
        // window so by itself over a longer flood).
        QAbstractSocket* transport = webSocketTransport(*channel()->webSocket());
        QVERIFY(transport);
        transport->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kFloodWindowBytes);
        // The client's thread held, as on a busy machine, while the peer runs ahead: the turns are judged
        // with a backlog waiting, whichever of the two is faster here.
        QElapsedTimer held;
        held.start();
        while (kernelHeld(*transport) < kBacklogBytes && held.elapsed() < kWait)
            QThread::msleep(5);
        QVERIFY2(kernelHeld(*transport) >= kBacklogBytes, qPrintable(QString::number(kernelHeld(*transport))));
        PeakMemory memory;
        memory.start();
        loop.start();
        turns.start();
        QTRY_VERIFY(delivered >= kFloodMessages || !inOrder);
        turns.stop();
        loop.stop();
        const qint64 grown = memory.growth();
        QVERIFY(inOrder);
        QVERIFY(loop.ticks() > 0);
        // A turn takes one bounded read, the rest of a frame it cut waiting for the next; an unbounded
        // read takes the whole backlog.
        const qint64 pushBytes = HostileSocketPeer::push(QStringLiteral("flood-0")).size() + 2;
        QVERIFY2(turns.most() <= kMostTurnBytes / pushBytes,
                 qPrintable(QStringLiteral("%1 pushes in one turn").arg(turns.most())));
        QVERIFY2(loop.maxBusyNs() < kMaxFloodBusyNs, qPrintable(QString::number(loop.maxBusyNs())));
        if (!EklvTest::kAddressSanitizer)
            QVERIFY2(grown < kMemorySlack, qPrintable(QString::number(grown)));
        QCOMPARE(m_peer->ended(), 0);

        // A message of exactly the bound, amid the flood.
        const QByteArray bare = HostileSocketPeer::push(QStringLiteral("whole"), QJsonObject{{"title", ""}});
        const int filler = int(ZEBApiTimings::kMaxSocketMessageBytes) - bare.size();
        const QJsonObject title{{"title", QString(filler, QLatin1Char('w'))}};
        const QByteArray whole = HostileSocketPeer::push(QStringLiteral("whole"), title);
        QCOMPARE(qint64(whole.size()), ZEBApiTimings::kMaxSocketMessageBytes);
        LoopWatch wholeLoop;
        wholeLoop.start();
        m_peer->send(whole);
        const qint64 before = delivered;
        QTRY_VERIFY(!others.isEmpty());
        QCOMPARE(others, QStringList{QStringLiteral("whole")});
        QCOMPARE(wholeTitle, filler);
        QTRY_VERIFY(delivered > before + 1000);
        wholeLoop.stop();
        QVERIFY(inOrder);
        QCOMPARE(m_peer->ended(), 0);

        // One byte more: refused, the connection closed; the channel opens again (through the relay to
        // the service) and delivers.
        m_peer->send(HostileSocketPeer::push(QStringLiteral("too-large"), QJsonObject{{"title", QString(filler + 1, QLatin1Char('w'))}}));
        QTRY_COMPARE(m_peer->ended(), 1);
        QTRY_VERIFY(channel()->isConnected() && m_peer->accepted() == 2);
        m_fixture->service->socketPush(pushMessage(QStringLiteral("after-flood")));
        QTRY_COMPARE(others.size(), 2);
        QCOMPARE(others.last(), QStringLiteral("after-flood"));
        qInfo("%lld pushes delivered of %lld sent; flood: at most %lld in a turn, %d ticks, at most %lld ms CPU "
              "and %lld ms apart, peak grew by %lld KiB; with the whole message: at most %lld ms CPU",
              delivered, m_peer->floodMessages(), turns.most(), loop.ticks(), loop.maxBusyNs() / 1000000, loop.maxGapMs(),
              grown / 1024, wholeLoop.maxBusyNs() / 1000000);
    }

    // Signed out while an opening hangs: it is ended, and nothing of that session opens again, neither
    // its time limit nor the reconnect period; the next session connects.
    void signOutDuringOpening()
    {
        constexpr int attemptMs = 500;
        QVERIFY(start(HostileSocketPeer::Silent, false, 1));
        ZEBApiTimings::setSocketAttemptMs(attemptMs);
        QSignalSpy push(channel(), &ZEBSocketV2::snPushNotification);
        channel()->slGetSocketInfo();
        QTRY_VERIFY(m_peer->accepted() == 1);
        channel()->slDisconnect();
        QTRY_VERIFY(m_peer->ended() == 1);
        QTest::qWait(3 * attemptMs);
        QCOMPARE(m_peer->accepted(), 1);
        QVERIFY(!channel()->isReconnecting());
        QVERIFY(!channel()->isPinging());
        QCOMPARE(channel()->webSocket()->state(), QAbstractSocket::UnconnectedState);

        ZEBApiTimings::setSocketAttemptMs(kShortAttemptMs);
        channel()->slGetSocketInfo();
        QTRY_VERIFY(channel()->isConnected());
        m_fixture->service->socketPush(pushMessage(QStringLiteral("next-session")));
        QTRY_COMPARE(push.size(), 1);
    }

private:
    // The local service hands out the hostile peer's address; the peer relays to the service's own
    // socket after its hostile openings. Over TLS the client trusts both the service's CA and the
    // peer's.
    bool start(HostileSocketPeer::Answer answer, bool tls, int hostileOpenings)
    {
        ZEBFakeCertificates identity;
        QString error;
        if (tls && !(identity.createCa(&error) && identity.createServerCertificate({QStringLiteral("127.0.0.1")}, &error))) {
            qWarning() << "peer identity:" << error;
            return false;
        }
        m_peer = tls ? std::make_unique<HostileSocketPeer>(answer, hostileOpenings, identity.serverCertificatePem(),
                                                            identity.serverKeyPem())
                     : std::make_unique<HostileSocketPeer>(answer, hostileOpenings);
        if (!m_peer->valid())
            return false;
        QJsonObject json = scenario();
        QJsonObject socket = json.value("socket").toObject();
        socket.insert("url", m_peer->url());
        json.insert("socket", socket);
        m_fixture = std::make_unique<Fixture>();
        if (!m_fixture->start(tls, json))
            return false;
        m_peer->setRelayPort(quint16(QUrl(tls ? m_fixture->service->wssUrl() : m_fixture->service->wsUrl()).port()));
        if (tls) {
            QFile bundle(QStringLiteral("socket-trust.pem"));
            if (!bundle.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            bundle.write(m_fixture->service->caCertificatePem() + "\n" + identity.caCertificatePem());
            bundle.close();
            qputenv("EKLV_CA_CERTIFICATES", QFile::encodeName(QFileInfo(bundle).absoluteFilePath()));
        }
        return true;
    }
    ZEBSocketV2* channel() { return ZEBSocketV2::instance(); }

    std::unique_ptr<HostileSocketPeer> m_peer;
    std::unique_ptr<Fixture> m_fixture;
};

EKLV_TEST_CORE_MAIN(TestSocketHandshake)
#include "tst_sockethandshake.moc"

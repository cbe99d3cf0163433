/*
 * Exercises the ZEBConfigV2 singleton with real files and local sockets: how the protected
 * configuration is parsed or replaced, how log lines are written, and how the connectivity check
 * decides between online and offline. initTestCase plants leftovers before the first instance()
 * call and records what creation did; init() then puts default timings and a default configuration
 * in place before each test. The singleton, the environment variables and the ZEBCoreTimings
 * values are shared by the whole run, so what a test changes reaches the next one unless init() or
 * the test itself resets it. Files are found relative to the working directory.
 */
#include "EklvTest.h"
#include "EndlessServer.h"

#include "ZEBConfigV2.h"
#include "ZEBCoreTimings.h"
#include "ZEBCrypto.h"
#include "ZEBHelper.h"
#include "ZEBInstallSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <climits>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

// Qt's object hooks (as debugging tools use them): called from every QObject constructor and destructor.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace {
// The exact spelling matters: firstStart compares it with configPath() as text.
const QString kConfigPath = QStringLiteral(".//System//Config//config.cfg");
const QString kLogPath = QStringLiteral(".//System//Log//log.log");
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Mask for the owner-only checks: a file's permissions ANDed with it must leave nothing.
const QFileDevice::Permissions kOthersBits = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// In file order, since the tests compare the whole list. Times are in seconds here while the
// getters return milliseconds: SEARCH_TIME 60 is read as 60000.
const QStringList kDefaultLines = {"version: 1.0.0",   "USE_LOCAL: 0",   "SEARCH_TIME: 60",
                                   "RESEARCH_TIME: 180", "DSS_STEP: 400", "LOG_WRITE: 0",
                                   "MOTION_DELAY: 25000", "USE_RESCAN: 1", "RESCAN_INTERVAL: 300",
                                   "DELAY_RETRY: 0"};

QString passphrase()
{
    return ZEBInstallSettings::passphrase();
}

// A missing file and an empty one both give an empty array; tests that need the difference check
// for it separately.
QByteArray readRaw(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's lines decrypted; a line that does not decrypt becomes "<undecryptable>".
QStringList decryptedLines(const QString& path)
{
    QStringList out;
    const QList<QByteArray> raw = readRaw(path).split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        if (i == raw.size() - 1 && raw.at(i).isEmpty())
            break; // after the last line feed
        QString plain = QStringLiteral("<undecryptable>");
        ZEBCrypto::instance()->decrypt(QString::fromLatin1(raw.at(i)), passphrase(), plain);
        out << plain;
    }
    return out;
}

// Lines starting with "RAW:" are written as they are, the others protected with the passphrase.
void writeConfig(const QStringList& lines)
{
    QFile::remove(kConfigPath);
    QFile file(kConfigPath);
    // On failure QVERIFY leaves only this helper. The calling test carries on, already marked as
    // failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const QString& line : lines) {
        // Cuts off "RAW:", so "RAW:SEARCH_TIME: 5" is written as "SEARCH_TIME: 5" and a bare
        // "RAW:" becomes an empty line. For other lines the cut text is replaced by the encrypted
        // one.
        QString text = line.mid(4);
        if (!line.startsWith(QLatin1String("RAW:")))
            QVERIFY(ZEBCrypto::instance()->encrypt(line, passphrase(), text));
        file.write(text.toLatin1() + "\n");
    }
}

void readConfig()
{
    // Called by name through the meta-object system. The direct connection runs it in this thread
    // before returning, so the getters can be checked right afterwards.
    QVERIFY(QMetaObject::invokeMethod(ZEBConfigV2::instance(), "readConfig", Qt::DirectConnection));
}

// One connectivity check on the calling thread. The connection has to be direct because a queued
// call cannot hand back a return value; a call that cannot be made also yields false.
bool probeNow()
{
    bool result = false;
    QMetaObject::invokeMethod(ZEBConfigV2::instance(), "isInternetConnected", Qt::DirectConnection,
                              Q_RETURN_ARG(bool, result));
    return result;
}

// A local page for the connectivity probe: answers every request with a fixed reply, or never answers.
class ProbePeer : public QObject
{
public:
    // The default reply has a body because an explicitly set probe page counts as online only with
    // one. An empty reply makes a peer that accepts and stays silent.
    explicit ProbePeer(QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok")
        : m_reply(std::move(reply))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_accepted;
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Bytes of all connections collect in one buffer, so checks with startsWith()
                    // look at the first request.
                    m_request += socket->readAll();
                    // Answers once the blank line that ends the request headers has arrived, which
                    // may take several reads.
                    if (!m_reply.isEmpty() && m_request.contains("\r\n\r\n")) {
                        socket->write(m_reply);
                        socket->disconnectFromHost();
                    }
                });
            }
        });
        // Port 0 lets the system pick a free port, which url() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/probe").arg(m_server.serverPort()); }
    int accepted() const { return m_accepted; }
    QByteArray request() const { return m_request; }
    void close() { m_server.close(); }

private:
    QTcpServer m_server;
    QByteArray m_reply;
    QByteArray m_request;
    int m_accepted = 0;
};

// The QObjects made off the main thread while a tracker lives and not destroyed yet.
class OffMainObjects
{
public:
    OffMainObjects()
    {
        // Set before the hooks go in, because added() and removed() use the pointer without a
        // check. As it is static, just one tracker may live at a time.
        s_self = this;
        // The earlier hooks are put back by the destructor but are not called while the tracker
        // lives.
        m_previousAdd = qtHookData[kAddHook];
        m_previousRemove = qtHookData[kRemoveHook];
        qtHookData[kAddHook] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemoveHook] = reinterpret_cast<quintptr>(&removed);
    }
    ~OffMainObjects()
    {
        // The hooks go before the pointer is cleared, so a QObject made later does not reach a
        // null tracker.
        qtHookData[kAddHook] = m_previousAdd;
        qtHookData[kRemoveHook] = m_previousRemove;
        s_self = nullptr;
    }
    size_t alive()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_objects.size();
    }

private:
    static constexpr int kAddHook = 3; // QHooks::AddQObject
    static constexpr int kRemoveHook = 4; // QHooks::RemoveQObject
    static void added(QObject* object)
    {
        // Runs inside the QObject constructor, so the object is not complete yet and just its
        // address may be used. Objects of the main thread are left out, as the test's own would
        // blur the count.
        if (std::this_thread::get_id() == s_mainThread)
            return;
        std::lock_guard<std::mutex> lock(s_self->m_lock);
        s_self->m_objects.insert(object);
    }
    // No thread check here: an object made on a worker may be destroyed on the main thread.
    // Erasing an address that was not recorded does nothing.
    static void removed(QObject* object)
    {
        std::lock_guard<std::mutex> lock(s_self->m_lock);
        s_self->m_objects.erase(object);
    }

    static inline OffMainObjects* s_self = nullptr;
    // Initialised before main() runs, hence on the main thread.
    static inline const std::thread::id s_mainThread = std::this_thread::get_id();
    std::mutex m_lock;
    std::unordered_set<QObject*> m_objects;
    quintptr m_previousAdd = 0;
    quintptr m_previousRemove = 0;
};

// A port on 127.0.0.1 where nothing listens.
QString deadUrl()
{
    // Binds a free port, notes it and closes it again, so a connection is refused at once instead
    // of running into a time-out.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1/probe").arg(port);
}
} // namespace

class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStart();
    void readRules_data();
    void readRules();
    void missingFileRewritten();
    void unwritableFileKeepsDefaults();
    void helperLines();
    void logLines();
    void logOffWritesNothing();
    void logKeepsSecretsOutOfTheClear();
    void logFromManyThreads();
    void logThreadsFreedForCallersWithoutEventLoop();
    void personalAndSerialListFlags();
    void probeReply_data();
    void probeReply();
    void probeTimesOut();
    void endlessPageAnswersAtOnce_data();
    void endlessPageAnswersAtOnce();
    void defaultProbeIsTheService_data();
    void defaultProbeIsTheService();
    void defaultProbeFollowsTheService();
    void periodicCheck();
    void noPileUpOnDeadNetwork();
    void cleanupTestCase();

private:
    // Both members start with values that firstStart rejects, so it cannot pass unless
    // initTestCase really recorded something.
    bool m_onlineAtCreation = true;
    quint64 m_logThreadsAtCreation = 1;
};

void TestConfig::initTestCase()
{
    // Set before the singleton exists, so that its first check already goes to the dead address;
    // firstStart expects it to be offline.
    qputenv("EKLV_PROBE_URL", deadUrl().toLatin1());
    // Leftovers of an earlier run: the legacy XML file and the last log.
    QVERIFY(QDir().mkpath(".//System//Config"));
    QVERIFY(QDir().mkpath(".//System//Log"));
    QFile xml(".//System//Config//config.xml");
    // The leftovers have to be in place before instance() is called, as firstStart expects
    // creation to have removed them.
    QVERIFY(xml.open(QIODevice::WriteOnly));
    xml.write("<config/>");
    xml.close();
    QFile log(kLogPath);
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("old\n");
    log.close();

    QVERIFY(ZEBConfigV2::instance());
    // Recorded now because init() reads the configuration again before the first test, which would
    // hide what creation itself did.
    m_onlineAtCreation = ZEBConfigV2::instance()->isOnline();
    ZEBConfigV2::instance()->slLogWrite(QStringLiteral("at start"));
    m_logThreadsAtCreation = ZEBConfigV2::instance()->logWritesStarted();
}

// Runs before each test and each data row. With the file gone, readConfig() writes the defaults,
// so a test begins with kDefaultLines on disk and logging off. Environment variables are not reset
// here.
void TestConfig::init()
{
    ZEBCoreTimings::resetToDefaults();
    QFile::remove(kConfigPath);
    readConfig();
}

void TestConfig::firstStart()
{
    QVERIFY(!m_onlineAtCreation);
    QVERIFY(QFileInfo(".//System//Config").isDir());
    QVERIFY(QFileInfo(".//System//Log").isDir());
    QVERIFY(!QFile::exists(".//System//Config//config.xml"));
    // The old log went at start, and logging is off by default: nothing new.
    QCOMPARE(m_logThreadsAtCreation, quint64(0));
    QVERIFY(!QFile::exists(kLogPath));

    QCOMPARE(ZEBConfigV2::instance()->configPath(), kConfigPath);
    QCOMPARE(decryptedLines(kConfigPath), kDefaultLines);
    QCOMPARE(QFile(kConfigPath).permissions() & kOthersBits, QFileDevice::Permissions());

    ZEBConfigV2* config = ZEBConfigV2::instance();
    QCOMPARE(config->useLocal(), 0);
    QCOMPARE(config->searchTimeMs(), 60000);
    QCOMPARE(config->researchTimeMs(), 180000);
    QCOMPARE(config->dssStep(), 400);
    QCOMPARE(config->motionDelay(), 25000);
    QCOMPARE(config->useRescan(), 1);
    QCOMPARE(config->rescanIntervalMs(), 300000);
    QCOMPARE(config->delayRetryMs(), 0);
    QCOMPARE(ZEBConfigV2::instance(), QPointer<ZEBConfigV2>(config));
}

void TestConfig::readRules_data()
{
    QTest::addColumn<QStringList>("lines");
    // True where the file is rejected as a whole: it is replaced by the default lines, and valid
    // entries in it are lost too.
    QTest::addColumn<bool>("rewritten");
    // USE_LOCAL, SEARCH ms, RESEARCH ms, DSS_STEP, MOTION_DELAY, USE_RESCAN, RESCAN ms, DELAY_RETRY ms, LOG_WRITE
    QTest::addColumn<QList<int>>("values");
    const QList<int> defaults = {0, 60000, 180000, 400, 25000, 1, 300000, 0, 0};

    QTest::newRow("defaults as written") << kDefaultLines << false << defaults;
    // Times are multiplied by 1000, so RESCAN_INTERVAL 30 becomes 30000, while DSS_STEP and
    // MOTION_DELAY are taken unscaled.
    QTest::newRow("all values set") << QStringList{"version: 1.0.0", "USE_LOCAL: 1", "SEARCH_TIME: 5",
                                                   "RESEARCH_TIME: 7", "DSS_STEP: 100", "LOG_WRITE: 1",
                                                   "MOTION_DELAY: 100", "USE_RESCAN: 0", "RESCAN_INTERVAL: 30",
                                                   "DELAY_RETRY: 4"}
                                    << false << QList<int>{1, 5000, 7000, 100, 100, 0, 30000, 4000, 1};
    // Another version discards the file, so the 5 s search time does not survive and 60000 ms
    // comes back.
    QTest::newRow("version 1.0.1") << QStringList{"version: 1.0.1", "SEARCH_TIME: 5"} << true << defaults;
    QTest::newRow("version with blanks") << QStringList{"version:   1.0.0  ", "SEARCH_TIME: 5"} << false
                                         << QList<int>{0, 5000, 0, 0, 25000, 0, 0, 0, 0};
    // The version line is optional. Keys absent from an accepted file read as 0, not as the
    // written default: RESEARCH_TIME gives 0 instead of 180000. Motion delay is the exception and
    // falls back to 25000.
    QTest::newRow("no version line") << QStringList{"USE_LOCAL: 1", "SEARCH_TIME: 5"} << false
                                     << QList<int>{1, 5000, 0, 0, 25000, 0, 0, 0, 0};
    // Keys are case-sensitive: "Version" is an unknown key, so its 9.9 is not compared with
    // anything.
    QTest::newRow("other first key, no check") << QStringList{"Version: 9.9", "DSS_STEP: 7"} << false
                                               << QList<int>{0, 0, 0, 7, 25000, 0, 0, 0, 0};
    QTest::newRow("no blank after colon") << QStringList{"version: 1.0.0", "LOG_WRITE:1"} << false
                                          << QList<int>{0, 0, 0, 0, 25000, 0, 0, 0, 1};
    // A line must split at exactly one colon. A single bad line, including an empty one, rejects
    // the whole file.
    QTest::newRow("two colons") << QStringList{"version: 1.0.0", "SEARCH_TIME: 5:6"} << true << defaults;
    QTest::newRow("no colon") << QStringList{"version: 1.0.0", "SEARCH_TIME 5"} << true << defaults;
    QTest::newRow("empty line") << QStringList{"version: 1.0.0", "RAW:", "SEARCH_TIME: 5"} << true << defaults;
    // The text stays as read when it does not decrypt, and as it contains no colon it fails the
    // same rule as the "no colon" row.
    QTest::newRow("line does not decrypt") << QStringList{"version: 1.0.0", "RAW:U0VBUkNIX1RJTUU6IDU="} << true
                                           << defaults;
    // A line that does not decrypt stays as read: a plain entry therefore counts.
    QTest::newRow("plain line kept as read") << QStringList{"version: 1.0.0", "RAW:SEARCH_TIME: 5"} << false
                                             << QList<int>{0, 5000, 0, 0, 25000, 0, 0, 0, 0};
    QTest::newRow("empty file") << QStringList{} << true << defaults;
    // A delay that is not positive counts as missing: 0 here and -3 below both give 25000.
    QTest::newRow("motion delay 0") << QStringList{"MOTION_DELAY: 0"} << false
                                    << QList<int>{0, 0, 0, 0, 25000, 0, 0, 0, 0};
    QTest::newRow("motion delay -3") << QStringList{"MOTION_DELAY: -3"} << false
                                     << QList<int>{0, 0, 0, 0, 25000, 0, 0, 0, 0};
    // A negative interval is raised to 0, and any non-zero switch becomes 1, so 7 reads as 1.
    QTest::newRow("rescan -5, use rescan 7") << QStringList{"RESCAN_INTERVAL: -5", "USE_RESCAN: 7"} << false
                                             << QList<int>{0, 0, 0, 0, 25000, 1, 0, 0, 0};
    QTest::newRow("delay retry -2") << QStringList{"DELAY_RETRY: -2"} << false
                                    << QList<int>{0, 0, 0, 0, 25000, 0, 0, 0, 0};
    // A value that is not wholly a number reads as 0: "4x" gives 0, not 4. The file is still
    // accepted.
    QTest::newRow("search time not a number") << QStringList{"SEARCH_TIME: soon", "DSS_STEP: 4x"} << false
                                              << QList<int>{0, 0, 0, 0, 25000, 0, 0, 0, 0};
    QTest::newRow("last line wins") << QStringList{"SEARCH_TIME: 5", "SEARCH_TIME: 9"} << false
                                    << QList<int>{0, 9000, 0, 0, 25000, 0, 0, 0, 0};
    // Blanks around a value are dropped but those before a key are not, so " SEARCH_TIME" is an
    // unknown key and the search time stays 0.
    QTest::newRow("key not trimmed") << QStringList{" SEARCH_TIME: 5", "DSS_STEP: 3"} << false
                                     << QList<int>{0, 0, 0, 3, 25000, 0, 0, 0, 0};
    QTest::newRow("unknown keys ignored") << QStringList{"FOO: 1", "USE_LOCAL: 1"} << false
                                          << QList<int>{1, 0, 0, 0, 25000, 0, 0, 0, 0};
    QTest::newRow("log write any non-zero") << QStringList{"LOG_WRITE: -1"} << false
                                            << QList<int>{0, 0, 0, 0, 25000, 0, 0, 0, 1};
    // 3000000 s would be 3000000000 ms, above INT_MAX (2147483647). The result is held at the
    // limit instead of wrapping to the other sign.
    QTest::newRow("seconds beyond int range") << QStringList{"SEARCH_TIME: 3000000", "RESEARCH_TIME: -3000000"}
                                              << false << QList<int>{0, INT_MAX, INT_MIN, 0, 25000, 0, 0, 0, 0};
}

void TestConfig::readRules()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, rewritten);
    QFETCH(QList<int>, values);

    writeConfig(lines);
    // Raw bytes, not decrypted lines: an accepted file must stay byte for byte as it was, which
    // also rules out encrypting the same content anew.
    const QByteArray before = readRaw(kConfigPath);
    readConfig();

    if (rewritten)
        QCOMPARE(decryptedLines(kConfigPath), kDefaultLines);
    else
        QCOMPARE(readRaw(kConfigPath), before);

    ZEBConfigV2* config = ZEBConfigV2::instance();
    const QList<int> actual = {config->useLocal(),     config->searchTimeMs(), config->researchTimeMs(),
                               config->dssStep(),      config->motionDelay(),  config->useRescan(),
                               config->rescanIntervalMs(), config->delayRetryMs()};
    // The ninth value is the log switch. It is checked below by its effect: a call to slLogWrite
    // starts one write when logging is on and none when it is off.
    QCOMPARE(actual, values.mid(0, 8));

    const quint64 started = config->logWritesStarted();
    config->slLogWrite(QStringLiteral("probe line"));
    QCOMPARE(config->logWritesStarted() - started, quint64(values.at(8)));
    // A write still under way could otherwise touch the log file after the next test has removed
    // it.
    QVERIFY(config->waitForLogWrites(EklvTest::kWaitMs));
}

void TestConfig::missingFileRewritten()
{
    // Values that differ from the defaults come first; without them the final checks would pass
    // even if nothing had been read again.
    writeConfig({"MOTION_DELAY: 100", "SEARCH_TIME: 1"});
    readConfig();
    QCOMPARE(ZEBConfigV2::instance()->motionDelay(), 100);
    QVERIFY(QFile::remove(kConfigPath));
    readConfig();
    QCOMPARE(decryptedLines(kConfigPath), kDefaultLines);
    QCOMPARE(ZEBConfigV2::instance()->motionDelay(), 25000);
    QCOMPARE(ZEBConfigV2::instance()->searchTimeMs(), 60000);
}

void TestConfig::unwritableFileKeepsDefaults()
{
    writeConfig({"SEARCH_TIME: 1", "USE_RESCAN: 0"});
    readConfig();
    QCOMPARE(ZEBConfigV2::instance()->searchTimeMs(), 1000);
    // A folder where the file should be: it can be neither read, deleted nor written.
    QVERIFY(QFile::remove(kConfigPath));
    // The inner folder keeps the outer one from being empty, so removing it as an empty folder
    // fails as well.
    QVERIFY(QDir().mkpath(kConfigPath + "//inner"));
    readConfig();
    QVERIFY(QFileInfo(kConfigPath).isDir());
    QCOMPARE(ZEBConfigV2::instance()->searchTimeMs(), 60000);
    QCOMPARE(ZEBConfigV2::instance()->useRescan(), 1);
    // Has to go here: the QFile::remove in init() cannot delete a folder, and later tests need a
    // file at this path.
    QVERIFY(QDir(kConfigPath).removeRecursively());
}

void TestConfig::helperLines()
{
    const QString path = QStringLiteral("helper//deep//lines.txt");
    // The folders do not exist beforehand, so this also covers their creation. The second line has
    // characters outside Latin-1, which must survive the round trip.
    ZEBHelper::instance()->writeLines({"first: 1", QString::fromUtf8("thứ hai: 2")}, path, "pw");
    QCOMPARE(QFile(path).permissions() & kOthersBits, QFileDevice::Permissions());
    QCOMPARE(ZEBHelper::instance()->readLines(path, "pw"), QStringList({"first: 1", QString::fromUtf8("thứ hai: 2")}));
    // With another password the lines stay as read; without one they are the protected texts.
    const QStringList raw = ZEBHelper::instance()->readLines(path, QString());
    QCOMPARE(raw.size(), 2);
    QCOMPARE(ZEBHelper::instance()->readLines(path, "other"), raw);
    // Not even the "key: value" form shows in the protected text.
    QVERIFY(!raw.at(0).contains(':'));
    ZEBHelper::instance()->writeLines({"plain"}, path, QString());
    QCOMPARE(ZEBHelper::instance()->readLines(path, QString()).last(), QString("plain"));
    QCOMPARE(ZEBHelper::instance()->readLines("helper//missing.txt", "pw"), QStringList());
}

void TestConfig::logLines()
{
    writeConfig({"version: 1.0.0", "LOG_WRITE: 1"});
    readConfig();
    QFile::remove(kLogPath);
    ZEBConfigV2* config = ZEBConfigV2::instance();
    config->slLogWrite(QStringLiteral("[API] -- first"));
    // Each list entry becomes a line of its own, so the two calls give three lines.
    config->slLogWrite(QStringList{"second", QString::fromUtf8("thứ ba")});
    // The lines are written by other threads, so the file is complete only after this wait.
    QVERIFY(config->waitForLogWrites(EklvTest::kWaitMs));

    QCOMPARE(QFile(kLogPath).permissions() & kOthersBits, QFileDevice::Permissions());
    const QStringList lines = decryptedLines(kLogPath);
    QCOMPARE(lines.size(), 3);
    const QRegularExpression form(QStringLiteral("^\\[(\\d\\d):(\\d\\d):(\\d\\d)\\] === (.*)$"));
    QStringList messages;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = form.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QTime written(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        QVERIFY(written.isValid());
        // Only the time of day is logged. A line written at 23:59:59 and checked at 00:00:01 is
        // 86398 s apart, which the second condition accepts.
        QVERIFY(qAbs(written.secsTo(QTime::currentTime())) < 60 || qAbs(written.secsTo(QTime::currentTime())) > 86000);
        messages << match.captured(4);
    }
    // Sorted because the order in which separate writes reach the file is not part of the check.
    messages.sort();
    QCOMPARE(messages, QStringList({"[API] -- first", "second", QString::fromUtf8("thứ ba")}));
}

void TestConfig::logOffWritesNothing()
{
    // Logging is off here through the default configuration that init() wrote.
    QFile::remove(kLogPath);
    ZEBConfigV2* config = ZEBConfigV2::instance();
    const quint64 started = config->logWritesStarted();
    config->slLogWrite(QStringLiteral("not written"));
    config->slLogWrite(QStringList{"neither", "this"});
    QCOMPARE(config->logWritesStarted(), started);
    QVERIFY(config->waitForLogWrites(EklvTest::kWaitMs));
    QVERIFY(!QFile::exists(kLogPath));
}

void TestConfig::logKeepsSecretsOutOfTheClear()
{
    writeConfig({"LOG_WRITE: 1"});
    readConfig();
    QFile::remove(kLogPath);
    const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.c2VjcmV0LXRva2Vu.S1gn4tur3");
    const QString password = QStringLiteral("hunter2-Secret!");
    ZEBConfigV2::instance()->slLogWrite(QStringLiteral("[WSK] token %1 password %2").arg(token, password));
    QVERIFY(ZEBConfigV2::instance()->waitForLogWrites(EklvTest::kWaitMs));
    const QByteArray raw = readRaw(kLogPath);
    // An empty file would satisfy the checks below without proving anything.
    QVERIFY(!raw.isEmpty());
    QVERIFY(!raw.contains(token.toLatin1()));
    QVERIFY(!raw.contains(password.toLatin1()));
    QVERIFY(!raw.contains("hunter2"));
    QVERIFY(!raw.contains("token"));
    // It is there, protected.
    QVERIFY(decryptedLines(kLogPath).value(0).endsWith(QStringLiteral("token %1 password %2").arg(token, password)));
}

void TestConfig::logFromManyThreads()
{
    writeConfig({"LOG_WRITE: 1"});
    readConfig();
    QFile::remove(kLogPath);
    constexpr int kThreads = 4;
    constexpr int kLines = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                ZEBConfigV2::instance()->slLogWrite(QStringLiteral("t%1-%2").arg(t).arg(i));
        });
    }
    // The callers must have ended before the wait below, or lines could still be added after it.
    for (std::thread& thread : threads)
        thread.join();
    QVERIFY(ZEBConfigV2::instance()->waitForLogWrites(EklvTest::kWaitMs));
    const QStringList lines = decryptedLines(kLogPath);
    QCOMPARE(lines.size(), kThreads * kLines);
    QSet<QString> seen;
    for (const QString& line : lines) {
        QVERIFY2(line.contains(" === t"), qPrintable(line));
        // Drops the time and keeps the message, such as "t2-17". A message written twice would
        // leave the set smaller than the 100 lines expected.
        seen.insert(line.section(QStringLiteral(" === "), 1));
    }
    QCOMPARE(seen.size(), kThreads * kLines);
}

void TestConfig::logThreadsFreedForCallersWithoutEventLoop()
{
    // No connectivity check may make objects of its own meanwhile: one runs to its end now, the next
    // is a day away.
    ZEBCoreTimings::setNetworkCheckIntervalMs(24 * 3600 * 1000);
    {
        // A peer that answers makes the end of the check visible: the flag can turn true only once
        // the check has its reply.
        ProbePeer peer;
        qputenv("EKLV_PROBE_URL", peer.url().toLatin1());
        ZEBConfigV2::instance()->recheckNetwork();
        QTRY_VERIFY(ZEBConfigV2::instance()->isOnline());
    }
    writeConfig({"LOG_WRITE: 1"});
    readConfig();
    QVERIFY(ZEBConfigV2::instance()->waitForLogWrites(EklvTest::kWaitMs));
    // Gives threads that are still winding down a moment before the count begins.
    QTest::qWait(50);

    constexpr int kLines = 20;
    // Created after the preparations and before the caller thread, so that it sees the log objects
    // of this test.
    OffMainObjects objects;
    // Like a device SDK callback thread: it logs and ends, and never runs an event loop.
    std::thread caller([] {
        for (int i = 0; i < kLines; ++i)
            ZEBConfigV2::instance()->slLogWrite(QStringLiteral("sdk %1").arg(i));
    });
    caller.join();
    QVERIFY(ZEBConfigV2::instance()->waitForLogWrites(EklvTest::kWaitMs));
    QCOMPARE(decryptedLines(kLogPath).filter(QStringLiteral(" === sdk ")).size(), kLines);
    // Every log thread object is freed once its line is written.
    QTRY_COMPARE(objects.alive(), size_t(0));
    // The address and the timings are restored before recheckNetwork(), so that the check it
    // starts works with them and the day-long period is over.
    qputenv("EKLV_PROBE_URL", deadUrl().toLatin1());
    ZEBCoreTimings::resetToDefaults();
    ZEBConfigV2::instance()->recheckNetwork();
}

void TestConfig::personalAndSerialListFlags()
{
    ZEBConfigV2* config = ZEBConfigV2::instance();
    QVERIFY(!config->isPersonal());
    QVERIFY(!config->useSerialList());
    config->setPersonal(true);
    config->setUseSerialList(true);
    QVERIFY(config->isPersonal());
    QVERIFY(config->useSerialList());
    // Reading the configuration does not touch them.
    readConfig();
    QVERIFY(config->isPersonal());
    config->setPersonal(false);
    config->setUseSerialList(false);
    QVERIFY(!config->isPersonal());
    QVERIFY(!config->useSerialList());
}

// For a page set explicitly, what counts is whether a body arrives, not the status: 503 with
// "busy" is online, 204 without a body is offline.
void TestConfig::probeReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("online");
    QTest::newRow("200 with body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << true;
    QTest::newRow("503 with body, status not looked at")
        << QByteArray("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy") << true;
    QTest::newRow("204 without body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false;
    QTest::newRow("not http") << QByteArray("garbage") << false;
}

void TestConfig::probeReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, online);
    ProbePeer peer(reply);
    qputenv("EKLV_PROBE_URL", peer.url().toLatin1());
    // The peer lives in this thread too, so it can answer only because events are processed while
    // the probe waits.
    QCOMPARE(probeNow(), online);
    QVERIFY(peer.request().startsWith("GET /probe HTTP/1.1\r\n"));
}

void TestConfig::probeTimesOut()
{
    ProbePeer silent{QByteArray()};
    qputenv("EKLV_PROBE_URL", silent.url().toLatin1());
    ZEBCoreTimings::setProbeTimeoutMs(300);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!probeNow());
    // Shows that the check waited instead of failing at once; 250 rather than 300 leaves room for
    // a coarse timer.
    QVERIFY(clock.elapsed() >= 250);
    QVERIFY(clock.elapsed() < ZEBCoreTimings::kProbeTimeoutMs);   // ours, not the default
    // One connection: a silent page is not asked again within the same check.
    QCOMPARE(silent.accepted(), 1);

    qputenv("EKLV_PROBE_URL", deadUrl().toLatin1());
    QVERIFY(!probeNow());
}

// A page that never ends: the check is online at its first bytes, long before its time-out, holds
// next to nothing of the page meanwhile, even when it first reads late while the page pours in, and
// closes the connection; the periodic check alike.
void TestConfig::endlessPageAnswersAtOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("periodic");
    QTest::addColumn<int>("lateMs"); // how late the check first reads, as on a busy machine
    QTest::newRow("chunked") << "/chunked" << false << 0;
    QTest::newRow("ended by a close") << "/closed" << false << 0;
    QTest::newRow("chunked, periodic check") << "/chunked" << true << 0;
    QTest::newRow("ended by a close, periodic check") << "/closed" << true << 0;
    QTest::newRow("chunked, read late") << "/chunked" << false << 1000;
    QTest::newRow("ended by a close, periodic check read late") << "/closed" << true << 1000;
}

void TestConfig::endlessPageAnswersAtOnce()
{
    QFETCH(QString, path);
    QFETCH(bool, periodic);
    QFETCH(int, lateMs);
    // Far more than a few KB, far less than what an endless page pours in until the time-out.
    constexpr qint64 kMemorySlack = 24 * 1024 * 1024;
    constexpr int kTimeoutMs = 20000;
    ZEBConfigV2* config = ZEBConfigV2::instance();
    if (periodic) {
        config->recheckNetwork();
        // Starting from offline makes sure that the online state seen later comes from the endless
        // page.
        QTRY_VERIFY(!config->isOnline()); // the dead address of the test case
    }
    EndlessServer page;
    QVERIFY(page.valid());
    qputenv("EKLV_PROBE_URL", page.url(path).toLatin1());
    ZEBCoreTimings::setProbeTimeoutMs(kTimeoutMs);
    ZEBCoreTimings::setProbeFirstReadDelayMs(lateMs);
    QElapsedTimer clock;
    clock.start();
    // Started right before the check, so that the growth measured is what the check and the
    // incoming page cause.
    page.startMeasuring();
    if (periodic) {
        config->recheckNetwork();
        QTRY_VERIFY_WITH_TIMEOUT(config->isOnline(), kTimeoutMs);
    }
    else
        QVERIFY(probeNow());
    QVERIFY2(clock.elapsed() < kTimeoutMs, qPrintable(QString::number(clock.elapsed())));
    // Every answer begun has been closed by the client (a periodic tick may have asked too).
    QVERIFY(page.begun() >= 1);
    // The page has no end of its own, so equal counts mean that the client closed the connections.
    QTRY_COMPARE(page.ended(), page.begun());
    const qint64 grown = page.peakGrowth();
    // AddressSanitizer holds back freed memory and pads allocations, so the peak would say little
    // about the check itself.
    if (!EklvTest::kAddressSanitizer)
        QVERIFY2(grown < kMemorySlack, qPrintable(QString::number(grown)));
    qInfo("%s: answered in %lld ms, process peak grew by %lld KiB, %lld KiB sent", qPrintable(path),
          clock.elapsed(), grown / 1024, page.sent() / 1024);

    qputenv("EKLV_PROBE_URL", deadUrl().toLatin1());
    ZEBCoreTimings::resetToDefaults();
    if (periodic) {
        config->recheckNetwork();
        // Waits until the periodic check has left the endless page, so the next row starts
        // offline.
        QTRY_VERIFY(!config->isOnline());
    }
}

void TestConfig::defaultProbeIsTheService_data()
{
    // The text "unset" is a marker that makes the test remove the variable; it is not used as an
    // address.
    QTest::addColumn<QByteArray>("setting"); // the probe setting: unset, empty or blank
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("online");
    const QByteArray notFound("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    QTest::newRow("unset, 200 with body") << QByteArray("unset")
                                          << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << true;
    QTest::newRow("unset, 404 without body: reachable") << QByteArray("unset") << notFound << true;
    QTest::newRow("unset, 204 without body: reachable")
        << QByteArray("unset") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << true;
    QTest::newRow("empty setting, 404: reachable") << QByteArray() << notFound << true;
    // Blanks alone count as no setting, so the service is asked here too.
    QTest::newRow("blank setting, 404: reachable") << QByteArray("  ") << notFound << true;
    QTest::newRow("unset, not http") << QByteArray("unset") << QByteArray("garbage") << false;
}

// Without a probe setting the service's own base address is asked, and any HTTP answer of it means
// online; a probe page set explicitly still needs a body (the "204 without body" row above).
void TestConfig::defaultProbeIsTheService()
{
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, reply);
    ProbePeer service(reply);
    const QByteArray base = service.url().toLatin1(); // ".../probe": the base gets its "/"
    qputenv("EKLV_BASE_URL", base);
    if (setting == "unset")
        qunsetenv("EKLV_PROBE_URL");
    else
        qputenv("EKLV_PROBE_URL", setting);
    // The base ".../probe" becomes ".../probe/", and the request line checked below must carry
    // that added slash.
    QCOMPARE(ZEBInstallSettings::probeUrl(), QString::fromLatin1(base + "/"));
    QTEST(probeNow(), "online");
    QVERIFY2(service.request().startsWith("GET /probe/ HTTP/1.1\r\n"), service.request().constData());
    // The base address is removed and the probe goes back to a dead port, so later checks do not
    // ask this peer.
    qunsetenv("EKLV_BASE_URL");
    qputenv("EKLV_PROBE_URL", deadUrl().toLatin1());
}

// The periodic check on the default: offline while the service is unreachable, online again as soon
// as it answers.
void TestConfig::defaultProbeFollowsTheService()
{
    // A short period is needed because the changes of address below are not followed by
    // recheckNetwork().
    ZEBCoreTimings::setNetworkCheckIntervalMs(100);
    ZEBCoreTimings::setProbeTimeoutMs(2000);
    ZEBConfigV2* config = ZEBConfigV2::instance();
    qunsetenv("EKLV_PROBE_URL");
    {
        ProbePeer service("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        qputenv("EKLV_BASE_URL", service.url().toLatin1());
        config->recheckNetwork();
        QTRY_VERIFY(config->isOnline());
    }
    // The service's address no longer answers.
    qputenv("EKLV_BASE_URL", deadUrl().toLatin1());
    // No recheck was requested, so a periodic tick must have noticed the change and read the
    // address anew.
    QTRY_VERIFY(!config->isOnline());
    ProbePeer back("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    qputenv("EKLV_BASE_URL", back.url().toLatin1());
    QTRY_VERIFY(config->isOnline());
    qunsetenv("EKLV_BASE_URL");
    qputenv("EKLV_PROBE_URL", deadUrl().toLatin1());
    ZEBCoreTimings::resetToDefaults();
    config->recheckNetwork();
    // Leaves the singleton offline for the tests that follow.
    QTRY_VERIFY(!config->isOnline());
}

void TestConfig::periodicCheck()
{
    ZEBCoreTimings::setNetworkCheckIntervalMs(100);
    ZEBCoreTimings::setProbeTimeoutMs(2000);
    ZEBConfigV2* config = ZEBConfigV2::instance();
    {
        ProbePeer peer;
        qputenv("EKLV_PROBE_URL", peer.url().toLatin1());
        config->recheckNetwork();
        // Still offline for certain: the peer cannot answer before this thread processes events
        // again.
        QVERIFY(!config->isOnline());
        QTRY_VERIFY(config->isOnline());
        // And it keeps checking at the shortened period.
        const int after = peer.accepted();
        // Two more connections, because a single one could belong to a check already under way.
        QTRY_VERIFY(peer.accepted() >= after + 2);
    }
    // The page is gone: the next checks report offline.
    qputenv("EKLV_PROBE_URL", deadUrl().toLatin1());
    QTRY_VERIFY(!config->isOnline());
    // Three periods of 100 ms: the flag must stay down over repeated checks, not just drop once.
    QTest::qWait(300);
    QVERIFY(!config->isOnline());

    // recheckNetwork clears the flag at once and a check follows without waiting for the period.
    ProbePeer peer;
    qputenv("EKLV_PROBE_URL", peer.url().toLatin1());
    // Longer than the default time QTRY_VERIFY waits (5 s), so going online in time can only be
    // the work of recheckNetwork().
    ZEBCoreTimings::setNetworkCheckIntervalMs(60000);
    config->recheckNetwork();
    QTRY_VERIFY(config->isOnline());
    config->recheckNetwork();
    QVERIFY(!config->isOnline());
    QTRY_VERIFY(config->isOnline());
    ZEBCoreTimings::resetToDefaults();
    config->recheckNetwork(); // back to the normal period
}

void TestConfig::noPileUpOnDeadNetwork()
{
    // A page that accepts connections and never answers; ticks come six times per probe time-out.
    ProbePeer silent{QByteArray()};
    qputenv("EKLV_PROBE_URL", silent.url().toLatin1());
    ZEBCoreTimings::setNetworkCheckIntervalMs(50);
    ZEBCoreTimings::setProbeTimeoutMs(300);
    ZEBConfigV2::instance()->recheckNetwork();
    // Starts the measured time with a check already in progress.
    QTRY_VERIFY(silent.accepted() >= 1);
    QTest::qWait(1200);
    // About 1200 / 300 checks ran one after the other, not 1200 / 50 side by side.
    QVERIFY2(silent.accepted() >= 2, qPrintable(QString::number(silent.accepted())));
    // About 1200 / 300 = 4 further checks fit after the first; 7 leaves some slack, while
    // overlapping ticks would reach about 24.
    QVERIFY2(silent.accepted() <= 7, qPrintable(QString::number(silent.accepted())));
    QVERIFY(!ZEBConfigV2::instance()->isOnline());
    qputenv("EKLV_PROBE_URL", deadUrl().toLatin1());
    ZEBCoreTimings::resetToDefaults();
    ZEBConfigV2::instance()->recheckNetwork();
    QTest::qWait(400); // let the last silent check time out before its peer goes
}

void TestConfig::cleanupTestCase()
{
    // Lets outstanding log writes end before the application object goes away.
    ZEBConfigV2::instance()->waitForLogWrites(EklvTest::kWaitMs);
}

EKLV_TEST_CORE_MAIN(TestConfig)
#include "tst_config.moc"

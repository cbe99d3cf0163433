#include "ZEBConfigV2.h"

#include "ZEBCoreTimings.h"
#include "ZEBHelper.h"
#include "ZEBInstallSettings.h"
#include "ZEBPrivateFile.h"
#include "ZEBProbeAnswer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <climits>

// Result of the connectivity check and whether one is running; shared with the check threads.
struct ZEBConfigV2::NetState {
    std::atomic<bool> online{false};
    std::atomic<bool> running{false};
};

namespace {
struct ConfigKey {
    const char* name;
    int defaultValue;
};
// The numeric keys in the order of a fresh file (after the version line).
const ConfigKey kKeys[] = {
    {"USE_LOCAL", 0},     {"SEARCH_TIME", 60},       {"RESEARCH_TIME", 180},
    {"DSS_STEP", 400},    {"LOG_WRITE", 0},          {"MOTION_DELAY", 25000},
    {"USE_RESCAN", 1},    {"RESCAN_INTERVAL", 300},  {"DELAY_RETRY", 0},
};

QMutex g_instanceLock;
// The connectivity check under way, if any (GUI thread only).
QPointer<QThread> g_checkThread;

// A check still waiting for its page would outlive the application object: its local loop is ended
// (again, until it has started and ends) and the thread waited for.
void stopCheckThread()
{
    QThread* thread = g_checkThread.data();
    if (!thread)
        return;
    QDeadlineTimer deadline(ZEBCoreTimings::kCheckStopOnQuitMs);
    while (thread->isRunning() && !deadline.hasExpired()) {
        thread->quit();
        thread->wait(20);
    }
}
} // namespace

QPointer<ZEBConfigV2> ZEBConfigV2::instance()
{
    // slLogWrite is reached through instance() from worker threads too.
    static QPointer<ZEBConfigV2> config;
    QMutexLocker lock(&g_instanceLock);
    if (!config)
        config = new ZEBConfigV2;
    return config;
}

ZEBConfigV2::ZEBConfigV2()
    : m_net(std::make_shared<NetState>())
{

    const QString logFolder = QStringLiteral("%1//Log").arg(systemFolder());
    ZEBPrivateFile::makeFolder(logFolder);
    const QString logPath = QStringLiteral("%1//%2.log").arg(logFolder, QStringLiteral("log"));
    if (QFile::exists(logPath))
        QFile::remove(logPath);
    m_log = std::make_unique<ZEBLogWriter>(logPath, ZEBInstallSettings::passphrase());

    m_networkTimer.setInterval(0);
    connect(&m_networkTimer, &QTimer::timeout, this, &ZEBConfigV2::onNetworkTick);
    m_networkTimer.start();
    qAddPostRoutine(&stopCheckThread);

    const QString configFolder = QStringLiteral("%1//Config").arg(systemFolder());
    ZEBPrivateFile::makeFolder(configFolder);
    m_configPath = QStringLiteral("%1//%2.cfg").arg(configFolder, QStringLiteral("config"));

    readConfig();

    // Lines still being written when the program ends are not lost, and no writer runs past main().
    if (QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            waitForLogWrites(ZEBCoreTimings::logFlushOnQuitMs());
        });
    }
}

QString ZEBConfigV2::logPath() const
{
    return m_log->path();
}

int ZEBConfigV2::toMs(int seconds)
{
    const qint64 ms = qint64(seconds) * 1000;
    return int(qBound(qint64(INT_MIN), ms, qint64(INT_MAX)));
}

// ---------------------------------------------------------------------------------------------------
// Configuration file

bool ZEBConfigV2::isValid(const QStringList& lines)
{
    if (lines.isEmpty())
        return false;
    for (const QString& line : lines) {
        if (line.split(QLatin1Char(':')).size() != 2)
            return false;
    }
    const QStringList first = lines.first().split(QLatin1Char(':'));
    if (first.at(0) == QLatin1String("version") && first.at(1).trimmed() != QLatin1String(configVersion()))
        return false;
    return true;
}

bool ZEBConfigV2::loadConfig()
{
    if (!QFile::exists(m_configPath))
        return false;
    const QStringList lines = ZEBHelper::instance()->readLines(m_configPath, ZEBInstallSettings::passphrase());
    if (!isValid(lines))
        return false;

    QHash<QString, QString> values; // the last line of a key wins
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(':'));
        values.insert(parts.at(0), parts.at(1).trimmed());
    }
    applyValues(values);
    return true;
}

void ZEBConfigV2::applyValues(const QHash<QString, QString>& values)
{
    const auto number = [&values](const char* key) {
        bool ok = false;
        const int v = values.value(QLatin1String(key)).toInt(&ok);
        return ok ? v : 0;
    };
    m_useLocal = number("USE_LOCAL");
    m_searchTime = number("SEARCH_TIME");
    m_researchTime = number("RESEARCH_TIME");
    m_dssStep = number("DSS_STEP");
    m_logWrite = number("LOG_WRITE") != 0;
    const int motionDelay = number("MOTION_DELAY");
    if (motionDelay > 0)
        m_motionDelay = motionDelay;
    m_useRescan = number("USE_RESCAN") != 0 ? 1 : 0;
    m_rescanInterval = qMax(0, number("RESCAN_INTERVAL"));
    m_delayRetry = qMax(0, number("DELAY_RETRY"));
}

void ZEBConfigV2::readConfig()
{
    QString legacy = m_configPath;
    legacy.replace(QLatin1String(".cfg"), QLatin1String(".xml"));
    if (QFile::exists(legacy))
        QFile::remove(legacy);

    if (loadConfig())
        return;

    if (QFile::exists(m_configPath))
        QFile::remove(m_configPath);
    QStringList lines;
    lines << QStringLiteral("%1: %2").arg(QStringLiteral("version"), m_configVersion);
    for (const ConfigKey& key : kKeys)
        lines << QStringLiteral("%1: %2").arg(QLatin1String(key.name)).arg(key.defaultValue);
    ZEBHelper::instance()->writeLines(lines, m_configPath, ZEBInstallSettings::passphrase());

    if (!loadConfig()) {
        QHash<QString, QString> defaults;
        for (const ConfigKey& key : kKeys)
            defaults.insert(QLatin1String(key.name), QString::number(key.defaultValue));
        applyValues(defaults);
    }
}

// ---------------------------------------------------------------------------------------------------
// Log

void ZEBConfigV2::slLogWrite(const QString& text)
{
    if (m_logWrite)
        m_log->write(text);
}

void ZEBConfigV2::slLogWrite(const QStringList& texts)
{
    for (const QString& text : texts)
        slLogWrite(text);
}

quint64 ZEBConfigV2::logWritesStarted() const
{
    return m_log->started();
}

bool ZEBConfigV2::waitForLogWrites(int timeoutMs) const
{
    return m_log->waitIdle(timeoutMs);
}

// ---------------------------------------------------------------------------------------------------
// Connectivity

bool ZEBConfigV2::isOnline() const
{
    return m_net->online.load();
}

void ZEBConfigV2::recheckNetwork()
{
    m_net->online = false;
    m_recheckPending = true;
    m_networkTimer.stop();
    m_networkTimer.setInterval(0);
    m_networkTimer.start();
}

void ZEBConfigV2::onNetworkTick()
{
    if (m_networkTimer.interval() == 0)
        m_networkTimer.setInterval(ZEBCoreTimings::networkCheckIntervalMs());
    startCheck();
}

void ZEBConfigV2::startCheck()
{
    // One check at a time: on a dead network ticks must not pile up waiting threads. A recheck asked
    // for meanwhile runs as soon as the current check ends.
    bool expected = false;
    if (!m_net->running.compare_exchange_strong(expected, true))
        return;
    m_recheckPending = false;
    std::shared_ptr<NetState> state = m_net;
    const QString url = ZEBInstallSettings::probeUrl();
    const bool anyAnswer = ZEBInstallSettings::configuredProbeUrl().isEmpty();
    const int timeoutMs = ZEBCoreTimings::probeTimeoutMs();
    QThread* thread = QThread::create([state, url, anyAnswer, timeoutMs] {
        state->online = probe(url, timeoutMs, anyAnswer);
        state->running = false;
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this] {
        if (m_recheckPending)
            startCheck();
    });
    g_checkThread = thread;
    thread->start();
}

bool ZEBConfigV2::isInternetConnected()
{
    return probe(ZEBInstallSettings::probeUrl(), ZEBCoreTimings::probeTimeoutMs(),
                 ZEBInstallSettings::configuredProbeUrl().isEmpty());
}

bool ZEBConfigV2::probe(const QString& url, int timeoutMs, bool anyAnswer)
{
    if (url.isEmpty())
        return false;
    // A probe page answers with a body; the service's base address may answer with an empty error
    // page, and any answer of it means that it is reachable.
    return ZEBProbeAnswer::get(url, timeoutMs, anyAnswer);
}

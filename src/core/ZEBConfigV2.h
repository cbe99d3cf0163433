#pragma once

#include "ZEBLogWriter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>

// Process-wide configuration: the tuning values of the encrypted config.cfg, the encrypted log.log
// written by slLogWrite from any thread, a periodic connectivity check and two mode flags.
class ZEBConfigV2 : public QObject
{
    Q_OBJECT
public:
    static QPointer<ZEBConfigV2> instance();

    // Version the first line of the configuration file must carry.
    static const char* configVersion() { return "1.0.0"; }
    // Relative to the working directory, with the doubled separators of the file layout.
    static QString systemFolder() { return QStringLiteral(".//System"); }
    QString configPath() const { return m_configPath; }
    QString logPath() const;

    int useLocal() const { return m_useLocal; }
    int searchTimeMs() const { return toMs(m_searchTime); }
    int researchTimeMs() const { return toMs(m_researchTime); }
    int dssStep() const { return m_dssStep; }
    int motionDelay() const { return m_motionDelay; }
    int useRescan() const { return m_useRescan; }
    int rescanIntervalMs() const { return toMs(m_rescanInterval); }
    int delayRetryMs() const { return toMs(m_delayRetry); }

    bool isPersonal() const { return m_personal; }
    void setPersonal(bool personal) { m_personal = personal; }
    bool useSerialList() const { return m_useSerialList; }
    void setUseSerialList(bool use) { m_useSerialList = use; }

    bool isOnline() const;
    void recheckNetwork();

    // Log lines handed to the writer so far, and a bounded wait until all of them are written.
    quint64 logWritesStarted() const;
    bool waitForLogWrites(int timeoutMs) const;

public slots:
    void slLogWrite(const QString& text);
    void slLogWrite(const QStringList& texts);

protected slots:
    void readConfig();
    bool isInternetConnected();

private slots:
    void onNetworkTick();

private:
    struct NetState;

    ZEBConfigV2();
    void startCheck();
    bool loadConfig();
    void applyValues(const QHash<QString, QString>& values);
    static bool isValid(const QStringList& lines);
    static int toMs(int seconds);
    // anyAnswer: any HTTP answer counts as online, not only one with a body.
    static bool probe(const QString& url, int timeoutMs, bool anyAnswer);

    QString m_configVersion = QString::fromLatin1(configVersion());
    bool m_useSerialList = false;
    std::unique_ptr<ZEBLogWriter> m_log;
    QTimer m_networkTimer;
    std::shared_ptr<NetState> m_net;
    bool m_recheckPending = false;
    QString m_configPath;
    int m_useLocal = 0;
    int m_searchTime = 60;
    int m_researchTime = 180;
    int m_dssStep = 400;
    std::atomic<bool> m_logWrite{false};
    int m_motionDelay = 25000;
    bool m_personal = false;
    int m_useRescan = 1;
    int m_rescanInterval = 300;
    int m_delayRetry = 0;
};

/*
 * Launches the service as a child process, learns its address from its output and ends it again.
 * The caller owns the QProcess and passes the same one to start() and stop().
 */
#include "MediaBenchService.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>

namespace {
// Generous: the service only reads a scenario and binds a port, but the machine may be busy.
constexpr int kStartMs = 60000;
constexpr int kStopMs = 10000;
} // namespace

QString MediaBenchService::start(QProcess& service, const QString& program, const QString& scenario,
                                 const QString& media, QString* error)
{
    // One merged channel, so the address line is found wherever it is printed and a failure can
    // quote everything.
    service.setProcessChannelMode(QProcess::MergedChannels);
    service.start(program, {QStringLiteral("--scenario"), scenario, QStringLiteral("--media"), media,
                            QStringLiteral("--http-port"), QStringLiteral("0")});
    // Port 0 lets the system choose, so the real port is known only from this line; the captured
    // URL keeps its final slash.
    static const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+/)"));
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kStartMs) {
        if (!service.waitForReadyRead(int(kStartMs - waited.elapsed())))
            break;
        // Collected, since the line may arrive in pieces.
        output += service.readAll();
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(output));
        if (m.hasMatch())
            return m.captured(1);
    }
    *error = QStringLiteral("the local service (%1) did not start: %2")
                 .arg(program, QString::fromUtf8(output + service.readAll()).trimmed());
    return QString();
}

void MediaBenchService::stop(QProcess& service)
{
    if (service.state() == QProcess::NotRunning)
        return;
    service.terminate();
    if (!service.waitForFinished(kStopMs))
        service.kill();
    service.waitForFinished(-1);
}

// eklv-fake-service: the local service for the demo and the tests, on 127.0.0.1 only.
#include "ZEBFakeScenario.h"
#include "ZEBFakeService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {
// A missing option gives -1, which means no such listener, and leaves *ok untouched, so the caller
// must start it at true.
int portValue(const QCommandLineParser& p, const QString& name, bool* ok)
{
    if (!p.isSet(name))
        return -1;
    // toInt sets *ok first and the range test then narrows it: "70000" parses but ends with *ok
    // false. "abc" gives 0, which would be a valid port value, so the result counts only when *ok
    // is true.
    const int port = p.value(name).toInt(ok);
    *ok = *ok && port >= 0 && port <= 65535;
    return port;
}

// Writes to stderr, so that stdout carries nothing but the lists and the listening lines, and
// returns 1 so that callers can end with return fail(...).
int fail(const QString& message)
{
    std::fprintf(stderr, "eklv-fake-service: %s\n", qPrintable(message));
    return 1;
}

enum class Listing { Users, Media, Moments };

// The users of a scenario (for the demo's instructions), the media files it names (for the demo to
// make) or its cameras' events as the service places them (for the demo's cameras to keep recordings of).
int listScenario(const QString& path, Listing what, qint64 startTime)
{
    QFile f(path);
    ZEBFakeScenario scenario;
    // Stays -1 when --start-time was not given.
    scenario.setStartTime(startTime);
    QString error;
    // If the file does not open, load is skipped and error stays empty, so the message ends at the
    // path. Text that is not JSON reaches load as an empty object.
    if (!f.open(QIODevice::ReadOnly) || !scenario.load(QJsonDocument::fromJson(f.readAll()).object(), &error))
        return fail(QStringLiteral("cannot read the scenario %1 %2").arg(path, error));
    switch (what) {
    case Listing::Users:
        for (const ZEBFakeUser& u : scenario.users)
            std::printf("phone %s  password %s  one-time code %s\n", qPrintable(u.phone), qPrintable(u.password),
                        qPrintable(u.otp));
        break;
    case Listing::Media:
        for (const QString& file : scenario.mediaFiles())
            std::printf("%s\n", qPrintable(file));
        break;
    case Listing::Moments:
        // Prints one line per event. The tab inside the time format splits day from time, which
        // makes three columns, such as a serial, 2024-05-01 and 08:30:00.
        for (const ZEBFakeCamera& camera : scenario.cameras) {
            for (const ZEBFakeEvent& e : scenario.eventsOf(camera))
                std::printf("%s\t%s\n", qPrintable(camera.serial),
                            qPrintable(scenario.format(e.time, QStringLiteral("yyyy-MM-dd\thh:mm:ss"))));
        }
        break;
    }
    return 0;
}
} // namespace

// Returns 0 after a list or a stop signal and 1 through fail. The client's files are written only
// once the service has started, because the real ports are not known earlier.
int main(int argc, char** argv)
{
    // Blocked before any thread starts, so that only the wait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("eklv-fake-service"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Local stand-in of the eKLV cloud service (127.0.0.1 only)."));
    p.addHelpOption();
    p.addOptions({
        {"scenario", "Scenario JSON file.", "file"},
        {"media", "Media folder (default: \"media\" beside the scenario).", "dir"},
        {"port", "Port of the main listener (0: any free port); plain HTTP unless --tls.", "port"},
        {"tls", "The main listener speaks HTTPS."},
        {"http-port", "Port of a plain HTTP listener (0: any free port).", "port"},
        {"https-port", "Port of an HTTPS listener (0: any free port).", "port"},
        {"ca-cert", "CA certificate (PEM) to sign the server certificate with; made at start-up when absent.", "file"},
        {"ca-key", "Private key (PEM) of --ca-cert.", "file"},
        {"ca-out", "Write the CA certificate (PEM) here, for the client's ca_certificates setting.", "file"},
        {"port-file", "Write \"http=<port>\" and \"https=<port>\" lines here once listening.", "file"},
        {"list-users", "Print the scenario's users (phone, password, one-time code) and exit."},
        {"list-media", "Print the media files the scenario names (relative to the media folder) and exit."},
        {"list-moments", "Print the cameras' events (serial, day, time, tab-separated) and exit."},
        {"start-time",
         "The instant the scenario's days are held to, in seconds since 1970 (default: now); a scenario with "
         "\"events_before_start\" puts all of that day's events before it.",
         "seconds"},
    });
    // Prints the help or reports an unknown option and ends the process by itself, so the code
    // below sees known options only.
    p.process(app);

    if (!p.isSet("scenario"))
        return fail(QStringLiteral("--scenario is required"));
    // -1 stands for "not given". Negative input is refused below, so a user cannot pass that value
    // by accident.
    qint64 startTime = -1;
    if (p.isSet("start-time")) {
        bool ok = false;
        startTime = p.value("start-time").toLongLong(&ok);
        if (!ok || startTime < 0)
            return fail(QStringLiteral("--start-time must be a number of seconds since 1970"));
    }
    // The list options end the run before the certificate and port options are looked at. If
    // several are given, the first one tested here wins.
    if (p.isSet("list-users"))
        return listScenario(p.value("scenario"), Listing::Users, startTime);
    if (p.isSet("list-media"))
        return listScenario(p.value("scenario"), Listing::Media, startTime);
    if (p.isSet("list-moments"))
        return listScenario(p.value("scenario"), Listing::Moments, startTime);
    // True when exactly one of the two is given; both or neither pass.
    if (p.isSet("ca-cert") != p.isSet("ca-key"))
        return fail(QStringLiteral("--ca-cert and --ca-key go together"));

    ZEBFakeService::Options o;
    o.scenarioPath = p.value("scenario");
    o.mediaDir = p.value("media");
    o.caCertPath = p.value("ca-cert");
    o.caKeyPath = p.value("ca-key");
    o.startTime = startTime;
    // One flag per option, since a shared one would let a later good port overwrite an earlier
    // failure.
    bool ok1 = true, ok2 = true, ok3 = true;
    o.httpPort = portValue(p, "http-port", &ok1);
    o.httpsPort = portValue(p, "https-port", &ok2);
    // Without any port option the main listener still opens, on any free port (0). With only
    // --http-port or --https-port there is no main listener (-1), and --tls then changes nothing.
    const int mainPort = p.isSet("port") ? portValue(p, "port", &ok3) : (o.httpPort < 0 && o.httpsPort < 0 ? 0 : -1);
    if (!ok1 || !ok2 || !ok3)
        return fail(QStringLiteral("a port must be a number from 0 to 65535"));
    if (mainPort >= 0) {
        // A reference, so the assignment below changes the option itself. For example, --port 9000
        // --tls --http-port 8080 gives HTTPS on 9000 and HTTP on 8080, while the same without
        // --tls is refused because the HTTP slot is taken.
        int& slot = p.isSet("tls") ? o.httpsPort : o.httpPort;
        if (slot >= 0)
            return fail(QStringLiteral("--port names a listener that is already given"));
        slot = mainPort;
    }

    ZEBFakeService service(o);
    QString error;
    if (!service.start(&error))
        return fail(error);
    // Written before the port file, so a client that waits for the port file finds the certificate
    // already there.
    if (p.isSet("ca-out") && !service.writeCaCertificate(p.value("ca-out"), &error))
        return fail(error);
    QByteArray ports;
    // Asks the service and not o, as a requested 0 does not tell which port was taken.
    if (service.httpPort() > 0) {
        ports += "http=" + QByteArray::number(service.httpPort()) + '\n';
        std::printf("eklv-fake-service: listening on %s\n", qPrintable(service.httpUrl()));
    }
    if (service.httpsPort() > 0) {
        ports += "https=" + QByteArray::number(service.httpsPort()) + '\n';
        std::printf("eklv-fake-service: listening on %s\n", qPrintable(service.httpsUrl()));
    }
    // Stdout is buffered when it goes to a pipe, and the process is about to sleep, so a reader
    // would otherwise wait for these lines.
    std::fflush(stdout);
    if (p.isSet("port-file")) {
        // QSaveFile puts the file in place at commit, so a script polling for it does not read
        // half of it.
        QSaveFile f(p.value("port-file"));
        if (!f.open(QIODevice::WriteOnly) || f.write(ports) != ports.size() || !f.commit())
            return fail(QStringLiteral("cannot write %1").arg(p.value("port-file")));
    }

    int received = 0;
    // The main thread sleeps here and runs no event loop, so nothing may depend on events
    // delivered to it.
    sigwait(&stopSignals, &received);
    service.stop();
    return 0;
}

/*
 * Runs the service on the loopback address: a plain and a TLS HTTP listener, each paired with a
 * WebSocket listener on one shared Qt thread. A request goes to dispatch(), which logs it, lets a
 * matching script delay or replace the answer, else asks the API, and passes the reply to write().
 * start() loads the scenario and certificates before it opens a port, and opens the WebSockets
 * last because they need the HTTP base URLs. stop() first wakes handlers that wait on a script,
 * since the listener threads cannot end before them.
 */
#include "ZEBFakeService.h"

#include "ZEBFakeApi.h"
#include "ZEBFakeCertificates.h"
#include "ZEBFakePatience.h"
#include "ZEBFakeSocketServer.h"
#include "ZEBInstallSettings.h"

#include <httplib.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <thread>

namespace {
// Loopback only, so other machines cannot reach the service.
const char* const kHost = "127.0.0.1";
// Short, so that stopping does not wait long on a client's idle keep-alive connection. A new connection
// is handed over only once its request begins (ZEBFakePatience), so this is no bound on its first one.
constexpr time_t kKeepAliveSeconds = 2;
// Every relay stream holds a connection while it plays (and keeps it alive after): a 16-camera grid
// plus its REST calls and thumbnails must not wait for another stream's keep-alive to run out.
constexpr size_t kWorkerThreads = 64;
// The library listens with a backlog of 5: a grid opening 16 relay streams at once overflows it and
// the dropped connections come a second later (the first SYN retransmission).
constexpr int kListenBacklog = 128;
// httplib refuses a larger request body with 413 before dispatch() sees it.
constexpr size_t kMaxBodyBytes = 4 * 1024 * 1024;
// The most of a file held in memory for one step of a stream.
constexpr size_t kFileChunk = 64 * 1024;
// A listener's thread may start late on a busy machine.
constexpr int kStartSeconds = int(ZEBFakePatience::kSeconds);

// Pseudo-headers httplib adds to a request; not part of what the client sent.
bool isPseudoHeader(const std::string& name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

QString text(const std::string& s)
{
    return QString::fromUtf8(s.data(), int(s.size()));
}

// For the test endpoints, which answer without going through write().
void writeJson(httplib::Response& res, int status, const QJsonDocument& doc)
{
    res.status = status;
    res.set_content(doc.toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

// httplib takes the ranges as asked: a last byte past the end is cut to the end here, as HTTP wants, and a
// range that starts past the end makes the request unsatisfiable.
bool fitRanges(const httplib::Request& req, size_t size)
{
    // The request object belongs to the listener thread that handles it; only its copy of the ranges changes.
    auto& ranges = const_cast<httplib::Ranges&>(req.ranges);
    for (auto& r : ranges) {
        // httplib marks a suffix range with a first of -1: "bytes=-500" arrives as -1 and 500, the
        // last 500 bytes. A suffix of no bytes cannot be satisfied.
        if (r.first < 0) {
            if (r.second <= 0)
                return false;
            continue;
        }
        // With 1000 bytes, a range from 1000 on is refused, since the last valid offset is 999. An
        // empty content satisfies no range that names a start.
        if (size == 0 || size_t(r.first) >= size || (r.second >= 0 && r.second < r.first))
            return false;
        // An open end arrives as -1. With 1000 bytes, both "0-" and "0-4999" become 0-999.
        if (r.second < 0 || size_t(r.second) >= size)
            r.second = ssize_t(size) - 1;
    }
    return true;
}

// One HTTP listener with its thread. A null server with a port above 0 means setRestDown() took it
// down and can bring it back; port 0 means it is not open at all.
struct Listener
{
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    QString baseUrl;
};
} // namespace

// The state behind the service, shared by the caller's thread, the HTTP worker threads and the
// WebSocket thread. The log has its own lock; stopMutex guards the stop flag and the bookkeeping
// of held requests.
class ZEBFakeService::Private
{
public:
    explicit Private(const Options& o)
        : options(o)
    {
    }

    bool bind(Listener& l, bool tls, int port, QString* error);
    void dispatch(const httplib::Request& req, httplib::Response& res, const QString& baseUrl);
    bool testEndpoint(const httplib::Request& req, httplib::Response& res);
    void write(const ZEBFakeReply& reply, const httplib::Request& req, httplib::Response& res);
    // Waits for a scripted delay; false when the service is stopping.
    bool pause(int ms);
    // Waits without a time limit until releaseHeld() frees this request; false when the service
    // stops first.
    bool hold(qint64 seq, const QString& path);

    Options options;
    ZEBFakeApi api;
    ZEBFakeRequestLog log;
    ZEBFakeCertificates certificates;
    Listener http;
    Listener https;
    bool running = false;
    // Goes with stopSignal, on which both pause() and hold() wait.
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    // Requests waiting on a held script, oldest first, and those released; under stopMutex.
    QList<QPair<qint64, QString>> heldRequests;
    // Sequence numbers set by releaseHeld(); the hold() that wakes for one takes it out again.
    QSet<qint64> released;

    bool startSockets(QString* error);
    void stopSockets();
    // Runs f on each WebSocket listener's thread and waits for it.
    template<typename F>
    void onSockets(F f) const
    {
        for (ZEBFakeSocketServer* s : {ws, wss}) {
            if (s)
                QMetaObject::invokeMethod(s, [s, f]() { f(s); }, Qt::BlockingQueuedConnection);
        }
    }

    // Its event loop runs the blocking calls of onSockets(), so those must not be made from this
    // thread itself: it would wait for itself forever.
    QThread* socketThread = nullptr;
    ZEBFakeSocketServer* ws = nullptr;
    ZEBFakeSocketServer* wss = nullptr;
    QString wsUrl;
    QString wssUrl;
};

// Needs the base URLs that bind() sets; an empty one means that kind was not asked for and gets no
// WebSocket either. After a failure the thread and any server remain for stopSockets() to remove.
bool ZEBFakeService::Private::startSockets(QString* error)
{
    socketThread = new QThread();
    socketThread->setObjectName(QStringLiteral("fake-websocket"));
    socketThread->start();
    auto open = [&](bool tls, const QString& restBase, ZEBFakeSocketServer** slot, QString* url) {
        auto* server = new ZEBFakeSocketServer(&api);
        // Moved before listen() so that the sockets it opens belong to the thread that serves
        // them. The slot is filled before listening, so a server that fails to listen is still
        // found and deleted.
        server->moveToThread(socketThread);
        *slot = server;
        const QByteArray cert = tls ? certificates.serverCertificatePem() : QByteArray();
        const QByteArray key = tls ? certificates.serverKeyPem() : QByteArray();
        // Blocks until listen() has run on the other thread and its result is in *url; an empty
        // URL counts as failure.
        QMetaObject::invokeMethod(server, [=]() { return server->listen(tls, cert, key, restBase); },
                                  Qt::BlockingQueuedConnection, url);
        return !url->isEmpty();
    };
    if ((!http.baseUrl.isEmpty() && !open(false, http.baseUrl, &ws, &wsUrl))
        || (!https.baseUrl.isEmpty() && !open(true, https.baseUrl, &wss, &wssUrl))) {
        *error = QStringLiteral("cannot open the WebSocket listener");
        return false;
    }
    api.setSocketUrls(wsUrl, wssUrl);
    return true;
}

void ZEBFakeService::Private::stopSockets()
{
    if (!socketThread)
        return;
    for (ZEBFakeSocketServer** slot : {&ws, &wss}) {
        if (ZEBFakeSocketServer* s = *slot) {
            // Closed and deleted on the thread it lives on, while that thread's event loop still
            // runs. The blocking call returns once the object is gone.
            QMetaObject::invokeMethod(s, [s]() { s->close(); delete s; }, Qt::BlockingQueuedConnection);
            *slot = nullptr;
        }
    }
    // quit() only asks the event loop to end; wait() is needed because deleting a QThread that
    // still runs aborts the program.
    socketThread->quit();
    socketThread->wait();
    delete socketThread;
    socketThread = nullptr;
    wsUrl.clear();
    wssUrl.clear();
}

// Opens one listener and returns once its accept loop runs. start() uses it for the first opening
// and setRestDown() for coming back on the same port.
bool ZEBFakeService::Private::bind(Listener& l, bool tls, int port, QString* error)
{
    if (tls) {
        X509* cert = static_cast<X509*>(certificates.serverCertificate());
        EVP_PKEY* key = static_cast<EVP_PKEY*>(certificates.serverKey());
        // The key check comes last because it compares the key with the certificate loaded just
        // before. A false result leaves the server invalid, which is_valid() reports below.
        l.server.reset(new httplib::SSLServer([cert, key](SSL_CTX& ctx) {
            return SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION) == 1 && SSL_CTX_use_certificate(&ctx, cert) == 1
                && SSL_CTX_use_PrivateKey(&ctx, key) == 1 && SSL_CTX_check_private_key(&ctx) == 1;
        }));
    } else {
        l.server.reset(new httplib::Server());
    }
    if (!l.server->is_valid()) {
        *error = QStringLiteral("cannot set up the %1 listener").arg(tls ? "TLS" : "plain");
        return false;
    }
    // Shared, because the callback kept by the server can outlive this call. It stays
    // INVALID_SOCKET if no socket was handed over.
    auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
    // Qt sends a request's headers from its network thread but its body only once the thread that made
    // the request hands it over: a busy client's body can come seconds after its headers.
    ZEBFakePatience::apply(*l.server, [listening](socket_t sock) { *listening = sock; });
    // These settings must be in place before the listener thread starts to accept connections.
    l.server->set_keep_alive_timeout(kKeepAliveSeconds);
    l.server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    l.server->set_payload_max_length(kMaxBodyBytes);
    // The two calls report differently: one returns the port the system chose, the other only
    // success. Both are brought to one value where 0 or less means failure.
    l.port = port == 0 ? l.server->bind_to_any_port(kHost) : (l.server->bind_to_port(kHost, port) ? port : -1);
    if (l.port <= 0) {
        *error = QStringLiteral("cannot listen on %1:%2").arg(QLatin1String(kHost)).arg(port);
        return false;
    }
    // Listening again only widens the queue of the same socket.
    if (*listening != INVALID_SOCKET)
        ::listen(*listening, kListenBacklog);
    // Uses the port really bound, so a request for port 0 still gives a usable URL.
    l.baseUrl = QStringLiteral("%1://%2:%3/").arg(tls ? "https" : "http", QLatin1String(kHost)).arg(l.port);
    const QString baseUrl = l.baseUrl;
    // Holds its own copy of the base URL, so worker threads do not read a Listener field that
    // stop() clears.
    auto handler = [this, baseUrl](const httplib::Request& req, httplib::Response& res) {
        dispatch(req, res, baseUrl);
    };
    // One handler takes any path, and the routing happens in dispatch(). httplib answers HEAD
    // through the GET handlers.
    l.server->Get(".*", handler);
    l.server->Post(".*", handler);
    l.server->Put(".*", handler);
    l.server->Delete(".*", handler);
    l.server->Patch(".*", handler);
    // The thread gets the bare server pointer, so the server must not be reset before the thread
    // is joined.
    httplib::Server* server = l.server.get();
    l.thread = std::thread([server] { server->listen_after_bind(); });
    // stop() only reaches a server that has entered its accept loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (!server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Reached after the deadline, or when the loop did not come up in time; the caller gets an
    // error instead of a port that may not answer.
    if (!server->is_running()) {
        *error = QStringLiteral("the listener on port %1 did not start").arg(l.port);
        return false;
    }
    return true;
}

bool ZEBFakeService::Private::pause(int ms)
{
    std::unique_lock<std::mutex> lock(stopMutex);
    // wait_for() returns the predicate, so the negation gives true when the time ran out and false
    // when stopping. A delay of -5 or 0 returns at once, and a long one is cut to
    // kMaxScriptDelayMs.
    return !stopSignal.wait_for(lock, std::chrono::milliseconds(qBound(0, ms, kMaxScriptDelayMs)),
                                [this] { return stopping; });
}

bool ZEBFakeService::Private::hold(qint64 seq, const QString& path)
{
    std::unique_lock<std::mutex> lock(stopMutex);
    // Listed under the same lock the wait gives up, so releaseHeld() cannot slip in between and
    // have its wake-up lost.
    heldRequests.append({seq, path});
    stopSignal.wait(lock, [this, seq] { return stopping || released.contains(seq); });
    // releaseHeld() has already taken the entry out; this matters when the wait ended through
    // stopping.
    heldRequests.removeAll({seq, path});
    // remove() runs first so that the mark is cleared even when the service is stopping.
    return released.remove(seq) && !stopping;
}

// True when the request was one of the test calls and has been answered. "held" cannot be set over
// HTTP, as ZEBFakeScript::fromJson() does not read it.
bool ZEBFakeService::Private::testEndpoint(const httplib::Request& req, httplib::Response& res)
{
    if (req.path == "/__log" && req.method == "GET") {
        QJsonArray entries;
        for (const ZEBFakeLogEntry& e : log.entries())
            entries.append(e.toJson());
        writeJson(res, 200, QJsonDocument(entries));
        return true;
    }
    if (req.path == "/__script" && req.method == "POST") {
        ZEBFakeScript script;
        QString error;
        const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
        // A body that is not a JSON object arrives here as an empty one and fails for want of a
        // "path", so it also gets 400.
        if (!ZEBFakeScript::fromJson(json, &script, &error)) {
            writeJson(res, 400, QJsonDocument(QJsonObject{{"detail", error}}));
            return true;
        }
        log.addScript(script);
        writeJson(res, 200, QJsonDocument(QJsonObject{{"result", true}}));
        return true;
    }
    if (req.path == "/__reset" && req.method == "POST") {
        QString error;
        log.clear();
        log.clearScripts();
        // The log and the scripts are already cleared at this point, even if the API then fails
        // and the answer is 500.
        const bool ok = api.reset(&error);
        writeJson(res, ok ? 200 : 500, QJsonDocument(QJsonObject{{"result", ok}, {"detail", error}}));
        return true;
    }
    return false;
}

void ZEBFakeService::Private::dispatch(const httplib::Request& req, httplib::Response& res, const QString& baseUrl)
{
    // Comes before logging, so reading the log does not add to it and a script cannot catch a test
    // call.
    if (testEndpoint(req, res))
        return;
    ZEBFakeCall call;
    call.method = text(req.method);
    call.path = text(req.path);
    // req.path is decoded and has no query, so the query is cut from the raw target with its
    // escapes kept: "/a?x=1%202" gives "x=1%202".
    const size_t q = req.target.find('?');
    call.query = q == std::string::npos ? QString() : text(req.target.substr(q + 1));
    call.rawBody = QByteArray::fromStdString(req.body);
    call.baseUrl = baseUrl;

    ZEBFakeLogEntry entry;
    entry.method = call.method;
    entry.path = call.path;
    entry.query = call.query;
    entry.body = call.rawBody;
    // The log keeps header names as received; the API gets them in lower case so that lookups
    // there need no case handling.
    for (const auto& h : req.headers) {
        if (isPseudoHeader(h.first))
            continue;
        entry.headers.append({text(h.first), text(h.second)});
        call.headers.insert(text(h.first).toLower(), text(h.second));
    }
    // Logged before any wait, so a test can see a held request while its status is still 0.
    const qint64 seq = log.append(entry);

    ZEBFakeScript script;
    if (log.takeScript(call.method, call.path, &script)) {
        // The hold comes before the delay, so delay_ms counts from the release. If either wait is
        // cut short by stopping, the client gets 503 and the API is not asked.
        if ((script.held && !hold(seq, call.path)) || !pause(script.delayMs)) {
            res.status = 503;
            log.setStatus(seq, res.status);
            return;
        }
        // With status 0 the script only delayed the request, which then goes on to the API.
        if (script.status != 0) {
            ZEBFakeReply reply = ZEBFakeReply::text(script.status, script.body, script.contentType);
            reply.headers = script.headers;
            write(reply, req, res);
            // Takes res.status and not the script's, because write() may have turned a 200 into
            // 206 or 416.
            log.setStatus(seq, res.status);
            return;
        }
    }
    write(api.handle(call), req, res);
    log.setStatus(seq, res.status);
}

// Fills the response from the reply's body or from its file. The headers go in first, so they are
// also sent with the 404 and 416 set here.
void ZEBFakeService::Private::write(const ZEBFakeReply& reply, const httplib::Request& req, httplib::Response& res)
{
    for (const auto& h : reply.headers)
        res.set_header(h.first.toStdString(), h.second.toStdString());
    // Shared because the provider below is a copyable function that httplib calls after write()
    // has returned; the file closes with its last copy.
    std::shared_ptr<std::ifstream> file;
    qint64 size = reply.body.size();
    if (!reply.filePath.isEmpty()) {
        file = std::make_shared<std::ifstream>(QFile::encodeName(reply.filePath).toStdString(), std::ios::binary);
        size = QFileInfo(reply.filePath).size();
        // A file that cannot be opened turns the reply into a 404, whatever status it carried.
        if (!*file || size < 0) {
            res.status = 404;
            res.set_content("{\"detail\":\"Not found.\"}", "application/json");
            return;
        }
    }
    res.status = reply.status;
    // Only a 200 can become 206 or 416; another status stays as the reply set it, even if the
    // client asked for a range.
    if (reply.status == 200 && !req.ranges.empty()) {
        if (!fitRanges(req, size_t(size))) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
        // httplib cuts the ranges from the content but leaves a status set here as it is.
        res.status = 206;
    }
    if (!file) {
        res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
        return;
    }
    // Players seek in recordings with ranges, cut by httplib from this provider.
    res.set_content_provider(size_t(size), reply.contentType.toStdString(),
                             [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // httplib calls again with the rest until the length is sent:
                                 // 150000 bytes go out as 65536, 65536 and 18928.
                                 std::vector<char> buffer(std::min(length, kFileChunk));
                                 // A read that ran into the end leaves the stream failed, and
                                 // seekg() would do nothing until that is cleared.
                                 file->clear();
                                 file->seekg(std::streamoff(offset));
                                 file->read(buffer.data(), std::streamsize(buffer.size()));
                                 const std::streamsize n = file->gcount();
                                 // False ends the transfer: either nothing could be read, as when
                                 // the file became shorter, or the client has gone.
                                 return n > 0 && sink.write(buffer.data(), size_t(n));
                             });
}

ZEBFakeService::ZEBFakeService(const Options& options)
    : d(new Private(options))
{
}

// Joins the threads while the private state they use still exists.
ZEBFakeService::~ZEBFakeService()
{
    stop();
}

// Loads everything, then opens the listeners that were asked for. A second call while running
// changes nothing and returns true.
bool ZEBFakeService::start(QString* error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    if (d->running)
        return true;
    // A reference, so the media folder worked out below stays in the options.
    Options& o = d->options;
    QJsonObject scenario = o.scenario;
    // A scenario given as an object wins over the path. A file that cannot be opened, cannot be
    // parsed or holds no object ends in the same error.
    if (scenario.isEmpty() && !o.scenarioPath.isEmpty()) {
        QFile f(o.scenarioPath);
        QJsonParseError parseError;
        const QJsonDocument doc =
            f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &parseError) : QJsonDocument();
        if (!doc.isObject()) {
            *error = QStringLiteral("cannot read the scenario %1").arg(o.scenarioPath);
            return false;
        }
        scenario = doc.object();
    }
    // Without a folder of its own the service looks for "media" beside the scenario file.
    if (o.mediaDir.isEmpty() && !o.scenarioPath.isEmpty())
        o.mediaDir = QFileInfo(o.scenarioPath).absolutePath() + QStringLiteral("/media");
    const QString passphrase = o.passphrase.isEmpty() ? ZEBInstallSettings::passphrase() : o.passphrase;
    if (passphrase.isEmpty()) {
        *error = QStringLiteral("no protection passphrase");
        return false;
    }
    if (!d->api.load(scenario, passphrase, o.mediaDir, o.startTime, error))
        return false;
    // A negative port means the listener is not wanted, while 0 lets the system choose a port.
    if (o.httpPort < 0 && o.httpsPort < 0) {
        *error = QStringLiteral("neither a plain nor a TLS port was asked for");
        return false;
    }
    if (o.httpsPort >= 0) {
        // Without a CA path a new CA is made; otherwise the given one signs the server
        // certificate. This precedes bind(), which hands the certificate and key to the TLS
        // listener.
        const bool caReady = o.caCertPath.isEmpty() ? d->certificates.createCa(error)
                                                    : d->certificates.loadCa(o.caCertPath, o.caKeyPath, error);
        if (!caReady || !d->certificates.createServerCertificate(o.certificateNames, error))
            return false;
    }
    {
        std::lock_guard<std::mutex> lock(d->stopMutex);
        // Left true by an earlier stop(), it would make scripted waits end at once with 503 after
        // a restart.
        d->stopping = false;
    }
    // Set before the listeners open, because stop() returns early when it is false and could then
    // not clear up a start that failed halfway.
    d->running = true;
    if ((o.httpPort >= 0 && !d->bind(d->http, false, o.httpPort, error))
        || (o.httpsPort >= 0 && !d->bind(d->https, true, o.httpsPort, error)) || !d->startSockets(error)) {
        stop();
        return false;
    }
    return true;
}

void ZEBFakeService::stop()
{
    if (!d->running)
        return;
    {
        std::lock_guard<std::mutex> lock(d->stopMutex);
        // Changed under the mutex, so a handler that has just tested the flag cannot miss the
        // wake-up that follows.
        d->stopping = true;
    }
    d->stopSignal.notify_all();
    d->stopSockets();
    for (Listener* l : {&d->http, &d->https}) {
        if (l->server)
            l->server->stop();
        // Waits for requests in progress, which can end because pause() and hold() were woken
        // above. Only then may the server object go.
        if (l->thread.joinable())
            l->thread.join();
        l->server.reset();
        // Port 0 tells a stopped listener from one that setRestDown() has taken down for a while.
        l->port = 0;
        l->baseUrl.clear();
    }
    d->running = false;
}

// Takes the HTTP listeners away and brings them back, while the WebSocket listeners stay open.
void ZEBFakeService::setRestDown(bool down)
{
    if (!d->running)
        return;
    for (const auto& [l, tls] : {std::make_pair(&d->http, false), std::make_pair(&d->https, true)}) {
        if (down && l->server) {
            l->server->stop();
            // The stop flag is not set here, so a request in hold() keeps this waiting until
            // releaseHeld() is called from another thread.
            if (l->thread.joinable())
                l->thread.join();
            l->server.reset(); // the port is kept for coming back
        } else if (!down && !l->server && l->port > 0) {
            // Coming back needs the old port to be still free. As there is no return value, a
            // failure is only logged.
            QString error;
            if (!d->bind(*l, tls, l->port, &error))
                qWarning().noquote() << "fake service:" << error;
        }
    }
}

bool ZEBFakeService::isRunning() const
{
    return d->running;
}

// 0 before start() and after stop(); while the REST side is down it still gives the port to come
// back on.
int ZEBFakeService::httpPort() const
{
    return d->http.port;
}

int ZEBFakeService::httpsPort() const
{
    return d->https.port;
}

QString ZEBFakeService::httpUrl() const
{
    return d->http.baseUrl;
}

QString ZEBFakeService::httpsUrl() const
{
    return d->https.baseUrl;
}

QByteArray ZEBFakeService::caCertificatePem() const
{
    return d->certificates.caCertificatePem();
}

bool ZEBFakeService::writeCaCertificate(const QString& path, QString* error) const
{
    const QByteArray pem = caCertificatePem();
    // QSaveFile writes beside the target and moves it into place on commit(), so a failed write
    // leaves an existing file as it was. An empty PEM is refused before anything is opened.
    QSaveFile f(path);
    if (pem.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(pem) != pem.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("cannot write the CA certificate to %1").arg(path);
        return false;
    }
    return true;
}

QList<ZEBFakeLogEntry> ZEBFakeService::requestLog() const
{
    return d->log.entries();
}

void ZEBFakeService::clearLog()
{
    d->log.clear();
}

void ZEBFakeService::addScript(const ZEBFakeScript& script)
{
    d->log.addScript(script);
}

// Frees the request that has waited longest on that path, one for each call. False means none is
// waiting yet, so the caller must first let the request arrive.
bool ZEBFakeService::releaseHeld(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(d->stopMutex);
        const auto waiting = std::find_if(d->heldRequests.begin(), d->heldRequests.end(),
                                          [&path](const QPair<qint64, QString>& r) { return r.second == path; });
        if (waiting == d->heldRequests.end())
            return false;
        d->released.insert(waiting->first);
        // Erased at once, so a second call made before the handler wakes picks the next request
        // and not the same one.
        d->heldRequests.erase(waiting);
    }
    // Handlers in pause() wait on the same signal, so waking just one could reach the wrong
    // thread.
    d->stopSignal.notify_all();
    return true;
}

// The same steps as the "/__reset" call. The listeners stay open with their ports.
bool ZEBFakeService::reset(QString* error)
{
    d->log.clear();
    d->log.clearScripts();
    return d->api.reset(error);
}

QString ZEBFakeService::relayLink(const QString& serial, const QString& plainToken, bool tls)
{
    // Falls back to the plain base URL when TLS is wanted but no TLS listener is open.
    return d->api.relayLink(serial, plainToken, tls && !httpsUrl().isEmpty() ? httpsUrl() : httpUrl());
}

QStringList ZEBFakeService::tokensOf(const QString& phone) const
{
    return d->api.tokensOf(phone);
}

QJsonArray ZEBFakeService::supportRequests() const
{
    return d->api.supportRequests();
}

QString ZEBFakeService::wsUrl() const
{
    return d->wsUrl;
}

QString ZEBFakeService::wssUrl() const
{
    return d->wssUrl;
}

void ZEBFakeService::socketPush(const QJsonObject& json)
{
    // The object is captured by value, and the call returns after both listeners have run push().
    d->onSockets([json](ZEBFakeSocketServer* s) { s->push(json); });
}

void ZEBFakeService::socketCloseClients()
{
    d->onSockets([](ZEBFakeSocketServer* s) { s->closeClients(); });
}

void ZEBFakeService::socketDropClients()
{
    d->onSockets([](ZEBFakeSocketServer* s) { s->dropClients(); });
}

void ZEBFakeService::setSocketDown(bool down)
{
    d->onSockets([down](ZEBFakeSocketServer* s) { s->setDown(down); });
}

int ZEBFakeService::socketClientCount() const
{
    std::atomic<int> n{0};
    // Capturing n by reference is sound because onSockets() waits for each call to finish.
    d->onSockets([&n](ZEBFakeSocketServer* s) { n += s->clientCount(); });
    return n;
}

// Events of the plain listener come first, then those of the TLS one; the two lists are not merged
// by time.
QList<ZEBFakeSocketEvent> ZEBFakeService::socketEvents() const
{
    QList<ZEBFakeSocketEvent> out;
    for (ZEBFakeSocketServer* s : {d->ws, d->wss}) {
        if (s)
            out += s->events();
    }
    return out;
}

void ZEBFakeService::clearSocketEvents()
{
    // Both pointers are null while the service is stopped, so the call then does nothing.
    for (ZEBFakeSocketServer* s : {d->ws, d->wss}) {
        if (s)
            s->clearEvents();
    }
}

/*
 * Answers GET and POST requests through one catch-all handler that records the request, then looks
 * its path up among the responders and, failing that, the fixed replies. The server runs on its
 * own thread while tests script it and read the record from theirs, so one mutex guards the three
 * containers. Replies can be added or replaced while it runs. A path with neither gets a 404 but
 * is still recorded.
 */
#pragma once

// A scripted HTTP(S) peer on 127.0.0.1 for the REST client tests: each path answers with the status,
// body, headers and delay a test set for it, and every request is kept for the test to inspect.

#include "ZEBFakePatience.h"

#include <httplib.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ScriptedReply
{
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::string location;
    int delayMs = 0;
};

struct SeenRequest
{
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;

    bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    // The first value of the header, its name matched without regard to case; empty both when it
    // is absent and when its value is empty, which hasHeader() tells apart.
    std::string header(const std::string& name) const
    {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// A 200 with the object as its compact JSON body.
inline ScriptedReply jsonReply(const QJsonObject& body, int delayMs = 0)
{
    ScriptedReply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
    reply.delayMs = delayMs;
    return reply;
}

// The JSON object a request carried.
inline QJsonObject bodyOf(const SeenRequest& request)
{
    // A body that is not valid JSON, or is not an object, gives an empty object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

class LocalRestServer
{
public:
    explicit LocalRestServer(std::unique_ptr<httplib::Server> server)
        : m_server(std::move(server))
    {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); };
        m_server->Get(".*", handler);
        m_server->Post(".*", handler);
        ZEBFakePatience::apply(*m_server);
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this]() { m_server->listen_after_bind(); });
        // Waiting until the listener runs lets a test connect at once, and lets the destructor's
        // stop() act on a running server.
        while (!m_server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The flag goes up first, so that a handler in its delay leaves within about one 10 ms step;
    // the join must then come before the members the handler uses are destroyed.
    ~LocalRestServer()
    {
        m_stopping = true;
        m_server->stop();
        m_thread.join();
    }

    bool valid() const { return m_port > 0; }
    int port() const { return m_port; }

    // Replaces an earlier reply for the path, but a responder on the same path still wins. The
    // path is matched exactly and without its query: "/a?x=1" is looked up as "/a".
    void script(const std::string& path, const ScriptedReply& reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[path] = reply;
    }

    // The reply of each request on the path is chosen from the request (called on the server's thread).
    void respond(const std::string& path, std::function<ScriptedReply(const SeenRequest&)> responder)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_responders[path] = std::move(responder);
    }

    // path needs its leading slash and goes in last, so percent escapes in it are not taken for
    // place markers.
    QString url(const QString& scheme, const QString& path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path);
    }

    std::vector<SeenRequest> seen(const std::string& path) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<SeenRequest> out;
        for (const SeenRequest& r : m_seen)
            if (r.path == path)
                out.push_back(r);
        return out;
    }

    // Counts a request from its arrival on, even while its reply is still delayed.
    int hits(const std::string& path) const { return int(seen(path).size()); }

private:
    void answer(const httplib::Request& req, httplib::Response& res)
    {
        ScriptedReply reply;
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.push_back(SeenRequest{req.method, req.path, req.body, req.headers});
            auto responder = m_responders.find(req.path);
            auto it = m_replies.find(req.path);
            // The responder runs with m_mutex held, so it must not call script(), respond(),
            // seen() or hits() here: the mutex is not recursive.
            if (responder != m_responders.end()) {
                reply = responder->second(m_seen.back());
                known = true;
            } else if (it != m_replies.end()) {
                reply = it->second;
                known = true;
            }
        }
        if (!known) {
            res.status = 404;
            return;
        }
        // Sleeps outside the lock, so other requests are served meanwhile. The steps round the
        // delay up: 25 ms takes three sleeps, about 30 ms.
        for (int waited = 0; waited < reply.delayMs && !m_stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.status = reply.status;
        if (!reply.location.empty())
            res.set_header("Location", reply.location);
        if (!reply.body.empty())
            res.set_content(reply.body, reply.contentType.c_str());
    }

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::string, ScriptedReply> m_replies;
    std::map<std::string, std::function<ScriptedReply(const SeenRequest&)>> m_responders;
    std::vector<SeenRequest> m_seen;
    std::atomic<bool> m_stopping{false};
    int m_port = -1;
};

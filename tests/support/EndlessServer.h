#pragma once

// A local HTTP peer on 127.0.0.1 whose answers never end: /chunked streams chunks for ever, /announced
// announces a body far larger than any bound and streams it, /overlong announces one chunk and streams
// chunks for ever past it (a chunked body with a length too), /closed streams a body for ever that only
// the end of the connection would end (no length, not chunked), /endless.m3u8 is an HLS playlist whose
// segment list never ends, /picture streams a picture type (sent as it is, not compressed) for ever and
// /stalled sends one chunk of a picture and then nothing until release(), and /compressed answers a small
// gzip body that inflates to kCompressedZeros zero bytes, sent compressed whatever the client asked for
// (it notes what the client asked). holdBodies() keeps every endless body back (headers go out) until
// passBodies(). It counts what it managed to send, notes
// each answer that ended (the client went away), the most answers running at once, and measures the
// peak memory of the process meanwhile, so a test can show that the client closed the transfer and how
// much it let in.

#include "CompressedZeros.h"
#include "PeakMemory.h"
#include "ZEBFakePatience.h"

#include <httplib.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

class EndlessServer
{
public:
    static constexpr size_t kChunkBytes = 64 * 1024;
    static constexpr size_t kAnnouncedBytes = size_t(1) << 40;
    // Far more than any bound or the memory a test allows, in a body of a few hundred KB.
    static constexpr long long kCompressedZeros = 256LL * 1024 * 1024;
    static const std::string& compressedBody() { return gzipOfZeros(kCompressedZeros); }

    // threads: answers the server can run at once (0: cpp-httplib's default, a few per core).
    explicit EndlessServer(int threads = 0)
        : m_chunk(kChunkBytes, 'x')
        , m_playlistChunk(playlistLines())
    {
        if (threads > 0)
            m_server.new_task_queue = [threads]() { return new httplib::ThreadPool(size_t(threads)); };
        m_server.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
            begin();
            res.set_chunked_content_provider(
                "application/json", [this](size_t, httplib::DataSink& sink) { return pour(sink); },
                [this](bool) { end(); });
        });
        m_server.Get("/announced", [this](const httplib::Request&, httplib::Response& res) {
            begin();
            res.set_content_provider(
                kAnnouncedBytes, "application/json", [this](size_t, size_t, httplib::DataSink& sink) { return pour(sink); },
                [this](bool) { end(); });
        });
        m_server.Get("/closed", [this](const httplib::Request&, httplib::Response& res) {
            begin();
            res.set_content_provider(
                "text/html", [this](size_t, httplib::DataSink& sink) { return pour(sink); }, [this](bool) { end(); });
        });
        m_server.Get("/overlong", [this](const httplib::Request&, httplib::Response& res) {
            begin();
            res.set_header("Content-Length", std::to_string(kChunkBytes));
            res.set_chunked_content_provider(
                "video/mp4", [this](size_t, httplib::DataSink& sink) { return pour(sink); }, [this](bool) { end(); });
        });
        m_server.Get("/picture", [this](const httplib::Request&, httplib::Response& res) {
            begin();
            res.set_chunked_content_provider(
                "image/jpeg", [this](size_t, httplib::DataSink& sink) { return pour(sink); }, [this](bool) { end(); });
        });
        m_server.Get("/stalled", [this](const httplib::Request&, httplib::Response& res) {
            begin();
            res.set_chunked_content_provider(
                "image/jpeg",
                [this](size_t offset, httplib::DataSink& sink) {
                    if (offset == 0)
                        return pour(sink);
                    while (!m_stopping && !m_released)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    sink.done();
                    return true;
                },
                [this](bool) { end(); });
        });
        m_server.Get("/compressed", [this](const httplib::Request& req, httplib::Response& res) {
            begin();
            {
                std::lock_guard<std::mutex> guard(m_askedLock);
                m_askedEncoding = req.get_header_value("Accept-Encoding");
            }
            const std::string& body = compressedBody();
            res.set_header("Content-Encoding", "gzip");
            // A type the server library never compresses itself: the body goes out as made.
            res.set_content_provider(
                body.size(), "image/jpeg",
                [this, &body](size_t offset, size_t length, httplib::DataSink& sink) {
                    const size_t n = std::min(length, kChunkBytes);
                    if (m_stopping || !sink.write(body.data() + offset, n))
                        return false;
                    m_sent += qint64(n);
                    return true;
                },
                [this](bool) { end(); });
        });
        m_server.Get("/endless.m3u8", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/vnd.apple.mpegurl",
                [this](size_t offset, httplib::DataSink& sink) {
                    static const std::string head = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n";
                    if (offset == 0 && !sink.write(head.data(), head.size()))
                        return false;
                    return pour(sink, m_playlistChunk);
                },
                [this](bool) { ++m_ended; });
        });
        // A starved client reads the endless body late: only the client's own bounds may end it.
        ZEBFakePatience::apply(m_server);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this]() { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~EndlessServer()
    {
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }

    bool valid() const { return m_port > 0; }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    // Body bytes the client's side accepted, and answers whose transfer has ended.
    qint64 sent() const { return m_sent; }
    int ended() const { return m_ended; }
    // Answers begun (all but the playlist), and the most of them running at once.
    int begun() const { return m_begun; }
    int peakRunning() const { return m_peakRunning; }
    // /stalled answers end, now and from now on.
    void release() { m_released = true; }
    // Endless bodies wait until passBodies(), so that a client can be set up before the first byte.
    void holdBodies() { m_holding = true; }
    void passBodies() { m_holding = false; }
    // The Accept-Encoding of the last /compressed request.
    std::string askedEncoding() const
    {
        std::lock_guard<std::mutex> guard(m_askedLock);
        return m_askedEncoding;
    }

    // Peak resident memory of the process from here on.
    void startMeasuring() { m_peak.start(); }
    qint64 peakGrowth() const { return m_peak.growth(); }

private:
    static std::string playlistLines()
    {
        std::string lines;
        for (int i = 0; lines.size() < kChunkBytes; ++i)
            lines += "#EXTINF:1.000,\nsegment" + std::to_string(i) + ".ts\n";
        return lines;
    }

    void begin()
    {
        ++m_begun;
        const int running = ++m_running;
        int peak = m_peakRunning;
        while (running > peak && !m_peakRunning.compare_exchange_weak(peak, running)) {
        }
    }
    void end()
    {
        --m_running;
        ++m_ended;
    }

    bool pour(httplib::DataSink& sink) { return pour(sink, m_chunk); }
    bool pour(httplib::DataSink& sink, const std::string& chunk)
    {
        while (m_holding && !m_stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (m_stopping || !sink.write(chunk.data(), chunk.size()))
            return false;
        m_sent += qint64(chunk.size());
        return true;
    }

    httplib::Server m_server;
    std::thread m_thread;
    const std::string m_chunk;
    const std::string m_playlistChunk;
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_ended{0};
    std::atomic<int> m_begun{0};
    std::atomic<int> m_running{0};
    std::atomic<int> m_peakRunning{0};
    std::atomic<bool> m_released{false};
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_askedLock;
    std::string m_askedEncoding;
    int m_port = -1;
    PeakMemory m_peak;
};

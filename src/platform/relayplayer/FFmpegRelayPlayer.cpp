/*
 * Plays relay URLs behind integer handles, giving each handle a session with at most one
 * MediaStream and passing that stream's events to plain callbacks. A handle comes from create(),
 * gets its stream in playUrl(), serves snapshots and recordings while the stream exists, and ends
 * with destroy(). m_lock guards the handle map and each session's lock guards its stream; the two
 * are not held together, so a slow call on one handle does not block the others.
 */
#include "FFmpegRelayPlayer.h"

#include "ZEBTlsTrust.h"
#include "media/MediaStream.h"
#include "ZEBPrivateFile.h"

#include <QFile>
#include <QImage>
#include <QUrl>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>

// The callbacks are set in create() and user in playUrl() before the stream starts, so the stream
// thread reads them without the lock.
struct FFmpegRelayPlayer::Session
{
    RelayStreamOkCallback streamOk = nullptr;
    RelayFailCallback failed = nullptr;
    RelayCaptureDoneCallback captureDone = nullptr;
    RelayRecordStartedCallback recordStarted = nullptr;
    void* user = nullptr;
    // Guards stream: calls on a handle may come from the play thread and the GUI thread at once.
    std::mutex lock;
    // Null until playUrl() and again after destroy(); calls in between those states do nothing.
    std::unique_ptr<MediaStream> stream;
};

FFmpegRelayPlayer::FFmpegRelayPlayer(int openTimeoutMs, int readTimeoutMs)
    : m_openTimeoutMs(openTimeoutMs)
    , m_readTimeoutMs(readTimeoutMs)
{
}

FFmpegRelayPlayer::~FFmpegRelayPlayer()
{
    std::map<int, std::shared_ptr<Session>> sessions;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Taken out first, so m_lock is free while the streams are torn down; a callback that
        // looks up its handle meanwhile finds no session instead of waiting.
        sessions.swap(m_sessions);
    }
    for (auto& s : sessions) {
        std::lock_guard<std::mutex> guard(s.second->lock);
        s.second->stream.reset();
    }
}

void FFmpegRelayPlayer::init()
{
    // Nothing to do yet: FFmpeg's network layer is set up with the first play, so that a start that
    // plays nothing does not open FFmpeg's libraries (media/FFmpegLibrary.h).
}

void FFmpegRelayPlayer::initNetwork()
{
    static std::once_flag once;
    // Once per process, whatever the number of players; a second first play waits until the setup
    // is done.
    std::call_once(once, [] { avformat_network_init(); });
}

int FFmpegRelayPlayer::create(int, RelayStreamOkCallback streamOk, RelayFailCallback failed,
                              RelayCaptureDoneCallback captureDone, RelayRecordStartedCallback recordStarted)
{
    auto s = std::make_shared<Session>();
    s->streamOk = streamOk;
    s->failed = failed;
    s->captureDone = captureDone;
    s->recordStarted = recordStarted;
    std::lock_guard<std::mutex> guard(m_lock);
    // Handles count up and are not reused, so a stale one cannot reach a newer session.
    const int handle = m_nextHandle++;
    m_sessions[handle] = s;
    return handle;
}

std::shared_ptr<FFmpegRelayPlayer::Session> FFmpegRelayPlayer::session(int handle) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_sessions.find(handle);
    return it == m_sessions.end() ? nullptr : it->second;
}

bool FFmpegRelayPlayer::isAllowedUrl(const QByteArray& url)
{
    const QUrl parsed(QString::fromUtf8(url));
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && MediaOptions::networkOnly(QString()).allowedSchemes.contains(scheme);
}

void FFmpegRelayPlayer::playUrl(int handle, const QByteArray& url, void* user, WId window)
{
    std::shared_ptr<Session> s = session(handle);
    if (!s)
        return;
    std::lock_guard<std::mutex> guard(s->lock);
    // Only destroy() takes the stream away, so a handle plays one URL in its life, even after that
    // stream has ended.
    if (s->stream)
        return;
    s->user = user;
    initNetwork();
    MediaOptions options = MediaOptions::networkOnly(QString::fromUtf8(url));
    // The list must not be left empty, which MediaOptions takes as any source allowed; no URL
    // scheme can be a lone dash, so this one matches nothing.
    if (!isAllowedUrl(url))
        options.allowedSchemes = QStringList{QStringLiteral("-")};   // refused on the stream thread, like any failure
    // The client's trust, as for its other connections to the service.
    options.caFile = QFile::encodeName(ZEBTlsTrust::caFile());
    options.openTimeoutMs = m_openTimeoutMs;
    options.readTimeoutMs = m_readTimeoutMs;
    options.window = window;
    options.pace = true;
    options.live = true;
    options.loop = false;

    // The callbacks hold the session's values, not the session: the stream is joined before it dies.
    Session* raw = s.get();
    MediaStream::Callbacks callbacks;
    callbacks.firstFrame = [raw](const MediaStreamInfo& info) {
        RelayStreamInfo out;
        out.width = info.width;
        out.height = info.height;
        // Rounded to the nearest whole number, so 29.97 is reported as 30; an unknown rate stays
        // 0.
        out.frameRate = info.frameRate > 0 ? int(std::lround(info.frameRate)) : 0;
        if (raw->streamOk)
            raw->streamOk(raw->user, &out);
    };
    // The reason is not passed on: a refused URL, a time-out and a normal end of stream all arrive
    // as the same failure call.
    callbacks.ended = [raw](MediaEnd, bool) {
        if (raw->failed)
            raw->failed(raw->user);
    };
    s->stream.reset(new MediaStream(options, callbacks));
    s->stream->start();
}

// Runs fn with the session's lock held, so destroy() cannot take the stream away during the call.
// The lock is not recursive: fn must not call back into the player for the same handle. Without a
// stream fn is not run, and the caller is not told.
template <typename Fn>
void FFmpegRelayPlayer::withStream(int handle, Fn fn)
{
    std::shared_ptr<Session> s = session(handle);
    if (!s)
        return;
    std::lock_guard<std::mutex> guard(s->lock);
    if (s->stream)
        fn(s.get(), s->stream.get());
}

void FFmpegRelayPlayer::snapshotStart(int handle, const QString& bmpPath)
{
    withStream(handle, [&bmpPath](Session* raw, MediaStream* stream) {
        // Answered from the stream thread, as the library's own threads would.
        stream->post([stream, raw, bmpPath] {
            const QImage image = stream->grabFrame();
            if (!image.isNull() && ZEBPrivateFile::create(bmpPath))
                image.save(bmpPath, "BMP");
            // Called even when there was no picture or the file could not be written, so the
            // receiver has to check the file itself.
            if (raw->captureDone)
                raw->captureDone(raw->user);
        });
    });
}

void FFmpegRelayPlayer::recordStart(int handle, const QString& h264Path)
{
    withStream(handle, [&h264Path](Session* raw, MediaStream* stream) {
        stream->startRecording(h264Path, [raw] {
            if (raw->recordStarted)
                raw->recordStarted(raw->user);
        });
    });
}

void FFmpegRelayPlayer::recordStop(int handle, RelayRecordEnd* end)
{
    withStream(handle, [end](Session*, MediaStream* stream) {
        const MediaStream::RecordingEnd stopped = stream->stopRecording();
        // Without a stream this is never reached and end keeps the caller's values, so they need
        // sensible defaults. A null end still stops the recording.
        if (end) {
            end->cutShort = stopped.cutShort;
            end->spanMs = stopped.spanMs;
        }
    });
}

void FFmpegRelayPlayer::destroy(int handle)
{
    std::shared_ptr<Session> s;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_sessions.find(handle);
        if (it == m_sessions.end())
            return;
        s = it->second;
        // Later calls now find no session, while one that already holds it keeps it alive through
        // its shared pointer.
        m_sessions.erase(it);
    }
    std::unique_ptr<MediaStream> stream;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        // Moved out so that the join happens without the session's lock; a stream callback waiting
        // for that lock would otherwise never finish. s outlives the join, which keeps the raw
        // pointer in the callbacks valid.
        stream = std::move(s->stream);
    }
    // Joins the stream thread (and closes a running record file): no callback after this.
    stream.reset();
}

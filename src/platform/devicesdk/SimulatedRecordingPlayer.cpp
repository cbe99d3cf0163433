#include "SimulatedRecordingPlayer.h"

#include "DeviceSdk.h"
#include "media/MediaStream.h"

#include <QFileInfo>

#include <atomic>

struct SimulatedRecordingPlayer::Playback
{
    std::unique_ptr<MediaStream> stream;
    std::atomic<bool> ended{false};
};

struct SimulatedRecordingPlayer::Transfer
{
    std::unique_ptr<MediaStream> stream;
    std::atomic<bool> done{false};
    std::atomic<bool> failed{false};
};

SimulatedRecordingPlayer::SimulatedRecordingPlayer() = default;

SimulatedRecordingPlayer::~SimulatedRecordingPlayer()
{
    stopAll();
}

std::shared_ptr<SimulatedRecordingPlayer::Playback> SimulatedRecordingPlayer::findPlayback(long handle) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_playbacks.value(handle);
}

std::shared_ptr<SimulatedRecordingPlayer::Transfer> SimulatedRecordingPlayer::findTransfer(long handle) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_transfers.value(handle);
}

bool SimulatedRecordingPlayer::play(long handle, const QString& media, WId window)
{
    if (!QFileInfo(media).isFile())
        return false;
    auto playback = std::make_shared<Playback>();
    MediaOptions options;
    options.source = media;
    options.pace = true;
    options.loop = false;
    options.window = window;
    Playback* raw = playback.get(); // the stream stops before the playback is freed
    MediaStream::Callbacks callbacks;
    callbacks.ended = [raw](MediaEnd, bool) { raw->ended = true; };
    playback->stream = std::make_unique<MediaStream>(options, callbacks);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_playbacks.insert(handle, playback);
    }
    playback->stream->start();
    return true;
}

bool SimulatedRecordingPlayer::control(long handle, int code, int value)
{
    const auto playback = findPlayback(handle);
    if (!playback)
        return false;
    MediaStream* stream = playback->stream.get();
    switch (code) {
    case DeviceSdk::Pause:
        stream->setPaused(true);
        return true;
    case DeviceSdk::Resume:
        stream->setPaused(false);
        return true;
    case DeviceSdk::Fast:
        stream->setSpeed(value ? kFastSpeed : 1.0);
        return true;
    case DeviceSdk::Slow:
        stream->setSpeed(value ? kSlowSpeed : 1.0);
        return true;
    default:
        return false;
    }
}

float SimulatedRecordingPlayer::position(long handle) const
{
    const auto playback = findPlayback(handle);
    if (!playback)
        return 0.f;
    if (playback->ended)
        return 1.f;
    const qint64 duration = playback->stream->durationMs();
    if (duration <= 0)
        return 0.f;
    return qBound(0.f, float(double(playback->stream->positionMs()) / double(duration)), 1.f);
}

bool SimulatedRecordingPlayer::seek(long handle, float fraction)
{
    const auto playback = findPlayback(handle);
    if (!playback || fraction < 0.f || fraction > 1.f)
        return false;
    MediaStream* stream = playback->stream.get();
    // The duration is known once the stream has opened its source, which is before its tasks run.
    stream->post([stream, fraction] { stream->seekTo(qint64(double(fraction) * double(stream->durationMs()))); });
    return true;
}

bool SimulatedRecordingPlayer::stop(long handle)
{
    std::shared_ptr<Playback> playback;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        playback = m_playbacks.take(handle);
    }
    if (!playback)
        return false;
    playback->stream->stop();
    return true;
}

bool SimulatedRecordingPlayer::download(long handle, const QString& media, const QString& path)
{
    if (!QFileInfo(media).isFile())
        return false;
    auto transfer = std::make_shared<Transfer>();
    MediaOptions options;
    options.source = media;
    options.pace = false; // as fast as the file reads
    options.loop = false;
    Transfer* raw = transfer.get(); // the stream stops before the transfer is freed
    MediaStream::Callbacks callbacks;
    callbacks.ended = [raw](MediaEnd reason, bool) {
        // Complete only once the file is closed.
        raw->stream->stopRecording();
        if (reason == MediaEnd::EndOfStream)
            raw->done = true;
        else
            raw->failed = true;
    };
    transfer->stream = std::make_unique<MediaStream>(options, callbacks);
    if (!transfer->stream->startRecording(path))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_transfers.insert(handle, transfer);
    }
    transfer->stream->start();
    return true;
}

int SimulatedRecordingPlayer::progress(long handle) const
{
    const auto transfer = findTransfer(handle);
    if (!transfer || transfer->failed)
        return 0;
    if (transfer->done)
        return 100;
    const qint64 duration = transfer->stream->durationMs();
    if (duration <= 0)
        return 0;
    // 100 is kept for the closed file.
    return int(qBound<qint64>(0, transfer->stream->positionMs() * 100 / duration, 99));
}

bool SimulatedRecordingPlayer::stopDownload(long handle)
{
    std::shared_ptr<Transfer> transfer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        transfer = m_transfers.take(handle);
    }
    if (!transfer)
        return false;
    transfer->stream->stop();
    transfer->stream->stopRecording();
    return true;
}

void SimulatedRecordingPlayer::stopAll()
{
    QHash<long, std::shared_ptr<Playback>> playbacks;
    QHash<long, std::shared_ptr<Transfer>> transfers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        playbacks.swap(m_playbacks);
        transfers.swap(m_transfers);
    }
    for (const auto& p : qAsConst(playbacks))
        p->stream->stop();
    for (const auto& t : qAsConst(transfers)) {
        t->stream->stop();
        t->stream->stopRecording();
    }
}

/*
 * Plays recordings from their media files and copies them out, each under a handle the caller
 * supplies. play() and download() build a stream, enter it in a map under m_lock and then start
 * it; the stream's end callback sets atomic flags that position() and progress() read. Lookups
 * return shared pointers, so an entry removed by another thread lives until the call using it is
 * done. One that ends by itself stays in its map until it is stopped. The search for recordings
 * uses none of this state.
 */
#include "SimulatedRecordingPlayer.h"

#include "DeviceSdk.h"
#include "media/MediaStream.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
// Expects at least six numbers: year, month, day, hour, minute, second. The result is in local
// time, like the times in the devices file.
QDateTime conditionTime(const int32_t* t)
{
    return QDateTime(QDate(t[0], t[1], t[2]), QTime(t[3], t[4], t[5]));
}

SdkTime sdkTime(const QDateTime& dt)
{
    SdkTime t;
    t.year = dt.date().year();
    t.month = dt.date().month();
    t.day = dt.date().day();
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
    // days as they are.
    t.weekDay = dt.date().dayOfWeek() % 7;
    t.hour = dt.time().hour();
    t.minute = dt.time().minute();
    t.second = dt.time().second();
    return t;
}
} // namespace

struct SimulatedRecordingPlayer::Playback
{
    std::unique_ptr<MediaStream> stream;
    // Atomic because the end callback sets it while position() reads it without a lock.
    std::atomic<bool> ended{false};
};

// The end callback sets exactly one of the two flags; while both are false the copy is still under
// way.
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

// Takes the list by value, so sorting does not disturb the caller's. Sorting comes before the
// capacity limit, so when there are too many matches the earliest are kept.
int SimulatedRecordingPlayer::find(QList<SimulatedRecording> recordings, const SdkFindCondition& condition,
                                   H264_DVR_FILE_DATA* files, int capacity)
{
    const QDateTime begin = conditionTime(condition.begin);
    const QDateTime end = conditionTime(condition.end);
    std::sort(recordings.begin(), recordings.end(),
              [](const SimulatedRecording& a, const SimulatedRecording& b) { return a.begin < b.begin; });
    int n = 0;
    for (const SimulatedRecording& r : qAsConst(recordings)) {
        if (n >= capacity)
            break;
        // Touching the searched span is not enough. For 10:00 to 11:00, a recording from 09:50 to
        // 10:00 is left out, while one from 09:50 to 10:01 is listed with its full times.
        if (r.type != condition.fileType || r.end <= begin || r.begin >= end)
            continue;
        H264_DVR_FILE_DATA& f = files[n++];
        // Clears whatever the caller's buffer held before the fields are filled in.
        f = H264_DVR_FILE_DATA();
        f.channel = condition.channel;
        // Whole kilobytes, rounded down: 2047 bytes give 1. A missing media file gives 0 and is
        // still listed, though play() would refuse it.
        f.sizeKb = int(QFileInfo(r.media).size() / 1024);
        std::strncpy(f.fileName, r.file.toLatin1().constData(), sizeof(f.fileName) - 1);
        f.begin = sdkTime(r.begin);
        f.end = sdkTime(r.end);
    }
    return n;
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
    // The reason is ignored, so a playback that broke off also counts as ended and position()
    // reports 1.
    callbacks.ended = [raw](MediaEnd, bool) { raw->ended = true; };
    playback->stream = std::make_unique<MediaStream>(options, callbacks);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Entered before the start, so that stop() and stopAll() can reach the stream as soon as
        // it runs.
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
        // Any non-zero value selects the same fixed speed, and 0 goes back to normal. Fast and
        // slow replace each other and do not add up.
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
    // Tested before the division, as the last reported position need not equal the duration
    // exactly.
    if (playback->ended)
        return 1.f;
    const qint64 duration = playback->stream->durationMs();
    if (duration <= 0)
        return 0.f;
    // 15000 ms of 60000 ms gives 0.25. A duration that is not known yet has already returned 0,
    // which also avoids dividing by zero.
    return qBound(0.f, float(double(playback->stream->positionMs()) / double(duration)), 1.f);
}

// A fraction outside 0 to 1 is rejected, not clamped. True means only that the seek was queued;
// 0.5 of 60000 ms will seek to 30000 ms.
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

QList<long> SimulatedRecordingPlayer::playbacks() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_playbacks.keys();
}

bool SimulatedRecordingPlayer::stop(long handle)
{
    std::shared_ptr<Playback> playback;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Taking the entry out under the lock lets one caller stop it; a second call gets false.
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
    // Opened before the stream starts, so that the copy has the first packets too. If it fails,
    // nothing has been entered in the map.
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
    // A failed transfer reads 0, the same as an unknown handle, so a caller cannot tell them apart
    // here.
    if (!transfer || transfer->failed)
        return 0;
    if (transfer->done)
        return 100;
    // 30000 ms of 60000 ms gives 50. A position at or past the duration would give 100 or more and
    // is held at 99 until the end callback has closed the file.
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
    // The stream is stopped before its recording is closed. What was written so far is not deleted
    // here.
    transfer->stream->stop();
    transfer->stream->stopRecording();
    return true;
}

// Leaves both maps empty, so calling it again, as the destructor does, finds nothing to stop. The
// streams are stopped outside the lock, so lookups from other threads are not held up.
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

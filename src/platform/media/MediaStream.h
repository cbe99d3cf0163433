#pragma once

#include "MediaTypes.h"

#include <QImage>

#include <functional>
#include <memory>

// One played source: demux (libavformat), Annex-B filter, decode (libavcodec), scale (libswscale) to the
// target window's size, hand the frame to the window registry. Everything runs on one thread per stream.
//
// Callbacks run on that thread. None runs after stop() returns, so stop() (or the destructor) must not be
// called from a callback.
class MediaStream
{
public:
    struct Callbacks
    {
        std::function<void(const MediaStreamInfo&)> opened;       // source open, stream found
        std::function<void(const MediaStreamInfo&)> firstFrame;   // first frame decoded
        // The stream ended by itself; hadFrame tells whether any frame was decoded before.
        std::function<void(MediaEnd reason, bool hadFrame)> ended;
        // Frames when options.window is 0 (tests, benchmarks): RGB32 at options.frameSize.
        std::function<void(const QImage& frame, int64_t ptsUs)> frame;
    };

    struct Stats
    {
        quint64 packets = 0;
        quint64 decoded = 0;
        quint64 converted = 0;      // frames scaled and handed on
        qint64 firstFrameMs = -1;   // from start() to the first frame handed on, -1 before it
        double threadCpuSeconds = 0; // CPU time of the stream thread, known once it has ended
    };

    MediaStream(const MediaOptions& options, const Callbacks& callbacks);
    ~MediaStream();

    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;

    void start();
    // Ends the thread and waits for it. Idempotent.
    void stop();
    bool isRunning() const;

    MediaOptions options() const;
    MediaStreamInfo info() const;
    Stats stats() const;

    // Annex-B packets as they are read (paced with the frames). Any thread, any time; empty to remove.
    void setPacketCallback(std::function<void(const MediaPacket&)> callback);

    // Records the Annex-B stream to a raw .h264 file from the next key frame, with its parameter sets in
    // front. started runs on the stream thread when that key frame has been written. False when a
    // recording runs already or the file cannot be created.
    bool startRecording(const QString& path, std::function<void()> started = {});
    struct RecordingEnd
    {
        bool ran = false;        // a recording was running
        bool cutShort = false;   // a write failed (a full disk): the file ends there, nothing later was written
        // What the written pictures cover by their own timestamps (a jump in them counts as one
        // picture's time); 0 when none was written.
        int64_t spanMs = 0;
    };
    // On return the file is closed and complete up to where it ends.
    RecordingEnd stopRecording();
    bool isRecording() const;

    // The newest decoded frame at the stream's own size, RGB32; null before the first. Any thread.
    QImage grabFrame() const;

    // Runs task on the stream thread between two packets; dropped when the stream has stopped.
    void post(std::function<void()> task);

    // Playback control of files (paced streams). Any thread.
    void setPaused(bool paused);
    bool isPaused() const;
    void setSpeed(double speed);          // 1.0 normal; 0.5 slow, 2.0 fast
    void seekTo(qint64 positionMs);       // from the start of the source
    qint64 positionMs() const;            // of the newest frame shown, from the start of the source
    qint64 durationMs() const;            // 0 when unknown (live)

private:
    struct Private;
    std::unique_ptr<Private> d;
};

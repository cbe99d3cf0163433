#pragma once

#include <QByteArray>
#include <QString>
#include <qwindowdefs.h>

#include <cstddef>
#include <cstdint>

// What the stream-ok callback reports about the stream; the frame rate sits at byte 8.
struct RelayStreamInfo
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameRate = 0;
};
static_assert(offsetof(RelayStreamInfo, frameRate) == 8, "frame rate is read at byte 8");

// What a stopped recording holds.
struct RelayRecordEnd
{
    bool cutShort = false; // a write failed (a full disk): the file ends before the recording did
    int64_t spanMs = 0;    // what its pictures cover by their own timestamps; 0 when unknown
};

// Callbacks run on the player's threads; each gets the user value given to playUrl first.
using RelayStreamOkCallback = void (*)(void* user, const RelayStreamInfo* info);
using RelayFailCallback = void (*)(void* user);          // failure before or disconnect after stream ok
using RelayCaptureDoneCallback = void (*)(void* user);   // snapshot written (or tried)
using RelayRecordStartedCallback = void (*)(void* user); // first key frame written to the record file

// The relay-stream player: plays a relay link into a native window, takes snapshots and records.
// destroy() waits for the handle's threads: no callback of that handle runs after it returns.
class RelayPlayer
{
public:
    virtual ~RelayPlayer() = default;

    virtual void init() = 0;
    // Returns the player handle (> 0).
    virtual int create(int flags, RelayStreamOkCallback streamOk, RelayFailCallback failed,
                       RelayCaptureDoneCallback captureDone, RelayRecordStartedCallback recordStarted) = 0;
    virtual void playUrl(int handle, const QByteArray& url, void* user, WId window) = 0;
    virtual void snapshotStart(int handle, const QString& bmpPath) = 0;
    virtual void recordStart(int handle, const QString& h264Path) = 0;
    // Returns once the file is closed and complete; end (when given) tells what it holds.
    virtual void recordStop(int handle, RelayRecordEnd* end = nullptr) = 0;
    virtual void destroy(int handle) = 0;

    // The FFmpeg player unless a test replaced it.
    static RelayPlayer* instance();
    // Not owned; nullptr restores the FFmpeg player.
    static void setInstance(RelayPlayer* player);
};

#pragma once

#include "RelayPlayer.h"

#include <QImage>
#include <QList>
#include <QMap>

#include <mutex>

// A relay player for unit tests: records every call and fires the callbacks when the test says so.
// Thread-safe, since play threads call it.
class ScriptedRelayPlayer : public RelayPlayer
{
public:
    struct Call
    {
        QString name;       // "init", "create", "playUrl", "snapshotStart", "recordStart", "recordStop", "destroy"
        int handle = 0;
        QString argument;   // url or path
        WId window = 0;
    };

    void init() override;
    int create(int flags, RelayStreamOkCallback streamOk, RelayFailCallback failed,
               RelayCaptureDoneCallback captureDone, RelayRecordStartedCallback recordStarted) override;
    void playUrl(int handle, const QByteArray& url, void* user, WId window) override;
    void snapshotStart(int handle, const QString& bmpPath) override;
    void recordStart(int handle, const QString& h264Path) override;
    void recordStop(int handle, RelayRecordEnd* end = nullptr) override;
    void destroy(int handle) override;

    QList<Call> calls() const;
    int count(const QString& name) const;
    bool isPlaying(int handle) const;   // playUrl called and not destroyed
    int lastHandle() const;

    // snapshotStart writes this image to the path when set (else writes nothing).
    void setSnapshotImage(const QImage& image);
    // recordStart creates the file with this many bytes (0: creates nothing).
    void setRecordBytes(int bytes);

    // Fire a callback of a playing handle; false when it is not playing. Any thread.
    bool fireStreamOk(int handle, int frameRate);
    bool fireFailed(int handle);
    bool fireCaptureDone(int handle);
    bool fireRecordStarted(int handle);

private:
    struct Player
    {
        RelayStreamOkCallback streamOk = nullptr;
        RelayFailCallback failed = nullptr;
        RelayCaptureDoneCallback captureDone = nullptr;
        RelayRecordStartedCallback recordStarted = nullptr;
        void* user = nullptr;
        bool playing = false;
        bool destroyed = false;
    };

    template <typename Fn>
    bool fire(int handle, Fn call);

    mutable std::mutex m_lock;
    QList<Call> m_calls;
    QMap<int, Player> m_players;
    int m_next = 1;
    QImage m_snapshot;
    int m_recordBytes = 0;
};

#pragma once

#include "DeviceSdkTypes.h"
#include "SimulatedDeviceList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <qwindowdefs.h>

#include <memory>
#include <mutex>

// Recordings kept on simulated devices: plays them into a window with pause, speed, position and
// seek, and downloads them as raw Annex-B .h264 with progress. Handles are given by the SDK.
class SimulatedRecordingPlayer
{
public:
    SimulatedRecordingPlayer();
    ~SimulatedRecordingPlayer();

    // Fills files with the recordings of the condition's type that overlap its time span, oldest
    // first, at most capacity of them; returns how many.
    static int find(QList<SimulatedRecording> recordings, const SdkFindCondition& condition,
                    H264_DVR_FILE_DATA* files, int capacity);

    bool play(long handle, const QString& media, WId window);
    bool control(long handle, int code, int value);
    float position(long handle) const;
    bool seek(long handle, float fraction);
    bool stop(long handle);

    bool download(long handle, const QString& media, const QString& path);
    int progress(long handle) const;     // percent; 100 when the file is complete
    bool stopDownload(long handle);

    void stopAll();
    // The handles of the plays not stopped yet.
    QList<long> playbacks() const;

    // Playback rates of the control codes.
    static constexpr double kFastSpeed = 2.0;
    static constexpr double kSlowSpeed = 0.5;

private:
    struct Playback;
    struct Transfer;

    std::shared_ptr<Playback> findPlayback(long handle) const;
    std::shared_ptr<Transfer> findTransfer(long handle) const;

    mutable std::mutex m_lock;
    QHash<long, std::shared_ptr<Playback>> m_playbacks;
    QHash<long, std::shared_ptr<Transfer>> m_transfers;
};

#pragma once

#include "MediaBenchGrid.h"

#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

// The relay road: the local service (eklv-fake-service, a child process, so that its serving is not
// counted) serves the clip as a camera's HLS relay stream over HTTP on 127.0.0.1, and N relay players
// (FFmpegRelayPlayer) play it into N video widgets of a grid for a given time.
class MediaBenchRelayRoad
{
public:
    struct Result
    {
        QSize cell;
        MediaBenchGrid::Measures shown;
        int notStarted = 0;   // streams without stream-ok by the end
        int endedEarly = 0;   // streams that failed or ended before the end
    };

    MediaBenchRelayRoad() = default;
    ~MediaBenchRelayRoad();

    // The clip must last longer than a run: a relay stream plays once.
    bool start(const QString& serviceProgram, const QString& clip, QString* error);
    QString playUrl() const { return m_playUrl; }

    Result run(int count, const QSize& grid, int seconds);

private:
    QTemporaryDir m_dir;
    QProcess m_service;
    QString m_playUrl;
};

#pragma once

#include <QString>

// Where the ffmpeg and ffprobe programs are: the "ffmpeg" folder beside the executable, else PATH.
class ZEBFfmpegPaths
{
public:
    static QString ffmpeg() { return program(QStringLiteral("ffmpeg")); }
    static QString ffprobe() { return program(QStringLiteral("ffprobe")); }
    // Empty when the program is found in neither place.
    static QString program(const QString& name);
};

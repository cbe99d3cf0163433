#pragma once

#include <QString>

// The benchmarks' clip: a generated 640x360 H.264 test picture in MPEG-TS at a given frame rate.
namespace MediaBenchClip {
// The path on success, empty when ffmpeg could not make it.
QString make(const QString& path, int seconds, int rate);
}

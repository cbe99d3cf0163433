#pragma once

#include <QString>

#include <QSize>

// The benchmarks' clip: a generated H.264 test picture in MPEG-TS at a given frame rate, 640x360 unless
// told otherwise.
namespace MediaBenchClip {
// The path on success, empty when ffmpeg could not make it. demoEncoding: encoded as the demo's media
// are (x264's fastest preset, a key frame a second), which is what the demo's users decode.
QString make(const QString& path, int seconds, int rate, const QSize& size = QSize(640, 360),
             bool demoEncoding = false);
}

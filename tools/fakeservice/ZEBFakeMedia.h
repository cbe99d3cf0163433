#pragma once

#include "ZEBFakeReply.h"

#include <QString>

class ZEBFakeCall;
class ZEBFakeWorld;

// Files of the media folder: thumbnails and images, cloud recordings (MP4) and relay streams (MPEG-TS
// files, or HLS playlists with their segments). Paths that would leave the folder are refused.
class ZEBFakeMedia
{
public:
    // GET /media/<path>, /relay/<serial>/live<N>.m3u8, /relay/<serial>/live<N>.ts and the live segments
    // /relay/<serial>/live<N>-<segment>.ts of an MPEG-TS clip (ZEBFakeLiveRelay)
    static ZEBFakeReply serve(const ZEBFakeWorld& world, const ZEBFakeCall& call);

    // The relay link's play URL for a camera: the stream number is the sixth character from the end,
    // where the client puts the stream it wants.
    static QString relayPlayUrl(const QString& baseUrl, const QString& serial);

    // The existing regular file under root that relative names, or an empty text when relative is
    // unsafe (absolute, "..", ".", empty segments, backslashes) or leads outside root.
    static QString resolve(const QString& root, const QString& relative, bool* unsafe = nullptr);
    static QByteArray contentType(const QString& path);
};

#pragma once

#include <QString>

#include <vector>

// The relay player's own start, without the client around it: the media pipeline opens a camera's
// relay link on the local service as the relay player does (HLS, the same options) and times the
// source opened (playlist and segment fetched, stream probed) and its first frame decoded after that.
namespace LiveBenchRelayOpen {
struct Times
{
    qint64 openedMs = -1;
    qint64 decodedMs = -1;   // after opened
};

// The service's part, fetched over HTTP without the player: the playlist, then the newest segment it
// names, to its first bytes and to its end.
struct Fetch
{
    qint64 playlistMs = -1;
    qint64 segmentFirstByteMs = -1;
    qint64 segmentMs = -1;
    qint64 segmentBytes = 0;
};
Fetch fetch(const QString& url);

// `count` starts of the link, one after the other, each stopped after its first frame.
std::vector<Times> run(const QString& url, int count);
} // namespace LiveBenchRelayOpen

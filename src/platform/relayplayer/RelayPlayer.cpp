/*
 * Serves the shared player: an override held in an atomic pointer, otherwise an FFmpeg player
 * built on first need.
 */
#include "RelayPlayer.h"

#include "FFmpegRelayPlayer.h"

#include <atomic>

namespace {
std::atomic<RelayPlayer*> g_override{nullptr};
}

RelayPlayer* RelayPlayer::instance()
{
    if (RelayPlayer* p = g_override.load())
        return p;
    static FFmpegRelayPlayer player;
    return &player;
}

void RelayPlayer::setInstance(RelayPlayer* player)
{
    g_override = player;
}

#pragma once

#include <QtGlobal>

// Every interval, time-out and bound of the REST client in one place. Tests shorten them through the
// setters; production code only reads.
class ZEBApiTimings
{
public:
    // A call without a complete answer by then is delivered as a failure with status 0.
    static constexpr int kRequestTimeoutMs = 60000;
    // Redirects followed for one call before it ends as a failure.
    static constexpr int kMaxRedirects = 10;
    // Largest reply body taken, generous beside the service's largest lists; a longer body, or one
    // announced longer, ends the call as a failure with status 0.
    static constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;
    // Bytes Qt holds for a reply before it stops reading the socket until we took them.
    static constexpr qint64 kReadChunkBytes = 256 * 1024;
    // Pause after the session singletons are reset at sign-out, before the sign-out goes on.
    static constexpr int kSessionResetDelayMs = 1000;
    // WebSocket channel: ping period when the service gives none, reopening after an error, resending a
    // message while the socket is down, and asking for the socket details again after a failure.
    static constexpr int kSocketPingMs = 30000;
    static constexpr int kSocketReconnectMs = 5000;
    static constexpr int kSocketResendMs = 5000;
    static constexpr int kSocketInfoRetryMs = 5000;
    // The service's ping period is taken up to an hour; a larger one would overflow in milliseconds.
    static constexpr int kMaxSocketPingSeconds = 3600;
    // Largest message (and frame) taken from the channel, far above any the service sends; a larger
    // one is dropped unread and the socket reopened.
    static constexpr qint64 kMaxSocketMessageBytes = 1024 * 1024;
    // Items of one admission reply taken, each a staggered timer: a grid has at most 16 cells.
    static constexpr int kMaxAdmissionItems = 64;
    // An opening of the socket, the first too, not connected by then is given up and retried on the
    // reconnect period: a peer that accepts and says nothing would leave the channel silent for ever.
    static constexpr int kSocketAttemptMs = 10000;
    // While the opening handshake runs, Qt reads no more than this ahead of its line parser, so a line
    // that never ends stalls instead of growing (and being scanned again on every read).
    static constexpr qint64 kSocketHandshakeReadBytes = 16 * 1024;
    // Largest handshake reply taken, far above a real one: Qt keeps every header line it reads.
    static constexpr qint64 kMaxSocketHandshakeBytes = 64 * 1024;
    // Once connected, the channel reads no more than this in one turn of the event loop (a frame up to
    // the message bound still comes through whole), so a flood of small messages leaves the window
    // answering.
    static constexpr qint64 kSocketReadBytes = 16 * 1024;
    // A frame's head before its payload, at most.
    static constexpr qint64 kMaxSocketFrameHeadBytes = 14;

    static int requestTimeoutMs();
    static int sessionResetDelayMs();
    static qint64 maxReplyBytes();
    // The service's ping period (seconds) is scaled by socketSecondMs(); 1000 outside tests.
    static int socketSecondMs();
    static int socketPingMs();
    static int socketReconnectMs();
    static int socketResendMs();
    static int socketInfoRetryMs();
    // Not scaled by the speed-up: a test that shortens the periods still gives a loaded machine time to
    // connect.
    static int socketAttemptMs();

    // Test hooks.
    static void setRequestTimeoutMs(int ms);
    static void setSessionResetDelayMs(int ms);
    static void setMaxReplyBytes(qint64 bytes);
    // Every socket interval divided by factor (at least 1 ms each).
    static void setSocketSpeedUp(int factor);
    static void setSocketAttemptMs(int ms);
    static void resetToDefaults();
};

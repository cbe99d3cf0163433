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

    static int requestTimeoutMs();
    static int sessionResetDelayMs();
    static qint64 maxReplyBytes();
    // The service's ping period (seconds) is scaled by socketSecondMs(); 1000 outside tests.
    static int socketSecondMs();
    static int socketPingMs();
    static int socketReconnectMs();
    static int socketResendMs();
    static int socketInfoRetryMs();

    // Test hooks.
    static void setRequestTimeoutMs(int ms);
    static void setSessionResetDelayMs(int ms);
    static void setMaxReplyBytes(qint64 bytes);
    // Every socket interval divided by factor (at least 1 ms each).
    static void setSocketSpeedUp(int factor);
    static void resetToDefaults();
};

/*
 * Holds the REST client's adjustable time-outs and limits in process-wide atomics that start at
 * the header's constants. Each getter reads the value when called, so a setter changes later reads
 * but no interval already handed out. The socket periods are also divided by one shared speed-up
 * factor.
 */
#include "ZEBApiTimings.h"

#include <atomic>

namespace {
std::atomic<int> s_requestTimeoutMs{ZEBApiTimings::kRequestTimeoutMs};
std::atomic<int> s_sessionResetDelayMs{ZEBApiTimings::kSessionResetDelayMs};
std::atomic<qint64> s_maxReplyBytes{ZEBApiTimings::kMaxReplyBytes};
std::atomic<int> s_socketSpeedUp{1};
std::atomic<int> s_socketAttemptMs{ZEBApiTimings::kSocketAttemptMs};

// Whole division with a floor of 1 ms: factor 100 turns 30000 into 300, and factor 10000 turns
// 5000 into 1, not 0.
int scaled(int ms)
{
    return qMax(1, ms / qMax(1, s_socketSpeedUp.load()));
}
}

int ZEBApiTimings::requestTimeoutMs() { return s_requestTimeoutMs; }
int ZEBApiTimings::sessionResetDelayMs() { return s_sessionResetDelayMs; }
qint64 ZEBApiTimings::maxReplyBytes() { return s_maxReplyBytes; }
int ZEBApiTimings::socketSecondMs() { return scaled(1000); }
int ZEBApiTimings::socketPingMs() { return scaled(kSocketPingMs); }
int ZEBApiTimings::socketReconnectMs() { return scaled(kSocketReconnectMs); }
int ZEBApiTimings::socketResendMs() { return scaled(kSocketResendMs); }
int ZEBApiTimings::socketInfoRetryMs() { return scaled(kSocketInfoRetryMs); }
int ZEBApiTimings::socketAttemptMs() { return s_socketAttemptMs; }
void ZEBApiTimings::setSocketSpeedUp(int factor) { s_socketSpeedUp = qMax(1, factor); }
void ZEBApiTimings::setSocketAttemptMs(int ms) { s_socketAttemptMs = qMax(1, ms); }
void ZEBApiTimings::setRequestTimeoutMs(int ms) { s_requestTimeoutMs = ms; }
void ZEBApiTimings::setSessionResetDelayMs(int ms) { s_sessionResetDelayMs = ms; }
void ZEBApiTimings::setMaxReplyBytes(qint64 bytes) { s_maxReplyBytes = bytes; }

// Lists each variable by hand: a new one must be added here, or a test's value would outlast the
// test.
void ZEBApiTimings::resetToDefaults()
{
    s_requestTimeoutMs = kRequestTimeoutMs;
    s_sessionResetDelayMs = kSessionResetDelayMs;
    s_maxReplyBytes = kMaxReplyBytes;
    s_socketSpeedUp = 1;
    s_socketAttemptMs = kSocketAttemptMs;
}

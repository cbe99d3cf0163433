#include "ZEBApiTimings.h"

#include <atomic>

namespace {
std::atomic<int> s_requestTimeoutMs{ZEBApiTimings::kRequestTimeoutMs};
std::atomic<int> s_sessionResetDelayMs{ZEBApiTimings::kSessionResetDelayMs};
std::atomic<qint64> s_maxReplyBytes{ZEBApiTimings::kMaxReplyBytes};
}

int ZEBApiTimings::requestTimeoutMs() { return s_requestTimeoutMs; }
int ZEBApiTimings::sessionResetDelayMs() { return s_sessionResetDelayMs; }
qint64 ZEBApiTimings::maxReplyBytes() { return s_maxReplyBytes; }
void ZEBApiTimings::setRequestTimeoutMs(int ms) { s_requestTimeoutMs = ms; }
void ZEBApiTimings::setSessionResetDelayMs(int ms) { s_sessionResetDelayMs = ms; }
void ZEBApiTimings::setMaxReplyBytes(qint64 bytes) { s_maxReplyBytes = bytes; }

void ZEBApiTimings::resetToDefaults()
{
    s_requestTimeoutMs = kRequestTimeoutMs;
    s_sessionResetDelayMs = kSessionResetDelayMs;
    s_maxReplyBytes = kMaxReplyBytes;
}

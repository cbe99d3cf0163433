#include "ZEBApiTimings.h"

#include <atomic>

namespace {
std::atomic<int> s_requestTimeoutMs{ZEBApiTimings::kRequestTimeoutMs};
std::atomic<int> s_sessionResetDelayMs{ZEBApiTimings::kSessionResetDelayMs};
}

int ZEBApiTimings::requestTimeoutMs() { return s_requestTimeoutMs; }
int ZEBApiTimings::sessionResetDelayMs() { return s_sessionResetDelayMs; }
void ZEBApiTimings::setRequestTimeoutMs(int ms) { s_requestTimeoutMs = ms; }
void ZEBApiTimings::setSessionResetDelayMs(int ms) { s_sessionResetDelayMs = ms; }

void ZEBApiTimings::resetToDefaults()
{
    s_requestTimeoutMs = kRequestTimeoutMs;
    s_sessionResetDelayMs = kSessionResetDelayMs;
}

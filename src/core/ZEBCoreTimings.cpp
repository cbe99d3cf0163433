/*
 * Keeps the adjustable timings in process-wide atomics that start from the header's constants, so
 * they can be read and changed from different threads without a lock.
 */
#include "ZEBCoreTimings.h"

#include <atomic>

namespace {
std::atomic<int> g_networkCheckIntervalMs{ZEBCoreTimings::kNetworkCheckIntervalMs};
std::atomic<int> g_probeTimeoutMs{ZEBCoreTimings::kProbeTimeoutMs};
std::atomic<int> g_probeFirstReadDelayMs{0};
} // namespace

int ZEBCoreTimings::networkCheckIntervalMs()
{
    return g_networkCheckIntervalMs.load();
}

int ZEBCoreTimings::probeTimeoutMs()
{
    return g_probeTimeoutMs.load();
}

int ZEBCoreTimings::probeFirstReadDelayMs()
{
    return g_probeFirstReadDelayMs.load();
}

// No atomic stands behind this value, so neither a setter nor resetToDefaults changes it.
int ZEBCoreTimings::logFlushOnQuitMs()
{
    return kLogFlushOnQuitMs;
}

void ZEBCoreTimings::setNetworkCheckIntervalMs(int ms)
{
    g_networkCheckIntervalMs.store(ms);
}

void ZEBCoreTimings::setProbeTimeoutMs(int ms)
{
    g_probeTimeoutMs.store(ms);
}

void ZEBCoreTimings::setProbeFirstReadDelayMs(int ms)
{
    g_probeFirstReadDelayMs.store(ms);
}

void ZEBCoreTimings::resetToDefaults()
{
    // Three separate stores: a reader on another thread may briefly see defaults mixed with
    // earlier settings.
    g_probeFirstReadDelayMs.store(0);
    g_networkCheckIntervalMs.store(kNetworkCheckIntervalMs);
    g_probeTimeoutMs.store(kProbeTimeoutMs);
}

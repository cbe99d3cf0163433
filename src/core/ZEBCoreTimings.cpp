#include "ZEBCoreTimings.h"

#include <atomic>

namespace {
std::atomic<int> g_networkCheckIntervalMs{ZEBCoreTimings::kNetworkCheckIntervalMs};
std::atomic<int> g_probeTimeoutMs{ZEBCoreTimings::kProbeTimeoutMs};
} // namespace

int ZEBCoreTimings::networkCheckIntervalMs()
{
    return g_networkCheckIntervalMs.load();
}

int ZEBCoreTimings::probeTimeoutMs()
{
    return g_probeTimeoutMs.load();
}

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

void ZEBCoreTimings::resetToDefaults()
{
    g_networkCheckIntervalMs.store(kNetworkCheckIntervalMs);
    g_probeTimeoutMs.store(kProbeTimeoutMs);
}

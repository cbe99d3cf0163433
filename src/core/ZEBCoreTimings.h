#pragma once

// Every interval and time-out of the service core in one place. Tests shorten them through the
// setters; production code only reads.
class ZEBCoreTimings
{
public:
    // Period of the connectivity check.
    static constexpr int kNetworkCheckIntervalMs = 10000;
    // Longest wait for the connectivity probe page; below the period so that checks do not overlap.
    static constexpr int kProbeTimeoutMs = 8000;
    // Longest wait for pending log lines when the application quits.
    static constexpr int kLogFlushOnQuitMs = 2000;
    // Longest wait for a connectivity check to end when the application object goes.
    static constexpr int kCheckStopOnQuitMs = 2000;

    static int networkCheckIntervalMs();
    static int probeTimeoutMs();
    static int logFlushOnQuitMs();
    // Test hook: the probe's first read of an answer comes this late, as on a busy machine (0: at once).
    static int probeFirstReadDelayMs();

    // Test hooks.
    static void setNetworkCheckIntervalMs(int ms);
    static void setProbeTimeoutMs(int ms);
    static void setProbeFirstReadDelayMs(int ms);
    static void resetToDefaults();
};

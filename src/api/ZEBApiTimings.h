#pragma once

// Every interval, time-out and bound of the REST client in one place. Tests shorten them through the
// setters; production code only reads.
class ZEBApiTimings
{
public:
    // A call without a complete answer by then is delivered as a failure with status 0.
    static constexpr int kRequestTimeoutMs = 60000;
    // Redirects followed for one call before it ends as a failure.
    static constexpr int kMaxRedirects = 10;
    // Pause after the session singletons are reset at sign-out, before the sign-out goes on.
    static constexpr int kSessionResetDelayMs = 1000;

    static int requestTimeoutMs();
    static int sessionResetDelayMs();

    // Test hooks.
    static void setRequestTimeoutMs(int ms);
    static void setSessionResetDelayMs(int ms);
    static void resetToDefaults();
};

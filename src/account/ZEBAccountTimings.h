#pragma once

// Every interval and time-out of the sign-in screens in one place. Tests shorten them through the
// setters; production code only reads.
class ZEBAccountTimings
{
public:
    // Progress tick of the intro and of every login page's running request.
    static constexpr int kProgressTickMs = 100;
    // Ticks of a full progress bar: the intro stops waiting and a login request is given up (30 s).
    static constexpr int kProgressTicks = 300;
    // The intro leaves no earlier than the tick after this many (3.1 s).
    static constexpr int kIntroMinimumTicks = 30;
    // The short pause of the intro's helper thread before the next page is built.
    static constexpr int kIntroThreadSleepMs = 50;
    // Seconds the one-time-code resend stays locked after each send, and the length of one second.
    static constexpr int kResendLockSeconds = 30;
    static constexpr int kResendSecondMs = 1000;

    static int progressTickMs();
    static int introThreadSleepMs();
    static int resendSecondMs();

    // Test hooks.
    static void setProgressTickMs(int ms);
    static void setIntroThreadSleepMs(int ms);
    static void setResendSecondMs(int ms);
    static void resetToDefaults();
};

/*
 * Holds the three adjustable intervals in process-wide atomics, each starting at its header
 * constant, so one thread can set a value while another reads it. A getter returns the value at
 * the moment of the call.
 */
#include "ZEBAccountTimings.h"

#include <atomic>

namespace {
std::atomic<int> s_progressTickMs{ZEBAccountTimings::kProgressTickMs};
std::atomic<int> s_introThreadSleepMs{ZEBAccountTimings::kIntroThreadSleepMs};
std::atomic<int> s_resendSecondMs{ZEBAccountTimings::kResendSecondMs};
}

int ZEBAccountTimings::progressTickMs() { return s_progressTickMs; }
int ZEBAccountTimings::introThreadSleepMs() { return s_introThreadSleepMs; }
int ZEBAccountTimings::resendSecondMs() { return s_resendSecondMs; }
void ZEBAccountTimings::setProgressTickMs(int ms) { s_progressTickMs = ms; }
void ZEBAccountTimings::setIntroThreadSleepMs(int ms) { s_introThreadSleepMs = ms; }
void ZEBAccountTimings::setResendSecondMs(int ms) { s_resendSecondMs = ms; }

// Three separate stores: a concurrent reader can see some values reset and others not yet.
void ZEBAccountTimings::resetToDefaults()
{
    s_progressTickMs = kProgressTickMs;
    s_introThreadSleepMs = kIntroThreadSleepMs;
    s_resendSecondMs = kResendSecondMs;
}

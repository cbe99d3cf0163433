#pragma once

#include <QtGlobal>

// Every interval, time-out and bound of the full-record screen, its players and downloads; tests
// shorten them through timings().
struct ZEBFullRecordTimings
{
    int pageTimeoutMs = 20000;      // a page or calendar reply not here by then ends the load
    int selectPauseMs = 100;        // next/previous act after this pause
    int firstRowDelayMs = 200;      // the first row of a day is selected this long after it is built
    int probeTimeoutMs = 5000;      // a cloud recording that has not answered by then fails
    int transferTimeoutMs = 30000;  // a cloud recording whose data stalls this long fails
    int findWaitMs = 5000;          // the device's file search wait
    int findRepeatMs = 50;          // pause before searching on after a full answer
    int findMaxRounds = 8;          // searches per segment at most
    int sdkPositionMs = 1000;       // the on-camera player's position poll
    int sdkEndPauseMs = 1000;       // the on-camera player reports the end this long after reaching it
    int downloadPollMs = 1000;      // the on-camera download's progress poll
    int controlHideMs = 3000;       // full-screen control bar hides after this
    int seekRetryMs = 100;          // a seek the cloud player's media back end dropped is asked again
    // Largest cloud recording fetched, to play or to download. Segments are minutes long: 2 GiB is
    // over an hour of 4 Mbit/s video, so only a broken or hostile reply gets there. A longer body,
    // or one announced longer, fails.
    qint64 maxRecordingBytes = qint64(2) * 1024 * 1024 * 1024;
};

ZEBFullRecordTimings& timings();

#pragma once

#include "ZEBRecordFile.h"

#include <QJsonObject>
#include <QStringList>

// The blocking part of stopping a recording: count the packets of the .h264 with ffprobe, convert it to
// .mp4 with ffmpeg and keep one file. Runs on a worker thread (never the GUI thread); the caller has
// already checked the .h264 exists and stopped the recording.
class ZEBRecordConverter
{
public:
    static constexpr int kRunTimeoutMs = 30000;

    struct Job
    {
        QJsonObject json;          // the record JSON (path and file name the files)
        qint64 lengthMs = 1000;    // ZEBRecordFile::recordLengthMs of what the pictures cover
        float fallbackRate = 13;   // the stream's frame rate, used when no packet was counted
        bool relay = false;        // relay rules: rate floor and endTime written here
        int playerRate = 13;       // relay: the player's reported frame rate
        bool cutShort = false;     // a write failed: the file ends before the recording did
    };

    struct Result
    {
        bool ok = false;
        QJsonObject json;          // with endTime (relay) and lastMod (when a file was kept)
        ZEBRecordFile::Keep kept = ZEBRecordFile::Keep::Nothing;
        float rate = 0;
        qint64 packets = 0;
        qint64 probeMs = 0;
        qint64 convertMs = 0;
    };

    static Result convert(const Job& job);

    // Tests: other programs (empty: the usual ffmpeg folder / PATH) and a shorter run time-out.
    static void setPrograms(const QString& ffprobe, const QString& ffmpeg);
    static void setRunTimeoutMs(int ms);

    struct Run
    {
        bool started = false;
        bool finished = false;       // within the time-out
        bool exitedNormally = false; // finished, not crashed
        int exitCode = -1;
        QByteArray output;
        qint64 elapsedMs = 0;
        bool succeeded() const { return started && finished && exitedNormally && exitCode == 0; }
    };
    // One child run with an argument list (never a shell).
    static Run run(const QString& program, const QStringList& arguments, int timeoutMs);
};

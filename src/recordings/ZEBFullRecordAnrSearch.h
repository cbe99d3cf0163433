#pragma once

#include "devicesdk/DeviceSdkTypes.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// The search for the records a camera keeps itself, for the on-camera segments of one page. It runs
// on a pool thread with its own copies of what it needs, logs in first when the screen holds no
// device login, and returns what it found; the screen merges it on the GUI thread.
class ZEBFullRecordAnrSearch
{
public:
    struct Segment
    {
        int index = 0; // the service's numbering of the day, from 1
        QDateTime start;
        QDateTime end;
    };
    struct Input
    {
        long loginId = -1;
        long windowId = 0; // a registered video window: the device login is made for it
        QString serial;
        QString user;
        QString password;
        quint16 port = 34567;
        QVector<Segment> segments;
        int findWaitMs = 5000;
        int repeatMs = 50;
        int maxRounds = 8;
    };
    struct Result
    {
        long loginId = -1;
        bool loggedIn = false;   // this search made the login
        bool loginFailed = false;
        QVector<QVector<H264_DVR_FILE_DATA>> files; // per segment, in the device's order
    };

    // A full answer: the device may hold more, searched from the end of the last one.
    static constexpr int kFullAnswer = 64;
    static constexpr int kCapacity = 100;

    static Result run(const Input& input);
    // A device login made for the window, on the calling thread (never the GUI thread: it blocks for
    // the attempt); -1 when refused.
    static long login(long windowId, const QString& serial, const QString& user, const QString& password,
                      quint16 port);
    // Gives a device login back on a pool thread; nothing for an id below 1.
    static void logoutLater(long loginId);
    static SdkFindCondition condition(const QDateTime& begin, const QDateTime& end);
    static QDateTime timeOf(const SdkTime& t);
};

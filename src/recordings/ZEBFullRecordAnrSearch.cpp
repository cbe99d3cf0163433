/*
 * Finds the recordings a device holds for a list of time segments. run() takes a login from its
 * input or makes one through login(), then asks ZEBSdkPlayback segment by segment, continuing from
 * the end of the last file while answers come back full. Nothing is kept between calls: the Result
 * carries the files, and tells the caller whether a new login came with them, which the caller
 * then has to keep or hand to logoutLater().
 */
#include "ZEBFullRecordAnrSearch.h"

#include "ZEBSDKController.h"
#include "ZEBSdkPlayback.h"

#include <QObject>
#include <QThreadPool>
#include <QThread>

SdkFindCondition ZEBFullRecordAnrSearch::condition(const QDateTime& begin, const QDateTime& end)
{
    SdkFindCondition c;
    c.channel = 0;
    c.fileType = 0;
    const QDate b = begin.date();
    const QDate e = end.date();
    // The start loses its seconds and the end keeps them: a segment from 10:15:42 to 10:20:30 is
    // searched from 10:15:00 to 10:20:30.
    const int from[6] = {b.year(), b.month(), b.day(), begin.time().hour(), begin.time().minute(), 0};
    const int to[6] = {e.year(), e.month(), e.day(), end.time().hour(), end.time().minute(), end.time().second()};
    for (int i = 0; i < 6; ++i) {
        c.begin[i] = from[i];
        c.end[i] = to[i];
    }
    return c;
}

QDateTime ZEBFullRecordAnrSearch::timeOf(const SdkTime& t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

long ZEBFullRecordAnrSearch::login(long windowId, const QString& serial, const QString& user, const QString& password,
                                   quint16 port)
{
    QPointer<ZEBSDKController> controller = ZEBSDKController::instance();
    if (!controller)
        return -1;
    // The controller answers on this thread before getSerialKey returns; other listeners of these
    // signals ignore a window id that is not theirs, and so does this one.
    QObject receiver;
    long handle = -1;
    QObject::connect(controller, &ZEBSDKController::snGetSerialKeyOk, &receiver,
                     [&](long winId, long loginId) {
                         if (winId == windowId)
                             handle = loginId;
                     },
                     Qt::DirectConnection);
    // The lambda writes to the local handle by reference. The receiver dies with this call and
    // takes the connection with it, so no later signal can reach a handle that is gone.
    controller->getSerialKey(windowId, serial, user, password, port);
    return handle;
}

void ZEBFullRecordAnrSearch::logoutLater(long loginId)
{
    if (loginId < 1)
        return;
    QThreadPool::globalInstance()->start([loginId] { ZEBSdkPlayback::instance()->logoutDevice(loginId); });
}

ZEBFullRecordAnrSearch::Result ZEBFullRecordAnrSearch::run(const Input& input)
{
    Result result;
    result.loginId = input.loginId;
    if (input.segments.isEmpty())
        return result;
    // A failed login returns with no file lists at all, which differs from a search that ran and
    // found nothing.
    if (result.loginId < 1) {
        const long handle = login(input.windowId, input.serial, input.user, input.password, input.port);
        if (handle < 1) {
            result.loginFailed = true;
            return result;
        }
        result.loginId = handle;
        result.loggedIn = true;
    }
    ZEBSdkPlayback* sdk = ZEBSdkPlayback::instance();
    for (const Segment& segment : input.segments) {
        QVector<H264_DVR_FILE_DATA> found;
        SdkFindCondition cond = condition(segment.start, segment.end);
        QDateTime from = segment.start;
        for (int round = 0; round < qMax(1, input.maxRounds); ++round) {
            QVector<H264_DVR_FILE_DATA> buffer(kCapacity);
            int count = 0;
            sdk->findFiles(result.loginId, cond, buffer.data(), kCapacity, &count, input.findWaitMs);
            // count starts at 0 and is held to the buffer's size, so the loop below stays inside
            // the 100 entries.
            count = qBound(0, count, kCapacity);
            for (int i = 0; i < count; ++i)
                found.append(buffer.at(i));
            if (count < kFullAnswer)
                break;
            // Search on from the end of the last file of a full answer, only while that moves forward.
            const QDateTime next = timeOf(buffer.at(count - 1).end);
            // Without this test an answer ending where the search began would repeat the same
            // search until maxRounds runs out.
            if (!next.isValid() || next <= from)
                break;
            from = next;
            const int b[6] = {next.date().year(), next.date().month(), next.date().day(),
                              next.time().hour(), next.time().minute(), next.time().second()};
            for (int i = 0; i < 6; ++i)
                cond.begin[i] = b[i];
            QThread::msleep(static_cast<unsigned long>(qMax(0, input.repeatMs)));
        }
        // Appended even when empty: the caller pairs files[k] with segment k by position.
        result.files.append(found);
    }
    return result;
}

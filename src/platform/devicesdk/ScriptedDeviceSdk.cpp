/*
 * Answers device SDK calls from values stored beforehand and logs nearly every call as text.
 * Setters, SDK calls and inspectors share one state behind one mutex. The handle returned by
 * realPlay keys a stream entry; the callbacks registered on that entry are what deliverData and
 * deliverPacket look up later. No thread is started here, so a callback runs on whichever thread
 * calls the deliver, drop or search method, and after the mutex is released.
 */
#include "ScriptedDeviceSdk.h"

#include "ZEBPrivateFile.h"

#include <QFile>
#include <QImage>
#include <QMutexLocker>

#include <cstring>

namespace {
// One value per thread, so a failure on one thread does not change what lastError() returns on
// another. It belongs to the thread and not to an object: two instances used on the same thread
// share it.
thread_local int t_lastError = 0;
}

// The caller must already hold m_mutex. QMutex is not recursive by default, so locking again here
// would deadlock.
void ScriptedDeviceSdk::record(const QString& call)
{
    m_calls << call;
}

void ScriptedDeviceSdk::setError(int error)
{
    t_lastError = error;
}

// --- script ---

void ScriptedDeviceSdk::setInitResult(bool ok)
{
    QMutexLocker lock(&m_mutex);
    m_initResult = ok;
}

void ScriptedDeviceSdk::setDisconnectCallbackResult(bool ok)
{
    QMutexLocker lock(&m_mutex);
    m_disconnectCbResult = ok;
}

// One entry answers any number of logins to this address; scripting the same address again
// replaces it.
void ScriptedDeviceSdk::scriptLanLogin(const QString& address, long handle, int error)
{
    QMutexLocker lock(&m_mutex);
    m_lanLogins.insert(address, {handle, error});
}

void ScriptedDeviceSdk::scriptCloudLogin(const QString& serial, long handle, int error)
{
    QMutexLocker lock(&m_mutex);
    m_cloudLogins.insert(serial, {handle, error});
}

// Unlike a login script, each entry answers a single realPlay, in the order the entries were
// added.
void ScriptedDeviceSdk::scriptRealPlay(long handle, int error)
{
    QMutexLocker lock(&m_mutex);
    m_realPlays.append({handle, error});
}

void ScriptedDeviceSdk::setStopRealPlayResult(bool ok)
{
    QMutexLocker lock(&m_mutex);
    m_stopRealPlayResult = ok;
}

void ScriptedDeviceSdk::setCaptureFailures(int failures, QSize pictureSize)
{
    QMutexLocker lock(&m_mutex);
    m_captureFailures = failures;
    m_pictureSize = pictureSize;
}

void ScriptedDeviceSdk::setPreRecordFailures(int failures)
{
    QMutexLocker lock(&m_mutex);
    m_preRecordFailures = failures;
}

void ScriptedDeviceSdk::setStartRecordResult(bool ok)
{
    QMutexLocker lock(&m_mutex);
    m_startRecordResult = ok;
}

void ScriptedDeviceSdk::setStopRecordResult(bool ok)
{
    QMutexLocker lock(&m_mutex);
    m_stopRecordResult = ok;
}

void ScriptedDeviceSdk::addSearchResult(uint32_t hostIp, const QByteArray& serial)
{
    SdkSearchResult result;
    result.hostIp = hostIp;
    // Copies at most 63 bytes. The array starts zeroed, so a longer serial is cut but still ends
    // in a zero byte.
    std::strncpy(result.serial, serial.constData(), sizeof(result.serial) - 1);
    QMutexLocker lock(&m_mutex);
    m_search.append(result);
}

void ScriptedDeviceSdk::setFiles(const QVector<H264_DVR_FILE_DATA>& files)
{
    QMutexLocker lock(&m_mutex);
    m_files = files;
}

void ScriptedDeviceSdk::setDownloadProgress(int percent)
{
    QMutexLocker lock(&m_mutex);
    m_progress = percent;
}

void ScriptedDeviceSdk::setPosition(float position)
{
    QMutexLocker lock(&m_mutex);
    m_position = position;
}

// --- drive callbacks ---

int ScriptedDeviceSdk::deliverData(long playHandle, const QByteArray& data)
{
    // The entry is copied under the lock and its callback called without it, so the callback may
    // itself call this SDK, for example stopRealPlay, without deadlocking. An unknown handle
    // yields an empty Stream, which ends in the 0 return below.
    Stream stream;
    {
        QMutexLocker lock(&m_mutex);
        stream = m_streams.value(playHandle);
    }
    if (!stream.data)
        return 0;
    // The kind is always 0. The buffer belongs to data, so a receiver that keeps the bytes must
    // copy them.
    return stream.data(playHandle, 0, reinterpret_cast<const uint8_t*>(data.constData()), data.size(),
                       stream.dataUser);
}

int ScriptedDeviceSdk::deliverPacket(long playHandle, const QByteArray& data)
{
    Stream stream;
    {
        QMutexLocker lock(&m_mutex);
        stream = m_streams.value(playHandle);
    }
    if (!stream.packet)
        return 0;
    // The packet lives on this stack frame and points into data; both are only good during the
    // callback. Channel, key-frame flag and timestamp keep their default 0.
    PACKET_INFO_EX packet;
    packet.buffer = reinterpret_cast<const uint8_t*>(data.constData());
    packet.length = data.size();
    return stream.packet(playHandle, &packet, stream.packetUser);
}

void ScriptedDeviceSdk::dropConnection(long loginId)
{
    SdkDisconnectCallback callback;
    qintptr user;
    {
        // Callback and user value are read under one lock, so they always come from the same
        // registration.
        QMutexLocker lock(&m_mutex);
        callback = m_disconnect;
        user = m_disconnectUser;
    }
    // The login id is passed on without being checked, and the address and port are fixed values,
    // not those of the login. No stored state changes, so streams stay registered after the drop.
    if (callback)
        callback(loginId, "0.0.0.0", 34567, user);
}

// --- inspect ---

QStringList ScriptedDeviceSdk::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

int ScriptedDeviceSdk::callCount(const QString& op) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    // The added space keeps operations with a common beginning apart: "download" counts "download
    // 1001 a b" but not "downloadProgress 1002". The equality test covers calls logged without
    // arguments, such as setDisconnectCallback.
    for (const QString& c : m_calls)
        if (c == op || c.startsWith(op + QLatin1Char(' ')))
            ++n;
    return n;
}

QList<long> ScriptedDeviceSdk::loggedOut() const
{
    QMutexLocker lock(&m_mutex);
    return m_loggedOut;
}

QList<long> ScriptedDeviceSdk::decoderPorts() const
{
    QMutexLocker lock(&m_mutex);
    return m_decoderPorts;
}

bool ScriptedDeviceSdk::hasPacketCallback(long playHandle) const
{
    QMutexLocker lock(&m_mutex);
    // value() returns a default Stream for an unknown handle and adds no entry, unlike operator[].
    return m_streams.value(playHandle).packet != nullptr;
}

// --- DeviceSdk ---

bool ScriptedDeviceSdk::init(const QString& serverAddress)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("init %1").arg(serverAddress));
    return m_initResult;
}

bool ScriptedDeviceSdk::setDisconnectCallback(SdkDisconnectCallback callback, qintptr user)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("setDisconnectCallback"));
    // A refused registration leaves the earlier callback and user value in place.
    if (!m_disconnectCbResult)
        return false;
    m_disconnect = callback;
    m_disconnectUser = user;
    return true;
}

void ScriptedDeviceSdk::setConnectSettings(int waitMs, int tries)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("setConnectSettings %1 %2").arg(waitMs).arg(tries));
}

long ScriptedDeviceSdk::loginLan(const QString& address, quint16 port, const QString& user, const QString& password,
                                int* error)
{
    QMutexLocker lock(&m_mutex);
    // The password is left out of the log. Port and user are logged but do not affect the answer.
    record(QStringLiteral("loginLan %1 %2 %3").arg(address).arg(port).arg(user));
    // An address without a script gets the LoginScript defaults, handle 0 and TimeOut, so an
    // unscripted login fails as if nothing answered.
    const LoginScript s = m_lanLogins.value(address);
    // A positive handle means success and reports error 0, whatever error was scripted with it.
    if (error)
        *error = s.handle > 0 ? 0 : s.error;
    setError(s.handle > 0 ? 0 : s.error);
    return s.handle;
}

long ScriptedDeviceSdk::loginCloud(const QString& serial, quint16 port, const QString& user, const QString& password,
                                  int* error)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("loginCloud %1 %2 %3").arg(serial).arg(port).arg(user));
    // Looked up by serial, in a table separate from the LAN logins: scripting one route does not
    // make the other succeed.
    const LoginScript s = m_cloudLogins.value(serial);
    if (error)
        *error = s.handle > 0 ? 0 : s.error;
    setError(s.handle > 0 ? 0 : s.error);
    return s.handle;
}

// Accepts any id, known or not, and adds it each time, so a double logout shows up twice in
// loggedOut().
bool ScriptedDeviceSdk::logout(long loginId)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("logout %1").arg(loginId));
    m_loggedOut << loginId;
    return true;
}

int ScriptedDeviceSdk::lastError()
{
    return t_lastError;
}

long ScriptedDeviceSdk::realPlay(long loginId, const SdkClientInfo& client)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("realPlay %1 %2 %3").arg(loginId).arg(client.streamKind).arg(client.window));
    // The automatic answer is a success with a new handle. The counter advances even when a
    // scripted entry then replaces that answer: after two scripted plays the first automatic
    // handle is 1003, not 1001.
    LoginScript s{++m_nextHandle, 0};
    if (!m_realPlays.isEmpty())
        s = m_realPlays.takeFirst();
    setError(s.handle > 0 ? 0 : s.error);
    // Only a successful play gets an entry. Reusing a scripted handle resets its entry, so
    // callbacks must be registered again.
    if (s.handle > 0)
        m_streams.insert(s.handle, Stream());
    return s.handle;
}

bool ScriptedDeviceSdk::setRealDataCallback(long playHandle, SdkRealDataCallback callback, qintptr user)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("setRealDataCallback %1 %2").arg(playHandle).arg(user));
    if (!m_streams.contains(playHandle))
        return false;
    // Registering after setPacketCallback turns data delivery on again, as only that call clears
    // this pointer.
    m_streams[playHandle].data = callback;
    m_streams[playHandle].dataUser = user;
    return true;
}

bool ScriptedDeviceSdk::setPacketCallback(long playHandle, SdkPacketCallback callback, qintptr user)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("setPacketCallback %1").arg(playHandle));
    if (!m_streams.contains(playHandle))
        return false;
    // The packet callback takes over the stream: data no longer reaches the data callback.
    m_streams[playHandle].data = nullptr;
    m_streams[playHandle].packet = callback;
    m_streams[playHandle].packetUser = user;
    return true;
}

bool ScriptedDeviceSdk::stopRealPlay(long playHandle)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("stopRealPlay %1").arg(playHandle));
    // A scripted failure keeps the stream entry, so its callbacks can still be driven and a later
    // stop can succeed.
    if (!m_stopRealPlayResult || !m_streams.contains(playHandle))
        return false;
    m_streams.remove(playHandle);
    return true;
}

bool ScriptedDeviceSdk::capturePicture(long playHandle, const QString& bmpPath)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("capturePicture %1 %2").arg(playHandle).arg(bmpPath));
    if (m_captureFailures < 0 || m_captureFailures-- > 0) {
        setError(DeviceSdkError::FileError);
        return false;
    }
    QImage picture(m_pictureSize, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // create() comes first, and when it fails the picture is not saved. A failure in either step
    // returns false but leaves lastError() unchanged.
    return ZEBPrivateFile::create(bmpPath) && picture.save(bmpPath, "BMP");
}

bool ScriptedDeviceSdk::preRecord(long loginId, int streamKind, int recordKind)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("preRecord %1 %2 %3").arg(loginId).arg(streamKind).arg(recordKind));
    if (m_preRecordFailures < 0)
        return false;
    return m_preRecordFailures-- <= 0;
}

bool ScriptedDeviceSdk::startRecord(long playHandle, const QString& h264Path)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("startRecord %1 %2").arg(playHandle).arg(h264Path));
    if (!m_startRecordResult)
        return false;
    // The file is only opened here and closed again when the function returns; no video is written
    // to it. The play handle is not checked against the streams.
    QFile file(h264Path);
    if (!ZEBPrivateFile::open(file, QIODevice::WriteOnly))
        return false;
    // Noted only once the file could be opened, because stopRecord succeeds only for a handle
    // found here.
    m_recordings.insert(playHandle, h264Path);
    return true;
}

bool ScriptedDeviceSdk::stopRecord(long playHandle, SdkRecordEnd* end)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("stopRecord %1").arg(playHandle));
    // Reset even when the stop then fails, so the caller sees no cut and a span of 0, meaning
    // unknown.
    if (end)
        *end = SdkRecordEnd();
    // remove() comes first, so the recording is forgotten even when the scripted result is false.
    // A second stop for the same handle returns false.
    return m_recordings.remove(playHandle) > 0 && m_stopRecordResult;
}

bool ScriptedDeviceSdk::searchLan(SdkSearchCallback callback, qintptr user, int searchMs)
{
    // Works on a copy so that callbacks run unlocked and may call this SDK. Each result pointer is
    // good only during its callback. searchMs is logged but never waited for.
    QList<SdkSearchResult> results;
    {
        QMutexLocker lock(&m_mutex);
        record(QStringLiteral("searchLan %1").arg(searchMs));
        results = m_search;
    }
    for (const SdkSearchResult& r : results)
        callback(&r, user);
    return true;
}

long ScriptedDeviceSdk::findFiles(long loginId, const SdkFindCondition& condition, H264_DVR_FILE_DATA* files,
                                 int capacity, int* count, int waitMs)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("findFiles %1 %2 %3").arg(loginId).arg(condition.fileType).arg(capacity));
    // The condition does not filter anything: the first files of the script are returned, cut to
    // the capacity. With 5 files and a capacity of 3, both the return value and count are 3.
    const int n = qMin(capacity, m_files.size());
    for (int i = 0; i < n; ++i)
        files[i] = m_files.at(i);
    if (count)
        *count = n;
    return n;
}

long ScriptedDeviceSdk::playFile(long loginId, const H264_DVR_FILE_DATA& file, qintptr user)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("playFile %1 %2 %3").arg(loginId).arg(QString::fromLatin1(file.fileName)).arg(file.window));
    // File plays, downloads and live plays draw from one counter, so their automatic handles
    // differ. No stream entry is made, so setRealDataCallback returns false for this handle.
    return ++m_nextHandle;
}

bool ScriptedDeviceSdk::playControl(long playHandle, int code, int value)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("playControl %1 %2 %3").arg(playHandle).arg(code).arg(value));
    return true;
}

float ScriptedDeviceSdk::playPosition(long playHandle)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("playPosition %1").arg(playHandle));
    // One position serves every handle, so a seek on one playback is seen by all others.
    return m_position;
}

bool ScriptedDeviceSdk::seekPosition(long playHandle, float position)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("seekPosition %1 %2").arg(playHandle).arg(double(position)));
    m_position = position;
    return true;
}

bool ScriptedDeviceSdk::stopFile(long playHandle)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("stopFile %1").arg(playHandle));
    return true;
}

long ScriptedDeviceSdk::download(long loginId, const H264_DVR_FILE_DATA& file, const QString& path, qintptr user)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("download %1 %2 %3").arg(loginId).arg(QString::fromLatin1(file.fileName)).arg(path));
    // Nothing is written to path. Progress does not advance by itself; it is whatever
    // setDownloadProgress() last stored, for every download alike.
    return ++m_nextHandle;
}

int ScriptedDeviceSdk::downloadProgress(long downloadHandle)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("downloadProgress %1").arg(downloadHandle));
    return m_progress;
}

bool ScriptedDeviceSdk::stopDownload(long downloadHandle)
{
    QMutexLocker lock(&m_mutex);
    record(QStringLiteral("stopDownload %1").arg(downloadHandle));
    return true;
}

bool ScriptedDeviceSdk::decoderInput(long port, const uint8_t* buffer, long length)
{
    QMutexLocker lock(&m_mutex);
    // The port is noted even when the input is then rejected. This call is not in the text log, so
    // callCount() does not see it.
    m_decoderPorts << port;
    return buffer && length > 0;
}

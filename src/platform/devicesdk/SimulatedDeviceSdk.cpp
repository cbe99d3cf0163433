/*
 * Answers the device SDK's calls from a list of described cameras: init() loads the list, a login
 * yields a session handle, and that handle opens live plays or finds, plays and downloads
 * recordings. Sessions, live plays and the device list are shared under m_lock, which is released
 * before a stream is stopped or the disconnect callback runs. Recorded files are handed on to
 * SimulatedRecordingPlayer, which keeps its own maps. A background thread ends connections that
 * are due to drop and plays whose window has gone. Error codes are kept per thread, so lastError()
 * must be called on the thread whose call failed.
 */
#include "SimulatedDeviceSdk.h"

#include "media/MediaStream.h"
#include "SimulatedRecordingPlayer.h"
#include "media/VideoWindowRegistry.h"
#include "ZEBInstallSettings.h"
#include "ZEBPrivateFile.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QImage>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

namespace {
// Only some successful calls (a login, realPlay(), findFiles()) reset this to None, so it means
// something only after a call has reported failure.
thread_local int t_lastError = 0;

// Housekeeping tick: dropped connections and plays without a window.
constexpr int kHousekeepingMs = 50;

} // namespace

struct SimulatedDeviceSdk::Login
{
    long id = 0;
    // Index into m_devices, looked up again under m_lock whenever the session's media or
    // recordings are needed.
    int device = -1;
    QString address;
    int port = 0;
    // The far end of the clock stands for "never": housekeeping() tests now >= dropAt, which stays
    // false until login() sets a real time.
    std::chrono::steady_clock::time_point dropAt = std::chrono::steady_clock::time_point::max();
};

// Held by shared pointer, so a call that has looked a play up can finish with it while another
// thread takes it out of the map.
struct SimulatedDeviceSdk::LivePlay
{
    long id = 0;
    long loginId = 0;
    WId window = 0;
    std::unique_ptr<MediaStream> stream;
    // Starts at the time of creation, so a window that is not registered yet still gets the whole
    // windowGoneMs before the play is ended.
    std::chrono::steady_clock::time_point windowSeen = std::chrono::steady_clock::now();

    // Guards the four fields below, so that a callback is never paired with another callback's
    // user value. It is separate from m_lock, so packets do not wait for session calls.
    std::mutex callbackLock;
    SdkRealDataCallback data = nullptr;
    qintptr dataUser = 0;
    SdkPacketCallback packet = nullptr;
    qintptr packetUser = 0;

    // Copies the callbacks under the lock and calls them after releasing it, so a callback may
    // itself set or clear callbacks on this play without deadlock. With neither set, the packet is
    // discarded.
    void deliver(const MediaPacket& p)
    {
        SdkRealDataCallback d;
        SdkPacketCallback k;
        qintptr du, ku;
        {
            std::lock_guard<std::mutex> lock(callbackLock);
            d = data;
            du = dataUser;
            k = packet;
            ku = packetUser;
        }
        // The packet callback, once set, takes the stream over from the data callback.
        if (k) {
            // Lives on this stack frame, so the receiver must not keep the pointer after it
            // returns. Microseconds are cut to whole milliseconds: 1500999 becomes 1500.
            PACKET_INFO_EX info;
            info.buffer = p.data;
            info.length = p.size;
            info.isKeyFrame = p.keyFrame ? 1 : 0;
            info.ptsMs = p.ptsUs / 1000;
            k(id, &info, ku);
        } else if (d) {
            d(id, 0, p.data, p.size, du);
        }
    }
};

// The quit flag is written and read under the lock, and the condition variable lets shutdown() end
// the wait at once instead of sitting out the tick.
struct SimulatedDeviceSdk::Housekeeper
{
    std::mutex lock;
    std::condition_variable wake;
    bool quit = false;
    std::thread thread;
};

SimulatedDeviceSdk::SimulatedDeviceSdk(const QString& devicesFile)
    : m_devicesFile(devicesFile)
    , m_files(std::make_unique<SimulatedRecordingPlayer>())
    , m_keeper(std::make_unique<Housekeeper>())
{
    // Started in the body, once all members are constructed, because the thread uses them straight
    // away. Until there are logins it finds empty maps and does nothing.
    m_keeper->thread = std::thread([this] { housekeeping(); });
}

// Ends connections whose device drops them, and plays whose window has gone.
void SimulatedDeviceSdk::housekeeping()
{
    std::unique_lock<std::mutex> lock(m_keeper->lock);
    while (!m_keeper->quit) {
        // The result is ignored: an early or spurious wake only brings the next round forward.
        m_keeper->wake.wait_for(lock, std::chrono::milliseconds(kHousekeepingMs));
        if (m_keeper->quit)
            break;
        // Released for the work itself, which can run the client's disconnect callback. Only the
        // wait and the test of the quit flag need this lock.
        lock.unlock();
        const auto now = std::chrono::steady_clock::now();
        // Both lists are filled under m_lock and acted on after it is released, since drop() locks
        // the same non-recursive mutex.
        QList<long> drops;
        QList<std::shared_ptr<LivePlay>> orphans;
        {
            std::lock_guard<std::mutex> l(m_lock);
            for (const auto& login : qAsConst(m_logins))
                if (now >= login->dropAt)
                    drops << login->id;
            for (auto it = m_plays.begin(); it != m_plays.end();) {
                if (VideoWindowRegistry::instance()->contains(it.value()->window)) {
                    // Seeing the window restarts the count. With 3000 ms, a window last seen at
                    // 10.0 s ends its play in the first round after 13.0 s, but one that is back
                    // at 12.9 s has the full time again.
                    it.value()->windowSeen = now;
                    ++it;
                } else if (now - it.value()->windowSeen > std::chrono::milliseconds(m_timing.windowGoneMs.load())) {
                    orphans << it.value();
                    it = m_plays.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // The list now holds the plays that have left the map, which keeps them alive until their
        // streams have stopped.
        for (const auto& play : qAsConst(orphans))
            play->stream->stop();
        // A login that was logged out since the list was made does no harm: drop() no longer finds
        // it and returns.
        for (long id : qAsConst(drops))
            drop(id);
        lock.lock();
    }
}

SimulatedDeviceSdk::~SimulatedDeviceSdk()
{
    shutdown();
}

// The order matters: held logins are let go, then the housekeeping thread is joined so that it
// starts no more drops, and only then are the maps emptied. It must not be called from a
// disconnect callback running on the housekeeping thread, because a thread cannot join itself.
void SimulatedDeviceSdk::shutdown()
{
    *m_loginsHeld = false;
    {
        std::lock_guard<std::mutex> lock(m_keeper->lock);
        m_keeper->quit = true;
    }
    m_keeper->wake.notify_all();
    // No longer joinable after the first call, which lets the destructor run this again after an
    // explicit shutdown.
    if (m_keeper->thread.joinable())
        m_keeper->thread.join();

    // The plays are moved out under m_lock and stopped without it, as a packet callback still
    // running may call the SDK and need that lock.
    QHash<long, std::shared_ptr<LivePlay>> plays;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        plays.swap(m_plays);
        m_droppedRecordings.clear();
        m_logins.clear();
        m_initialised = false;
    }
    for (const auto& play : qAsConst(plays))
        play->stream->stop();
    m_files->stopAll();
}

// Also reports success, with None. It touches only the thread's own code and the caller's
// variable, so it may be called with m_lock held.
void SimulatedDeviceSdk::fail(int error, int* out)
{
    t_lastError = error;
    if (out)
        *out = error;
}

// One counter serves logins, live plays, playbacks and downloads, so no two of them share a
// handle. It starts from 100, which makes the first handle 101 and leaves 0 free to mean failure.
long SimulatedDeviceSdk::nextHandle()
{
    return ++m_nextHandle;
}

QList<SimulatedDevice> SimulatedDeviceSdk::devices() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_devices;
}

// A login whose index does not fit the list is still reported, with an empty serial.
QMap<long, QString> SimulatedDeviceSdk::openLogins() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    QMap<long, QString> out;
    for (const auto& login : m_logins)
        out.insert(login->id, login->device >= 0 && login->device < m_devices.size()
                                  ? m_devices.at(login->device).serial : QString());
    return out;
}

QList<long> SimulatedDeviceSdk::openFilePlays() const
{
    return m_files->playbacks();
}

// Succeeds even when the devices file cannot be read: the error is logged, and with an empty list
// later logins end in TimeOut, as for a device that does not answer.
bool SimulatedDeviceSdk::init(const QString& serverAddress)
{
    Q_UNUSED(serverAddress) // the maker's cloud is simulated; no server is contacted
    const QString path = m_devicesFile.isEmpty() ? ZEBInstallSettings::devices() : m_devicesFile;
    QString error;
    // Read before m_lock is taken, so slow file access does not hold up other calls.
    const QList<SimulatedDevice> devices = SimulatedDeviceList::load(path, &error);
    if (!error.isEmpty())
        qWarning("simulated SDK: %s", qPrintable(error));
    std::lock_guard<std::mutex> lock(m_lock);
    m_devices = devices;
    m_initialised = true;
    return true;
}

// Stored as a pair under m_lock; drop() copies both under the same lock. A null callback turns the
// notice off.
bool SimulatedDeviceSdk::setDisconnectCallback(SdkDisconnectCallback callback, qintptr user)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_disconnect = callback;
    m_disconnectUser = user;
    return true;
}

// A negative wait counts as 0, and then a device with any login delay times out. The number of
// tries has no effect: each login makes one attempt.
void SimulatedDeviceSdk::setConnectSettings(int waitMs, int tries)
{
    Q_UNUSED(tries)
    m_connectWaitMs = qMax(0, waitMs);
}

// Blocks the calling thread for as long as the device would take. An index of -1 means that no
// device matched. The checks run in a fixed order: initialised, reachable, refused, account. So a
// refusing device answers Refused even when the password is wrong too.
long SimulatedDeviceSdk::login(int deviceIndex, const QString& address, quint16 port, const QString& user,
                               const QString& password, bool refused, int* error)
{
    // The count is shared: a login that wakes after the SDK has been shut down and freed touches
    // nothing of it.
    struct UnderWay
    {
        std::shared_ptr<std::atomic<int>> count;
        explicit UnderWay(std::shared_ptr<std::atomic<int>> c) : count(std::move(c)) { ++*count; }
        ~UnderWay() { --*count; }
    } underWay(m_loginsUnderWay);
    // Polls every millisecond until holdLogins(false) or shutdown() clears the flag.
    for (const auto held = m_loginsHeld; *held;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A copy, so that m_lock is not held through the sleeps below.
    SimulatedDevice device;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_initialised) {
            fail(DeviceSdkError::NotInitialised, error);
            return 0;
        }
        if (deviceIndex >= 0)
            device = m_devices.at(deviceIndex);
    }
    // Read once, so the comparison and the sleep agree even if the setting changes meanwhile. With
    // a wait of 2000, a device delay of 300 is answered after 300 ms, while a delay of 2500 gives
    // TimeOut after 2000 ms.
    const int waitMs = m_connectWaitMs;
    // Nobody answers: an unknown device, another port, or a device slower than the connect wait.
    if (deviceIndex < 0 || (device.port != 0 && device.port != port) || device.loginDelayMs > waitMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        fail(DeviceSdkError::TimeOut, error);
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(device.loginDelayMs));
    if (refused) {
        fail(DeviceSdkError::Refused, error);
        return 0;
    }
    if (!device.accepts(user, password)) {
        fail(DeviceSdkError::WrongAccount, error);
        return 0;
    }
    // Filled in completely before it enters the map, because housekeeping() may read it from then
    // on.
    auto login = std::make_shared<Login>();
    login->id = nextHandle();
    login->device = deviceIndex;
    login->address = address;
    login->port = port;
    if (device.dropAfterMs > 0)
        login->dropAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(device.dropAfterMs);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_logins.insert(login->id, login);
    }
    fail(DeviceSdkError::None, error);
    return login->id;
}

// The first device with this address wins. Devices without an address are skipped, so an empty
// address matches none of them. With no match the index stays -1 and login() waits and reports
// TimeOut.
long SimulatedDeviceSdk::loginLan(const QString& address, quint16 port, const QString& user,
                                  const QString& password, int* error)
{
    int index = -1;
    bool refused = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (int i = 0; i < m_devices.size(); ++i) {
            if (!m_devices.at(i).lanAddress.isEmpty() && m_devices.at(i).lanAddress == address) {
                index = i;
                refused = m_devices.at(i).lanLoginRefused;
                break;
            }
        }
    }
    return login(index, address, port, user, password, refused, error);
}

// Matches the serial exactly, including case. The serial is also kept as the session's address, so
// the disconnect callback gets it in that place.
long SimulatedDeviceSdk::loginCloud(const QString& serial, quint16 port, const QString& user,
                                    const QString& password, int* error)
{
    int index = -1;
    bool refused = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (int i = 0; i < m_devices.size(); ++i) {
            if (m_devices.at(i).serial == serial) {
                index = i;
                refused = m_devices.at(i).cloudLoginRefused;
                break;
            }
        }
    }
    return login(index, serial, port, user, password, refused, error);
}

// Does not call the disconnect callback, unlike drop(). A second logout of the same handle fails
// with InvalidHandle.
bool SimulatedDeviceSdk::logout(long loginId)
{
    QList<std::shared_ptr<LivePlay>> ended;
    {
        // The session and its plays go under one lock, so realPlay(), which checks the session
        // under the same lock, cannot add a play in between.
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_logins.remove(loginId)) {
            fail(DeviceSdkError::InvalidHandle);
            return false;
        }
        // A session that ends takes its live streams with it.
        ended = takePlays(loginId);
    }
    for (const auto& play : qAsConst(ended))
        play->stream->stop();
    return true;
}

void SimulatedDeviceSdk::drop(long loginId)
{
    std::shared_ptr<Login> login;
    QList<std::shared_ptr<LivePlay>> ended;
    SdkDisconnectCallback callback;
    qintptr user;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Whoever takes the login out first deals with it, so the disconnect callback runs at most
        // once per login and not at all after a logout.
        login = m_logins.take(loginId);
        if (!login)
            return;
        ended = takePlays(loginId);
        // Must be asked before the streams are stopped, while the recording still counts as
        // running. The extra reference keeps the play until stopRecord() or stopRealPlay() asks
        // for it.
        for (const auto& play : qAsConst(ended))
            if (play->stream->isRecording())
                m_droppedRecordings.insert(play->id, play);
        callback = m_disconnect;
        user = m_disconnectUser;
    }
    for (const auto& play : qAsConst(ended))
        play->stream->stop();
    // Runs on the thread that caused the drop, after the streams were told to stop and with no
    // lock of this class held, so the client may call the SDK from it. The address text exists
    // only during the call.
    if (callback)
        callback(loginId, login->address.toLatin1().constData(), login->port, user);
}

// Goes on from the iterator that erase() returns, as the erased one is no longer valid.
QList<std::shared_ptr<SimulatedDeviceSdk::LivePlay>> SimulatedDeviceSdk::takePlays(long loginId)
{
    QList<std::shared_ptr<LivePlay>> taken;
    for (auto it = m_plays.begin(); it != m_plays.end();) {
        if (it.value()->loginId == loginId) {
            taken << it.value();
            it = m_plays.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

int SimulatedDeviceSdk::lastError()
{
    return t_lastError;
}

std::shared_ptr<SimulatedDeviceSdk::Login> SimulatedDeviceSdk::findLogin(long loginId) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_logins.value(loginId);
}

// Null for an unknown handle. The returned pointer keeps the play alive after m_lock is released,
// even if another thread stops it.
std::shared_ptr<SimulatedDeviceSdk::LivePlay> SimulatedDeviceSdk::findPlay(long playHandle) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_plays.value(playHandle);
}

// The play is set up without m_lock, so the login is checked twice: first to find the media, then
// again just before the play is entered in the map.
long SimulatedDeviceSdk::realPlay(long loginId, const SdkClientInfo& client)
{
    QString media;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto login = m_logins.value(loginId);
        if (!login) {
            fail(DeviceSdkError::InvalidHandle);
            return 0;
        }
        media = m_devices.at(login->device).mediaFor(client.streamKind);
    }
    // mediaFor() already falls back to the other stream kind, so an empty path means the device
    // has neither.
    if (media.isEmpty() || !QFileInfo(media).isFile()) {
        fail(DeviceSdkError::NoMedia);
        return 0;
    }
    auto play = std::make_shared<LivePlay>();
    play->id = nextHandle();
    play->loginId = loginId;
    play->window = static_cast<WId>(client.window);
    MediaOptions options;
    options.source = media;
    options.pace = true;
    options.loop = true;
    options.window = play->window;
    play->stream = std::make_unique<MediaStream>(options, MediaStream::Callbacks());
    LivePlay* raw = play.get(); // the stream stops before the play is freed
    // Captures a plain pointer because the play owns the stream: a shared pointer here would form
    // a cycle and neither would be freed.
    play->stream->setPacketCallback([raw](const MediaPacket& p) { raw->deliver(p); });
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Logged out (or dropped) while the play was set up: the session took its streams with it.
        if (!m_logins.contains(loginId)) {
            fail(DeviceSdkError::InvalidHandle);
            return 0;
        }
        m_plays.insert(play->id, play);
    }
    play->stream->start();
    fail(DeviceSdkError::None);
    return play->id;
}

// The handle exists only once realPlay() has started the stream, so packets that come before this
// call are lost to the client.
bool SimulatedDeviceSdk::setRealDataCallback(long playHandle, SdkRealDataCallback callback, qintptr user)
{
    const auto play = findPlay(playHandle);
    if (!play) {
        fail(DeviceSdkError::InvalidHandle);
        return false;
    }
    std::lock_guard<std::mutex> lock(play->callbackLock);
    play->data = callback;
    play->dataUser = user;
    return true;
}

// Setting a null callback gives the packets back to the data callback, if there is one.
bool SimulatedDeviceSdk::setPacketCallback(long playHandle, SdkPacketCallback callback, qintptr user)
{
    const auto play = findPlay(playHandle);
    if (!play) {
        fail(DeviceSdkError::InvalidHandle);
        return false;
    }
    std::lock_guard<std::mutex> lock(play->callbackLock);
    play->packet = callback;
    play->packetUser = user;
    return true;
}

bool SimulatedDeviceSdk::stopRealPlay(long playHandle)
{
    std::shared_ptr<LivePlay> play;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        play = m_plays.take(playHandle);
        // The play may have ended with its connection while it recorded. Stopping it gives up that
        // kept recording, so a later stopRecord() finds nothing. The call still reports
        // InvalidHandle, since no live play was left to stop.
        if (!play)
            m_droppedRecordings.remove(playHandle);
    }
    if (!play) {
        fail(DeviceSdkError::InvalidHandle);
        return false;
    }
    play->stream->stop(); // also closes a recording still running
    return true;
}

bool SimulatedDeviceSdk::capturePicture(long playHandle, const QString& bmpPath)
{
    const auto play = findPlay(playHandle);
    if (!play) {
        fail(DeviceSdkError::InvalidHandle);
        return false;
    }
    const QImage frame = play->stream->grabFrame();
    if (frame.isNull()) {
        fail(DeviceSdkError::NoMedia); // no frame decoded yet: the caller tries again
        return false;
    }
    // The file is made through ZEBPrivateFile first, and QImage then writes to the same path.
    // Failure of either step gives FileError.
    if (!ZEBPrivateFile::create(bmpPath) || !frame.save(bmpPath, "BMP")) {
        fail(DeviceSdkError::FileError);
        return false;
    }
    return true;
}

// Only checks that the session exists; nothing is recorded ahead.
bool SimulatedDeviceSdk::preRecord(long loginId, int streamKind, int recordKind)
{
    Q_UNUSED(streamKind)
    Q_UNUSED(recordKind)
    if (!findLogin(loginId)) {
        fail(DeviceSdkError::InvalidHandle);
        return false;
    }
    return true;
}

bool SimulatedDeviceSdk::startRecord(long playHandle, const QString& h264Path)
{
    const auto play = findPlay(playHandle);
    if (!play) {
        fail(DeviceSdkError::InvalidHandle);
        return false;
    }
    if (!play->stream->startRecording(h264Path)) {
        fail(DeviceSdkError::FileError);
        return false;
    }
    return true;
}

// Looks among the running plays first, then among the recordings kept by drop(), which are handed
// out once.
bool SimulatedDeviceSdk::stopRecord(long playHandle, SdkRecordEnd* end)
{
    auto play = findPlay(playHandle);
    if (!play) {
        std::lock_guard<std::mutex> lock(m_lock);
        play = m_droppedRecordings.take(playHandle);
    }
    const MediaStream::RecordingEnd stopped = play ? play->stream->stopRecording() : MediaStream::RecordingEnd();
    // A play that was not recording is reported like an unknown handle, and the caller's end
    // record is left untouched.
    if (!stopped.ran) {
        fail(DeviceSdkError::InvalidHandle);
        return false;
    }
    if (end) {
        end->cutShort = stopped.cutShort;
        end->spanMs = stopped.spanMs;
    }
    return true;
}

// Synchronous: the callback runs on the calling thread, once for each device with a valid IPv4
// address, before this returns.
bool SimulatedDeviceSdk::searchLan(SdkSearchCallback callback, qintptr user, int searchMs)
{
    Q_UNUSED(searchMs)
    QList<SimulatedDevice> devices = this->devices();
    for (const SimulatedDevice& d : qAsConst(devices)) {
        QHostAddress address;
        if (d.lanAddress.isEmpty() || !address.setAddress(d.lanAddress) ||
            address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const quint32 ip = address.toIPv4Address(); // first octet in the highest byte
        SdkSearchResult result;
        result.hostIp = ((ip >> 24) & 0xff) | ((ip >> 8) & 0xff00) | ((ip << 8) & 0xff0000) | ((ip << 24) & 0xff000000);
        // The last byte is left unwritten for the terminator, so a longer serial is cut.
        std::strncpy(result.serial, d.serial.toLatin1().constData(), sizeof(result.serial) - 1);
        if (callback)
            callback(&result, user);
    }
    // The delay comes after the answers, so it lengthens the call but not the time to the first
    // result.
    if (m_timing.searchAnswerMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_timing.searchAnswerMs.load()));
    return true;
}

// Returns 0 both on failure and when nothing matches; the last error, None in the second case,
// tells them apart.
long SimulatedDeviceSdk::findFiles(long loginId, const SdkFindCondition& condition, H264_DVR_FILE_DATA* files,
                                   int capacity, int* count, int waitMs)
{
    Q_UNUSED(waitMs)
    if (count)
        *count = 0;
    QList<SimulatedRecording> recordings;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto login = m_logins.value(loginId);
        if (!login) {
            fail(DeviceSdkError::InvalidHandle);
            return 0;
        }
        recordings = m_devices.at(login->device).recordings;
    }
    if (!files || capacity < 0) {
        fail(DeviceSdkError::BadArgument);
        return 0;
    }
    // The smaller limit wins: a capacity of 100 gives at most 64 records, a capacity of 10 at most
    // 10. The search works on a copy of the list, so its sorting and file access run without
    // m_lock.
    const int n = SimulatedRecordingPlayer::find(recordings, condition, files, qMin(capacity, kMaxFilesPerFind));
    if (count)
        *count = n;
    fail(DeviceSdkError::None);
    return n;
}

QString SimulatedDeviceSdk::recordingMedia(long loginId, const char* fileName) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto login = m_logins.value(loginId);
    if (!login) {
        fail(DeviceSdkError::InvalidHandle);
        return QString();
    }
    // A name that fills the whole field has no terminating zero, so the length is bounded by the
    // field's size.
    const QString name = QString::fromLatin1(fileName, int(strnlen(fileName, sizeof(H264_DVR_FILE_DATA::fileName))));
    for (const SimulatedRecording& r : m_devices.at(login->device).recordings)
        if (r.file == name)
            return r.media;
    fail(DeviceSdkError::NoMedia);
    return QString();
}

// Only the name and window of the record are used; its times do not limit what is played. The
// playback is not tied to the session: it outlives a logout and runs until stopFile() or
// shutdown().
long SimulatedDeviceSdk::playFile(long loginId, const H264_DVR_FILE_DATA& file, qintptr user)
{
    Q_UNUSED(user)
    const QString media = recordingMedia(loginId, file.fileName);
    if (media.isEmpty())
        return 0;
    // A handle whose playback fails to start is not used again.
    const long handle = nextHandle();
    if (!m_files->play(handle, media, static_cast<WId>(file.window))) {
        fail(DeviceSdkError::NoMedia);
        return 0;
    }
    return handle;
}

// This and the other calls on a playback or download handle leave the last error alone; the return
// value is the whole answer.
bool SimulatedDeviceSdk::playControl(long playHandle, int code, int value)
{
    return m_files->control(playHandle, code, value);
}

float SimulatedDeviceSdk::playPosition(long playHandle)
{
    return m_files->position(playHandle);
}

bool SimulatedDeviceSdk::seekPosition(long playHandle, float position)
{
    return m_files->seek(playHandle, position);
}

bool SimulatedDeviceSdk::stopFile(long playHandle)
{
    return m_files->stop(playHandle);
}

long SimulatedDeviceSdk::download(long loginId, const H264_DVR_FILE_DATA& file, const QString& path, qintptr user)
{
    Q_UNUSED(user)
    const QString media = recordingMedia(loginId, file.fileName);
    if (media.isEmpty())
        return 0;
    const long handle = nextHandle();
    // FileError covers both a missing media file and a target that cannot be opened for recording.
    if (!m_files->download(handle, media, path)) {
        fail(DeviceSdkError::FileError);
        return 0;
    }
    return handle;
}

int SimulatedDeviceSdk::downloadProgress(long downloadHandle)
{
    return m_files->progress(downloadHandle);
}

bool SimulatedDeviceSdk::stopDownload(long downloadHandle)
{
    return m_files->stopDownload(downloadHandle);
}

// The answer depends on the arguments alone: port 0 is accepted, a null buffer or a length of 0 is
// not.
bool SimulatedDeviceSdk::decoderInput(long port, const uint8_t* buffer, long length)
{
    // No decoder port is ever opened by this client: input is accepted and dropped.
    return port >= 0 && buffer && length > 0;
}

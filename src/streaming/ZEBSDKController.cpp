/*
 * Takes a camera from login through play and recording to stop with the device SDK, and keeps the
 * maps that tie windows, play handles, logins and raw recording files together. login fills
 * m_loginMap, playStream looks the serial up there and notes which login its play runs on,
 * startRecord builds on that play, and stopPlay takes the play's entries out again. SDK callbacks
 * come in on other threads, find the controller through g_live and share m_mapLock with the
 * operations. That lock is not recursive, so a helper that takes it must not be called while it is
 * held.
 */
#include "ZEBSDKController.h"

#include "ZEBCapturePicture.h"
#include "devicesdk/DeviceSdk.h"
#include "ZEBConfigV2.h"
#include "ZEBInstallSettings.h"
#include "ZEBPrivateFile.h"
#include "ZEBRecordContext.h"
#include "ZEBRecordConverter.h"
#include "ZEBRecordFile.h"
#include "media/VideoWindowRegistry.h"

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace {
// The controller the SDK's callbacks report to; cleared before the controller goes.
QAtomicPointer<ZEBSDKController> g_live;

// Zero and negative ids are turned away before the cast, since WId is unsigned and a negative id
// would become a large one.
bool windowAlive(long winId)
{
    return winId > 0 && VideoWindowRegistry::instance()->contains(static_cast<WId>(winId));
}

// The lowest byte is the first part of the address: 0x0100A8C0 gives 192.168.0.1.
QString lanText(uint32_t hostIp)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(hostIp & 0xff)
        .arg((hostIp >> 8) & 0xff)
        .arg((hostIp >> 16) & 0xff)
        .arg((hostIp >> 24) & 0xff);
}
} // namespace

ZEBSDKController::Tuning& ZEBSDKController::tuning()
{
    static Tuning t;
    return t;
}

// The mutex keeps two first callers from making two controllers. The QPointer turns null when the
// controller is deleted, so a later call makes and initialises a new one.
QPointer<ZEBSDKController> ZEBSDKController::instance()
{
    static QMutex mutex;
    static QPointer<ZEBSDKController> controller;
    QMutexLocker lock(&mutex);
    if (!controller) {
        controller = new ZEBSDKController;
        // Workers may be the first to ask; the object must outlive them.
        if (QCoreApplication::instance())
            controller->moveToThread(QCoreApplication::instance()->thread());
        // Runs on the calling thread, after the move, so that the object already belongs to the
        // application's thread when the SDK can first call back.
        controller->initialise();
    }
    return controller;
}

ZEBSDKController::ZEBSDKController() = default;

ZEBSDKController::~ZEBSDKController()
{
    // Clears the pointer only if it still names this object; a newer controller that has
    // registered itself stays reachable.
    g_live.testAndSetOrdered(this, nullptr);
    if (m_initialised && m_sdk)
        m_sdk->setDisconnectCallback(nullptr, 0);
}

// The controller is published in g_live before the disconnect callback is registered, because that
// callback drops events when it finds no controller there. m_initialised turns true only after
// both SDK calls succeed, and login does nothing until then.
void ZEBSDKController::initialise()
{
    m_sdk = DeviceSdk::instance();
    g_live.storeRelease(this);
    if (!m_sdk->init(ZEBInstallSettings::sdkServer()))
        return;
    if (!m_sdk->setDisconnectCallback(&ZEBSDKController::callbCamDisconnect, reinterpret_cast<qintptr>(this)))
        return;
    m_initialised = true;
}

bool ZEBSDKController::useLocal() const
{
    // The default of -1 leaves the choice to the configuration; 1 forces LAN use on and 0 forces
    // it off. With no configuration object the answer is off.
    const int forced = tuning().useLocal;
    if (forced >= 0)
        return forced == 1;
    auto config = ZEBConfigV2::instance();
    return config && config->useLocal() == 1;
}

void ZEBSDKController::log(const QString& serial, const QString& text) const
{
    // The three-argument arg() fills all places in one pass, so a percent sign inside a serial or
    // text is not taken for another place marker.
    if (auto config = ZEBConfigV2::instance())
        config->slLogWrite(QStringLiteral("[%1] -- cam[%2] %3").arg(QLatin1String(kTag), serial, text));
}

// The map is keyed by handle, so the serial is found by walking the values. Takes the map lock
// itself, and returns -1 when no login is known, which callers test as less than 1.
long ZEBSDKController::findLoginHandle(const QString& serial) const
{
    QMutexLocker lock(&m_mapLock);
    for (auto it = m_loginMap.constBegin(); it != m_loginMap.constEnd(); ++it)
        if (it.value() == serial)
            return it.key();
    return -1;
}

// An empty string means either that LAN use is off or that the search has not found the serial;
// loginDevice then goes straight to the cloud.
QString ZEBSDKController::lanAddress(const QString& serial) const
{
    // LAN results count only while USE_LOCAL is on.
    if (!useLocal())
        return QString();
    QMutexLocker lock(&m_mapLock);
    return m_lanMap.value(serial);
}

// The pointer leads into m_loginOfPlay itself, so it holds only while the caller keeps the map
// lock and leaves that map unchanged.
const ZEBSDKController::PlayLogin* ZEBSDKController::playOnLogin(long loginId) const
{
    const auto it = std::find_if(m_loginOfPlay.cbegin(), m_loginOfPlay.cend(),
                                 [loginId](const PlayLogin& play) { return play.loginId == loginId; });
    return it == m_loginOfPlay.cend() ? nullptr : &*it;
}

bool ZEBSDKController::loginInUse(long loginId) const
{
    return playOnLogin(loginId) != nullptr;
}

QString ZEBSDKController::serialOfLogin(long loginId) const
{
    if (m_loginMap.contains(loginId))
        return m_loginMap.value(loginId);
    const PlayLogin* play = playOnLogin(loginId);
    return play ? play->serial : QString();
}

void ZEBSDKController::logout(long loginId)
{
    QMutexLocker lock(&m_mapLock);
    // Taking the entry out even when the login stays open is what lets stopPlay see later that the
    // login was replaced.
    m_loginMap.remove(loginId);
    // Another window still plays on it (a recording in the small window, say): it is logged out
    // when that play stops.
    if (!loginInUse(loginId))
        m_sdk->logout(loginId);
}

// Counting the session and emptying the maps happen under one lock, so another thread sees either
// the old session with its logins or the new one without them. The handles are logged out after
// the lock is released, so that other threads need not wait on the SDK for it.
void ZEBSDKController::logoutSession()
{
    ZEBSDKController* self = g_live.loadAcquire();
    if (!self)
        return;
    QList<long> handles;
    {
        QMutexLocker lock(&self->m_mapLock);
        ++self->m_session;
        // Several plays can share one login; the contains test below keeps its handle from being
        // logged out twice.
        handles = self->m_loginMap.keys();
        // With the logins replaced in the map while a play of theirs still runs.
        for (const PlayLogin& play : qAsConst(self->m_loginOfPlay))
            if (!handles.contains(play.loginId))
                handles << play.loginId;
        self->m_loginMap.clear();
        self->m_playByWindow.clear();
        self->m_loginOfPlay.clear();
    }
    for (long handle : handles)
        self->m_sdk->logout(handle);
}

long ZEBSDKController::playHandleOf(long winId) const
{
    QMutexLocker lock(&m_mapLock);
    return m_playByWindow.value(winId, 0);
}

QMap<long, QString> ZEBSDKController::loginMap() const
{
    QMutexLocker lock(&m_mapLock);
    return m_loginMap;
}

QMap<QString, QString> ZEBSDKController::lanMap() const
{
    QMutexLocker lock(&m_mapLock);
    return m_lanMap;
}

// Called with the login lock held: LAN address first when one is known, then the maker's cloud.
long ZEBSDKController::loginDevice(const QString& serial, const QString& user, const QString& password,
                                   quint16 port, int* error, bool writeLog)
{
    long handle = 0;
    *error = 0;
    const QString address = lanAddress(serial);
    if (!address.isEmpty()) {
        handle = m_sdk->loginLan(address, port, user, password, error);
        // A failed call that left the error at 0 has its code fetched from the SDK, at once,
        // before another SDK call can change it. A LAN failure does not end the login: the cloud
        // is tried next.
        if (handle < 1 && *error == 0)
            *error = m_sdk->lastError();
        if (writeLog)
            log(serial, handle > 0 ? QStringLiteral("login local OK") : QStringLiteral("login local Fail[%1]").arg(*error));
        if (handle > 0)
            return handle;
    }
    handle = m_sdk->loginCloud(serial, port, user, password, error);
    if (handle < 1 && *error == 0)
        *error = m_sdk->lastError();
    if (writeLog)
        log(serial, handle > 0 ? QStringLiteral("login cloud OK") : QStringLiteral("login cloud Fail[%1]").arg(*error));
    return handle;
}

// Blocks until the device answers or the tries run out, then reports through snLoginOk or
// snLoginFail. The loop ends because logout removes the handle that findLoginHandle has just
// returned, so even several logins of one serial are used up.
void ZEBSDKController::login(long winId, const QString& serial, const QString& user, const QString& password,
                             quint16 port)
{
    // One login per serial: an earlier one is logged out first.
    for (;;) {
        if (!m_initialised)
            return;
        m_sdk->setConnectSettings(tuning().connectWaitMs, tuning().connectTries);
        const long previous = findLoginHandle(serial);
        if (previous < 1)
            break;
        logout(previous);
    }

    int session;
    {
        QMutexLocker lock(&m_mapLock);
        // Remembered before the device is asked and compared afterwards. If it was 3 here and a
        // sign-out made it 4 during the login, the new handle is logged out instead of kept.
        session = m_session;
    }
    long handle = 0;
    int error = 0;
    {
        QMutexLocker lock(&m_loginLock);
        // Checked after the lock is won, since waiting behind another login can take seconds and
        // the window may have closed by then. The handle then stays 0 and the login counts as
        // failed.
        if (windowAlive(winId))
            handle = loginDevice(serial, user, password, port, &error, true);
    }
    if (handle < 1) {
        emit snLoginFail(winId, error);
        return;
    }
    {
        // The comparison and the insert share one lock with the sign-out's counting. A sign-out
        // therefore either finds this handle in the map or is noticed here.
        QMutexLocker lock(&m_mapLock);
        if (session != m_session) {
            // Signed out meanwhile: this login belongs to no one now.
            m_sdk->logout(handle);
            return;
        }
        m_loginMap.insert(handle, serial);
    }
    emit snLoginOk(winId);
}

// Needs an earlier login for the serial; without one it returns and emits nothing.
void ZEBSDKController::playStream(long winId, const QString& serial, int streamKind)
{
    const long loginId = findLoginHandle(serial);
    if (loginId < 1)
        return;

    long playHandle = -1;
    {
        QMutexLocker lock(&m_loginLock);
        if (windowAlive(winId)) {
            SdkClientInfo client;
            client.channel = 0;
            client.streamKind = streamKind;
            client.mode = 1;
            client.reserved = 0;
            client.window = static_cast<quintptr>(winId);
            playHandle = m_sdk->realPlay(loginId, client);
        }
    }
    if (playHandle < 1) {
        const int error = m_sdk->lastError();
        emit snCamPlayStreamFail(winId, error);
        log(serial, QStringLiteral("liveStream Fail[%1]").arg(error));
        return;
    }
    // This callback is given the window id as its user value, not the controller's address,
    // because onRealData reports by window.
    m_sdk->setRealDataCallback(playHandle, &ZEBSDKController::onRealData, static_cast<qintptr>(winId));
    {
        QMutexLocker lock(&m_mapLock);
        // A new play in the same window replaces the old entry here, while the older play keeps
        // its own entry in m_loginOfPlay until it is stopped.
        m_playByWindow.insert(winId, playHandle);
        m_loginOfPlay.insert(playHandle, PlayLogin{loginId, serial});
    }
    emit snCamPlayStreamOk(winId, playHandle);
    log(serial, QStringLiteral("liveStream OK"));
}

// The maps are settled first under the lock, and the slower SDK calls follow without it. The
// recording is dropped before its play stops, and a replaced login goes last because the play
// still runs on it.
bool ZEBSDKController::stopPlay(long playHandle)
{
    if (playHandle < 1)
        return false;
    long replacedLogin = 0;
    QString recording;
    {
        QMutexLocker lock(&m_mapLock);
        // Entries are matched by play handle, so stopping an older play leaves a newer one in the
        // same window alone.
        for (auto it = m_playByWindow.begin(); it != m_playByWindow.end();) {
            if (it.value() == playHandle)
                it = m_playByWindow.erase(it);
            else
                ++it;
        }
        // The last play of a login replaced in the map meanwhile: nobody needs that login any more.
        const long loginId = m_loginOfPlay.take(playHandle).loginId;
        // The play was taken out above, so it no longer counts as a user of its login. Say login 5
        // was replaced by 8 while play 21 ran on 5: stopping 21 finds 5 neither in the map nor
        // under another play, and logs it out. An unknown play handle yields login 0 and is passed
        // over.
        if (loginId > 0 && !m_loginMap.contains(loginId) && !loginInUse(loginId))
            replacedLogin = loginId;
        // Taking the entry out also tells a startRecord still waiting for the device that its play
        // is gone.
        recording = m_unclaimedRecords.take(playHandle);
    }
    if (!recording.isEmpty())
        dropRecord(playHandle, recording);
    // The packet callback takes the stream over, so no further frame is reported for it.
    m_sdk->setPacketCallback(playHandle, &ZEBSDKController::callbDelPlayStreamFrame, reinterpret_cast<qintptr>(this));
    const bool stopped = m_sdk->stopRealPlay(playHandle);
    if (replacedLogin > 0)
        m_sdk->logout(replacedLogin);
    return stopped;
}

void ZEBSDKController::capture(long playHandle, const QString& fileLocation)
{
    // The tries wait up to seconds: never on the GUI thread, whoever calls.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // The worker holds the SDK, not the controller, which may be deleted while it waits; the result
        // comes back through the controller's own thread, only while it exists.
        const std::shared_ptr<DeviceSdk> sdk = m_sdk;
        // Shared by both lambdas, so it lives as long as either needs it. It is read only after
        // the thread has finished, hence after the worker has written it.
        const auto jpg = std::make_shared<QString>();
        QThread* worker = QThread::create([sdk, playHandle, fileLocation, jpg] {
            *jpg = takePicture(*sdk, playHandle, fileLocation);
        });
        connect(worker, &QThread::finished, this, [this, playHandle, jpg] { announceCapture(playHandle, *jpg); });
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start();
        return;
    }
    announceCapture(playHandle, takePicture(*m_sdk, playHandle, fileLocation));
}

// An empty result stands for every kind of failure: no play, no folder, no picture or a failed
// conversion.
QString ZEBSDKController::takePicture(DeviceSdk& sdk, long playHandle, const QString& fileLocation)
{
    if (playHandle < 1)
        return QString();
    const QString location = ZEBCapturePicture::location(fileLocation);
    if (!ZEBCapturePicture::makeFolder(location))
        return QString();
    const QString bmp = ZEBCapturePicture::bmp(location);
    bool written = false;
    for (int i = 0; i < tuning().captureTries && !written; ++i) {
        // The wait comes before the first try as well, so a picture takes at least 500 ms with the
        // default tuning, and 11 failed tries wait 5.5 seconds besides the SDK's own time.
        QThread::msleep(static_cast<unsigned long>(tuning().captureIntervalMs));
        written = sdk.capturePicture(playHandle, bmp);
    }
    return written && ZEBCapturePicture::bmpToJpg(location) ? ZEBCapturePicture::jpg(location) : QString();
}

void ZEBSDKController::announceCapture(long playHandle, const QString& jpg)
{
    if (jpg.isEmpty())
        emit snCaptureFail(playHandle);
    else
        emit snCaptureSuccess(playHandle, jpg);
}

// The company, place and user a recording belongs to, read on the GUI thread (they are UI state);
// a worker gets copies.
static ZEBRecordFile::Context recordContext()
{
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking call queued to the thread that makes it would never return, so the GUI thread
    // reads the context directly.
    if (!app || QThread::currentThread() == app->thread())
        return ZEBRecordContext::current();
    ZEBRecordFile::Context context;
    // The worker waits here until the lambda has run, which keeps the reference to the local
    // context valid. The GUI thread must not be waiting for this worker meanwhile, or both would
    // stand still.
    QMetaObject::invokeMethod(app, [&context] { context = ZEBRecordContext::current(); }, Qt::BlockingQueuedConnection);
    return context;
}

// Goes from folder to login to preRecord to the device's start, and ends each path in one signal.
// The recording is entered in m_unclaimedRecords before the start and looked up again after it,
// since stopPlay may run on another thread in between.
void ZEBSDKController::startRecord(long playHandle, const QString& serial, qint64 startTimeMs, int streamKind,
                                   const QString& fileLocation)
{
    // Without real play there is nothing to record: report it instead of staying silent.
    if (playHandle < 1) {
        emit snStartRecordFail(playHandle);
        return;
    }
    const ZEBRecordFile::Names names = ZEBRecordFile::namesFor(fileLocation);
    const QString fullName = names.fullName();
    // For /rec/cam1 the last slash is at 4 and the folder is /rec. A name without a slash gives -1
    // and one directly under the root gives 0; both are refused below.
    const int slash = fullName.lastIndexOf(QLatin1Char('/'));
    if (names.path.isEmpty() || names.file.isEmpty() || slash < 1 || !ZEBPrivateFile::makeFolder(fullName.left(slash))) {
        emit snStartRecordFail(playHandle);
        return;
    }

    // The device may not be ready at once; bounded, since it may never be (no login for the serial).
    long loginId;
    {
        // The play's own login: the serial's may be a newer one, opened by another window.
        QMutexLocker lock(&m_mapLock);
        loginId = m_loginOfPlay.value(playHandle).loginId;
    }
    // A play that is not in the map gives login 0, and the serial's current login is used instead.
    if (loginId < 1)
        loginId = findLoginHandle(serial);
    bool ready = false;
    for (int i = 0; i < tuning().preRecordTries && !ready; ++i) {
        // Waits only between tries: with the defaults, 10 tries sleep 9 times, 1.8 seconds at
        // most.
        if (i > 0)
            QThread::msleep(static_cast<unsigned long>(tuning().preRecordIntervalMs));
        ready = m_sdk->preRecord(loginId, streamKind, streamKind);
    }
    if (!ready) {
        emit snStartRecordFail(playHandle);
        return;
    }
    {
        // Entered before the device starts; otherwise a stopPlay during the start would find no
        // recording to drop.
        QMutexLocker lock(&m_mapLock);
        m_unclaimedRecords.insert(playHandle, names.h264);
    }
    if (!m_sdk->startRecord(playHandle, names.h264)) {
        // Only this attempt's own entry is withdrawn; one that a stop has already taken, or that
        // names another file, is left alone.
        if (recordUnclaimed(playHandle, names.h264))
            claimRecord(playHandle);
        emit snStartRecordFail(playHandle);
        return;
    }
    if (!recordUnclaimed(playHandle, names.h264)) {
        // Its play was stopped while the device began: nobody would stop or keep this recording.
        dropRecord(playHandle, names.h264);
        emit snStartRecordFail(playHandle);
        return;
    }
    // Taken once the device has begun, so it can be later than the start time the caller passed
    // in.
    const qint64 createTime = QDateTime::currentMSecsSinceEpoch();
    emit snStartRecordOk(playHandle,
                         ZEBRecordFile::sdkJson(fileLocation, streamKind, recordContext(), startTimeMs, createTime));
}

void ZEBSDKController::stopRecord(long playHandle, const QJsonObject& json, bool timeOff)
{
    // Claimed before anything else, so that a stopPlay on another thread no longer finds the file
    // and removes it during the conversion.
    claimRecord(playHandle);
    const ZEBRecordFile::Names names = ZEBRecordFile::namesFromJson(json);
    // Nothing recorded, or the device will not stop: files are left as they are.
    SdkRecordEnd end;
    if (playHandle < 1 || names.h264.isEmpty() || !QFileInfo::exists(names.h264)
        || !m_sdk->stopRecord(playHandle, &end)) {
        emit snStopRecordFail(playHandle);
        return;
    }
    ZEBRecordConverter::Job job;
    job.json = json;
    job.cutShort = end.cutShort;
    // Both times are stored as text and subtracted as numbers: 61000 less 1000 gives 60000. A
    // missing time reads as 0.
    const qint64 recordedMs = json.value(QStringLiteral("endTime")).toString().toLongLong()
        - json.value(QStringLiteral("sttTime")).toString().toLongLong();
    job.lengthMs = ZEBRecordFile::recordLengthMs(recordedMs, end.spanMs);
    const ZEBRecordConverter::Result result = ZEBRecordConverter::convert(job);
    if (result.ok)
        emit snStopRecordOk(playHandle, result.json);
    else
        emit snStopRecordFail(playHandle);
}

void ZEBSDKController::discardRecord(long playHandle, const QJsonObject& json)
{
    // After the claim, a stopPlay for the same handle has no recording left to drop. The file name
    // comes from the JSON, so this also works when the entry is already gone.
    claimRecord(playHandle);
    dropRecord(playHandle, ZEBRecordFile::namesFromJson(json).h264);
}

bool ZEBSDKController::recordUnclaimed(long playHandle, const QString& h264) const
{
    QMutexLocker lock(&m_mapLock);
    const auto it = m_unclaimedRecords.constFind(playHandle);
    // The file name is compared too, because the handle alone could match a later recording of the
    // same play.
    return it != m_unclaimedRecords.constEnd() && it.value() == h264;
}

QString ZEBSDKController::claimRecord(long playHandle)
{
    QMutexLocker lock(&m_mapLock);
    // A second claim finds nothing and returns an empty string, so claiming twice does no harm to
    // the map.
    return m_unclaimedRecords.take(playHandle);
}

void ZEBSDKController::dropRecord(long playHandle, const QString& h264)
{
    // Writing is stopped before the file is removed. With an empty name the device is only
    // stopped.
    m_sdk->stopRecord(playHandle);
    if (!h264.isEmpty())
        QFile::remove(h264);
}

// Makes a login of its own that is not entered in m_loginMap, so findLoginHandle and sign-out do
// not know it. The handle goes out with snGetSerialKeyOk, and whoever receives it has to log it
// out.
void ZEBSDKController::getSerialKey(long winId, const QString& serial, const QString& user, const QString& password,
                                    quint16 port)
{
    m_sdk->setConnectSettings(tuning().connectWaitMs, tuning().connectTries);
    long handle = 0;
    int error = 0;
    {
        QMutexLocker lock(&m_loginLock);
        if (windowAlive(winId))
            handle = loginDevice(serial, user, password, port, &error, false);
    }
    if (handle < 1)
        emit snGetSerialKeyFail(winId, error);
    else
        emit snGetSerialKeyOk(winId, handle);
}

// Leaves the maps as they are, which suits handles from getSerialKey, since those were never
// entered.
void ZEBSDKController::logoutById(long loginId)
{
    m_sdk->logout(loginId);
}

void ZEBSDKController::searchDevices()
{
    // LAN results are used only with USE_LOCAL on; without it the search does not run.
    if (!useLocal())
        return;
    {
        // Old addresses go first, so a camera that has left the LAN is not tried there again. The
        // lock is released before the search because onSearchDevice needs it to enter each find.
        QMutexLocker lock(&m_mapLock);
        m_lanMap.clear();
    }
    auto config = ZEBConfigV2::instance();
    const int searchMs = config ? config->searchTimeMs() : 0;
    m_sdk->searchLan(&ZEBSDKController::onSearchDevice, reinterpret_cast<qintptr>(this), searchMs);
    int count;
    {
        QMutexLocker lock(&m_mapLock);
        count = m_lanMap.size();
    }
    if (config)
        config->slLogWrite(QStringLiteral("[Search count] -- [%1]").arg(count));
}

// --- callbacks, on the SDK's threads ---

void ZEBSDKController::callbCamDisconnect(long loginId, const char* address, long port, qintptr user)
{
    // The user value is compared as a number and never followed as a pointer, so a call registered
    // for an earlier controller is ignored.
    ZEBSDKController* self = g_live.loadAcquire();
    if (!self || reinterpret_cast<qintptr>(self) != user)
        return;
    QString serial;
    {
        QMutexLocker lock(&self->m_mapLock);
        // Also a login replaced in the map whose play runs on (a recording in the small window).
        serial = self->serialOfLogin(loginId);
    }
    // Emitted after the lock is released, since a directly connected listener may call loginMap or
    // another method that takes it.
    emit self->snDisconnect(loginId, serial);
    self->log(serial, QStringLiteral("disconnect"));
}

int ZEBSDKController::onRealData(long playHandle, int kind, const uint8_t* buffer, long length, qintptr user)
{
    ZEBSDKController* self = g_live.loadAcquire();
    if (!self)
        return 1;
    // The decoder gets the data whether or not the window still exists; only the report depends on
    // the window.
    self->m_sdk->decoderInput(-1, buffer, length);
    const long winId = static_cast<long>(user);
    if (windowAlive(winId))
        self->reportFrame(winId);
    return 1;
}

void ZEBSDKController::reportFrame(long winId)
{
    // On the controller's own thread nothing needs queuing, so the signal goes out at once.
    if (QThread::currentThread() == thread()) {
        emit snReceiveFrame(winId);
        return;
    }
    // Queued per packet, the reports would pile up before a GUI thread that falls behind the streams,
    // all to be worked through. One report per window waits at a time, and none while nobody listens.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&ZEBSDKController::snReceiveFrame);
    if (!isSignalConnected(signal))
        return;
    {
        // If 30 packets arrive for a window while the GUI thread is busy, the first queues a
        // report and the other 29 return here.
        QMutexLocker lock(&m_reportLock);
        if (m_reportsQueued.contains(winId))
            return;
        m_reportsQueued.insert(winId);
    }
    QMetaObject::invokeMethod(
        this,
        [this, winId] {
            {
                // The mark is removed before the signal goes out, so a packet that arrives while
                // listeners work can queue the next report.
                QMutexLocker lock(&m_reportLock);
                m_reportsQueued.remove(winId);
            }
            // The window may have closed while the report was waiting in the queue.
            if (windowAlive(winId))
                emit snReceiveFrame(winId);
        },
        Qt::QueuedConnection);
}

// Stands in for onRealData once stopPlay has begun: packets still reach the decoder, but
// reportFrame is not called.
int ZEBSDKController::callbDelPlayStreamFrame(long playHandle, const PACKET_INFO_EX* packet, qintptr user)
{
    ZEBSDKController* self = g_live.loadAcquire();
    if (self && packet)
        self->m_sdk->decoderInput(static_cast<long>(user), packet->buffer, packet->length);
    return 1;
}

void ZEBSDKController::onSearchDevice(const SdkSearchResult* result, qintptr user)
{
    ZEBSDKController* self = g_live.loadAcquire();
    if (!self || !result || reinterpret_cast<qintptr>(self) != user)
        return;
    const QString address = lanText(result->hostIp);
    // The length is bounded by the field's size, so a serial that fills it without a closing zero
    // is still read correctly.
    const QString serial = QString::fromLatin1(result->serial, int(strnlen(result->serial, sizeof(result->serial))));
    bool known;
    {
        QMutexLocker lock(&self->m_mapLock);
        known = self->m_lanMap.contains(serial); // log only the first sighting
        // A repeated answer overwrites the address, so the latest one counts for logins.
        self->m_lanMap.insert(serial, address);
    }
    if (!known)
        self->log(serial + QStringLiteral("][") + address, QStringLiteral("in local"));
}

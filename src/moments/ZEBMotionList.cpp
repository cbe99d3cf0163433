/*
 * Each player window has at most one pending login, keyed by window id and carrying a token.
 * login() asks the service for the stream details, onDetails() decrypts the password and hands the
 * SDK login to a pool thread, and onDeviceLogin() returns through the application's event queue.
 * Both steps go on only while their token still matches, so a late answer cannot touch a newer
 * request. On success the record moves from m_pending to m_logins, on failure it is deleted, and
 * finish() then announces the result.
 */
#include "ZEBMotionList.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBCameraRegistry.h"
#include "ZEBCrypto.h"
#include "ZEBModelCameraDetails.h"
#include "ZEBPlayerBar.h"
#include "ZEBRequest.h"
#include "ZEBResCameraDetail.h"
#include "ZEBResponseData.h"
#include "ZEBSDKController.h"
#include "ZEBSdkPlayback.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <cstring>

ZEBMotionList* ZEBMotionList::getInstance()
{
    // The QPointer turns null when the widget is destroyed, so the next call makes a fresh list
    // instead of returning a dangling pointer.
    static QPointer<ZEBMotionList> list;
    if (!list)
        list = new ZEBMotionList;
    return list;
}

int& ZEBMotionList::loginTimeLimitMs()
{
    static int limit = 30000;
    return limit;
}

ZEBMotionList::ZEBMotionList()
    : QWidget(nullptr)
{
}

void ZEBMotionList::watchDisconnects()
{
    // Called at every login, because the controller may not exist at an earlier one; a second
    // connection would run onDisconnect() twice for one signal.
    if (m_watching)
        return;
    if (QPointer<ZEBSDKController> controller = ZEBSDKController::instance()) {
        connect(controller, &ZEBSDKController::snDisconnect, this, [this](long loginId, QString) { onDisconnect(loginId); });
        m_watching = true;
    }
}

void ZEBMotionList::logoutLater(long loginId)
{
    // A handle below 1 means that no login was made, so there is nothing to release.
    if (loginId < 1)
        return;
    QThreadPool::globalInstance()->start([loginId] { ZEBSdkPlayback::instance()->logoutDevice(loginId); });
}

void ZEBMotionList::storeLogin(const QString& serial, ZEBModelCameraDetails* login)
{
    ZEBModelCameraDetails* earlier = m_logins.value(serial);
    m_logins.insert(serial, login);
    // Equal handles mean both records share one SDK login: logging the earlier one out would end
    // the new one too, so then only the record is deleted.
    if (earlier && earlier != login) {
        // Nobody holds the earlier one any more (players keep only the serial).
        if (earlier->loginHandle() != login->loginHandle())
            earlier->logoutDevice();
        delete earlier;
    }
}

void ZEBMotionList::login(ZEBModelCameraDetails* record, const QString& serial, long winId)
{
    watchDisconnects();
    // Must come before the insert below, which would overwrite the entry of an earlier request and
    // leak its record.
    cancelLogin(winId);
    m_loginDone = false;
    Pending pending;
    pending.token = ++m_nextToken;
    pending.serial = serial;
    pending.record = record;
    const quint64 token = pending.token;
    ZEBRequest* request = ZEBApiSession::instance()->postJson(urlCameraStreamingInfo(), ZEBApiBodies::streamingInfo({serial}));
    pending.request = request;
    m_pending.insert(winId, pending);
    connect(request, &ZEBRequest::sendSignal, this,
            [this, token, winId](QJsonObject obj, int status) { onDetails(token, winId, obj, status); });
}

void ZEBMotionList::cancelLogin(long winId)
{
    const auto it = m_pending.find(winId);
    if (it == m_pending.end())
        return;
    // A login already running on a worker is not stopped here; its token no longer finds an entry,
    // and onDeviceLogin() then releases the handle.
    if (it->request)
        it->request->disconnect(this);
    delete it->record;
    m_pending.erase(it);
}

void ZEBMotionList::onDetails(quint64 token, long winId, const QJsonObject& obj, int status)
{
    const auto it = m_pending.find(winId);
    if (it == m_pending.end() || it->token != token)
        return;
    ZEBResponseData<ZEBResCameraDetail> envelope(obj);
    const ZEBResCameraDetail* detail = envelope.first();
    QString user;
    QString password;
    bool usable = status == 200 && detail && detail->status == 1 && detail->account;
    if (usable) {
        user = detail->account->username;
        // A password that cannot be read is a failed login, never an empty one tried on the camera.
        usable = ZEBCrypto::instance()->decrypt(detail->account->password, ZEBApiSession::instance()->token(), password);
    }
    if (!usable) {
        envelope.deleteRecords();
        // Deletes the record and erases the entry, so the iterator must not be used afterwards.
        sl_loginFail(winId, 0);
        return;
    }
    auto* info = new DEV_INFO;
    info->port = ZEBSDKController::kDevicePort;
    const QByteArray serial = it->serial.toUtf8().left(int(sizeof(info->serial)) - 1);
    std::memcpy(info->serial, serial.constData(), size_t(serial.size()));
    it->record->setDevInfo(info);
    it->record->setChannel(0);
    it->record->setCameraName(detail->name);
    it->record->setDefaultChannel(detail->channel ? detail->channel->defaultChannel : 0);
    it->record->setSequence(ZEBCameraRegistry::instance()->nextSequence());
    // Freed only now, because detail is read until here; user and password are already separate
    // strings.
    envelope.deleteRecords();

    const QString serialText = it->serial;
    // The worker gets copies and no pointer to the list, which may be destroyed while the SDK
    // login runs.
    QThreadPool::globalInstance()->start([token, winId, serialText, user, password] {
        // Both stay 0 when there is no controller or no matching answer, and onDeviceLogin() takes
        // a handle of 0 as a failure.
        long handle = 0;
        int error = 0;
        QPointer<ZEBSDKController> controller = ZEBSDKController::instance();
        if (controller) {
            // The controller answers on this thread before getSerialKey returns; an answer raised on
            // another thread is some other caller's, even for the same window.
            QThread* own = QThread::currentThread();
            // Local, so both connections end with this block and no later signal can write to the
            // locals the lambdas hold by reference.
            QObject receiver;
            QObject::connect(controller, &ZEBSDKController::snGetSerialKeyOk, &receiver,
                             [&](long id, long key) {
                                 if (id == winId && QThread::currentThread() == own)
                                     handle = key;
                             },
                             Qt::DirectConnection);
            QObject::connect(controller, &ZEBSDKController::snGetSerialKeyFail, &receiver,
                             [&](long id, int code) {
                                 if (id == winId && QThread::currentThread() == own)
                                     error = code;
                             },
                             Qt::DirectConnection);
            controller->getSerialKey(winId, serialText, user, password, ZEBSDKController::kDevicePort);
        }
        // Queued to the application object to get back to the GUI thread. If the list was
        // destroyed meanwhile, getInstance() makes an empty one, whose lookup fails, and the
        // handle is logged out.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [token, winId, handle, error] {
                if (QPointer<ZEBMotionList> self = getInstance())
                    self->onDeviceLogin(token, winId, handle, error);
            },
            Qt::QueuedConnection);
    });
}

void ZEBMotionList::onDeviceLogin(quint64 token, long winId, long handle, int error)
{
    const auto it = m_pending.constFind(winId);
    if (it == m_pending.constEnd() || it->token != token) {
        // Given up or reset meanwhile: the handle is nobody's.
        logoutLater(handle);
        return;
    }
    if (handle > 0)
        sl_loginOK(winId, handle);
    else
        sl_loginFail(winId, error);
}

void ZEBMotionList::sl_loginOK(long winId, long serialKey)
{
    const auto it = m_pending.find(winId);
    if (it == m_pending.end())
        return;
    ZEBModelCameraDetails* record = it->record;
    const QString serial = it->serial;
    // Erased before finish(), so a slot of loginFinished can start a new login for the same window
    // without its entry being wiped.
    m_pending.erase(it);
    if (!record->devInfo())
        record->setDevInfo(new DEV_INFO);
    record->devInfo()->loginId = static_cast<int32_t>(serialKey);
    storeLogin(serial, record);
    finish(winId, true);
}

void ZEBMotionList::sl_loginFail(long winId, int)
{
    const auto it = m_pending.find(winId);
    if (it == m_pending.end())
        return;
    delete it->record;
    m_pending.erase(it);
    finish(winId, false);
}

void ZEBMotionList::finish(long winId, bool ok)
{
    m_loginDone = true;
    emit loginFinished(winId, ok);
}

void ZEBMotionList::onDisconnect(long loginId)
{
    for (auto it = m_logins.begin(); it != m_logins.end(); ++it) {
        if (it.value()->loginHandle() != loginId)
            continue;
        // The key is copied before erase() invalidates the iterator, and the return below leaves
        // the loop before it is used again.
        const QString serial = it.key();
        ZEBModelCameraDetails* lost = it.value();
        m_logins.erase(it);
        lost->setState(ZEBModelCameraDetails::kStateLoginFailed);
        logoutLater(loginId);
        delete lost;
        emit loginLost(serial);
        return;
    }
}

void ZEBMotionList::setPlayback(long playHandle, ZEBPlayerBar* bar, QWidget* player)
{
    m_playHandle = playHandle;
    m_playBar = bar;
    m_player = player;
}

void ZEBMotionList::stopPlayback()
{
    if (m_playHandle > 0) {
        ZEBSdkPlayback::instance()->stopFile(m_playHandle);
        if (m_playBar)
            m_playBar->resetMotion();
    }
    m_playHandle = -1;
    m_playBar = nullptr;
    m_player = nullptr;
}

void ZEBMotionList::clearFlags()
{
    m_loginDone = false;
    m_playing = false;
}

void ZEBMotionList::logoutAll()
{
    const QList<long> waiting = m_pending.keys();
    for (long winId : waiting)
        cancelLogin(winId);
    // Emptied before the logouts, so a disconnect signalled meanwhile finds no entry and cannot
    // delete a record a second time.
    const QMap<QString, ZEBModelCameraDetails*> logins = m_logins;
    m_logins.clear();
    for (ZEBModelCameraDetails* login : logins) {
        login->logoutDevice();
        delete login;
    }
}

void ZEBMotionList::reset()
{
    // The clip is stopped first, while the login it plays through still exists.
    stopPlayback();
    clearFlags();
    logoutAll();
}

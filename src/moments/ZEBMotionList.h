#pragma once

#include "ZEBResNotification.h"
#include "ZEBPlayerBar.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class ZEBModelCameraDetails;

// The device logins, one per camera serial, through which motion events are played from the
// cameras' own storage, and the clip playing. A camera stays logged in until the moments screen
// resets or the user signs out. Never shown; GUI thread only.
//
// A login is made for one player window: stream details from the service, then the SDK login on a
// worker. Its result is matched to that window's own request (a login another screen makes for its
// window, or the late answer of a request already given up, is never taken), and every handle that
// ends up held by nobody is logged out.
class ZEBMotionList : public QWidget
{
    Q_OBJECT
public:
    static ZEBMotionList* getInstance();

    // How long a player waits for its login before it shows the camera error.
    static int& loginTimeLimitMs();

    // The login stored for the serial, or null.
    ZEBModelCameraDetails* findLogin(const QString& serial) const { return m_logins.value(serial); }
    // Stores a login that succeeded under its serial (taking ownership); an earlier one is logged out.
    void storeLogin(const QString& serial, ZEBModelCameraDetails* login);
    int loginCount() const { return m_logins.size(); }
    QStringList loggedInSerials() const { return m_logins.keys(); }

    // Starts a login of the camera for the player window (taking ownership of the record). The
    // answer is loginFinished with that window id. A login already under way for the window is
    // given up first.
    void login(ZEBModelCameraDetails* record, const QString& serial, long winId);
    // The window no longer waits: a handle that still arrives for it is logged out.
    void cancelLogin(long winId);
    bool isLoginPending(long winId) const { return m_pending.contains(winId); }
    int pendingCount() const { return m_pending.size(); }

    // The clip a player started: its SDK play handle, its bar and the player.
    void setPlayback(long playHandle, ZEBPlayerBar* bar, QWidget* player);
    long playHandle() const { return m_playHandle; }
    QWidget* playingPlayer() const { return m_player; }
    bool isLoginDone() const { return m_loginDone; }
    void setLoginDone(bool done) { m_loginDone = done; }
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing) { m_playing = playing; }

    // The notification that opened the moments screen; the day list starts at its event.
    void setNotification(const ZEBResAttachPayload& payload) { m_notification = payload; }
    ZEBResAttachPayload notification() const { return m_notification; }
    // Height of the day list's viewport (the folder icon places its tooltip by it).
    void setViewportHeight(int height) { m_viewportHeight = height; }
    int viewportHeight() const { return m_viewportHeight; }

    // Stops the clip playing, when one plays, and forgets it.
    void stopPlayback();
    void clearFlags();
    // Logs every stored login out of the device SDK and deletes it; logins under way are given up.
    void logoutAll();
    // All of the above: the state is as new.
    void reset();

signals:
    // The login a window asked for ended; ok false when it failed (the player shows the camera error).
    void loginFinished(long winId, bool ok);
    // A stored login of the serial was lost (the camera dropped it) and removed.
    void loginLost(const QString& serial);

public slots:
    // The SDK login of the window's pending request gave a handle, or failed.
    void sl_loginOK(long winId, long serialKey);
    void sl_loginFail(long winId, int errCode);

private:
    ZEBMotionList();

    struct Pending
    {
        quint64 token = 0;
        QString serial;
        ZEBModelCameraDetails* record = nullptr;
        QPointer<QObject> request;
    };

    void onDetails(quint64 token, long winId, const QJsonObject& obj, int status);
    void onDeviceLogin(quint64 token, long winId, long handle, int error);
    void finish(long winId, bool ok);
    // The camera dropping a stored login removes it (the player shows the connection error).
    void watchDisconnects();
    void onDisconnect(long loginId);
    static void logoutLater(long loginId);

    QMap<QString, ZEBModelCameraDetails*> m_logins;
    QHash<long, Pending> m_pending;
    quint64 m_nextToken = 0;
    bool m_watching = false;
    long m_playHandle = -1;
    QPointer<ZEBPlayerBar> m_playBar;
    QPointer<QWidget> m_player;
    bool m_loginDone = false;
    bool m_playing = false;
    ZEBResAttachPayload m_notification;
    int m_viewportHeight = 0;
};

#pragma once

#include "ZEBResNotification.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class ZEBModelCameraDetails;
class ZEBPlayerBar;

// The device logins, one per camera serial, through which motion events are played from the
// cameras' own storage, and the clip playing. A camera stays logged in until the moments screen
// resets or the user signs out. Never shown; GUI thread only.
class ZEBMotionList : public QWidget
{
    Q_OBJECT
public:
    static ZEBMotionList* getInstance();

    // The login stored for the serial, or null.
    ZEBModelCameraDetails* findLogin(const QString& serial) const { return m_logins.value(serial); }
    // Stores a login that succeeded under its serial (taking ownership), in place of an earlier one.
    void storeLogin(const QString& serial, ZEBModelCameraDetails* login);
    int loginCount() const { return m_logins.size(); }

    // The clip a player started: its SDK play handle, its bar and the player.
    void setPlayback(long playHandle, ZEBPlayerBar* bar, QWidget* player);
    long playHandle() const { return m_playHandle; }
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
    // Logs every stored login out of the device SDK and deletes it.
    void logoutAll();
    // All of the above: the state is as new.
    void reset();

private:
    ZEBMotionList();

    QMap<QString, ZEBModelCameraDetails*> m_logins;
    // Replaced logins: a player may still hold one until the next logoutAll.
    QList<ZEBModelCameraDetails*> m_replaced;
    long m_playHandle = -1;
    QPointer<ZEBPlayerBar> m_playBar;
    QPointer<QWidget> m_player;
    bool m_loginDone = false;
    bool m_playing = false;
    ZEBResAttachPayload m_notification;
    int m_viewportHeight = 0;
};

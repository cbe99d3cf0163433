#include "ZEBMotionList.h"

#include "ZEBModelCameraDetails.h"
#include "ZEBPlayerBar.h"
#include "ZEBSdkPlayback.h"

ZEBMotionList* ZEBMotionList::getInstance()
{
    static QPointer<ZEBMotionList> list;
    if (!list)
        list = new ZEBMotionList;
    return list;
}

ZEBMotionList::ZEBMotionList()
    : QWidget(nullptr)
{
}

void ZEBMotionList::storeLogin(const QString& serial, ZEBModelCameraDetails* login)
{
    ZEBModelCameraDetails* earlier = m_logins.value(serial);
    if (earlier && earlier != login)
        m_replaced.append(earlier);
    m_logins.insert(serial, login);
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
    const QMap<QString, ZEBModelCameraDetails*> logins = m_logins;
    m_logins.clear();
    for (ZEBModelCameraDetails* login : logins) {
        login->logoutDevice();
        delete login;
    }
    // The SDK ended these when their serial logged in again.
    qDeleteAll(m_replaced);
    m_replaced.clear();
}

void ZEBMotionList::reset()
{
    stopPlayback();
    clearFlags();
    logoutAll();
}

#pragma once

// The relay player of the live roads, whose streams drop when a test says so. Installed over the
// player in use, which does all the playing; a drop ends the stream (its threads joined, a record file
// closed as it stands) and reports it through the failure callback, as the player does when its read
// bound ends a stream gone silent. A stream gone silent also leaves a recording started on it without
// a picture: its file is made, as the player makes it at the start, and nothing is written or confirmed.

#include "ZEBPrivateFile.h"
#include "relayplayer/RelayPlayer.h"

#include <QMap>
#include <QStringList>

#include <mutex>

class RelayDropPlayer : public RelayPlayer
{
public:
    // Over the player installed now; controllers made before keep theirs.
    void install()
    {
        m_inner = RelayPlayer::instance();
        RelayPlayer::setInstance(this);
    }

    // The next recording started finds no picture left in its stream.
    void startNextWithoutPictures()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_nextWithoutPictures = true;
    }
    // The record files of the recordings started without a picture, in order.
    QStringList startedWithoutPictures() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_withoutPictures;
    }

    // The stream played for user (its controller) ends; false when none plays for it.
    bool drop(const void* user)
    {
        RelayFailCallback failed = nullptr;
        int handle = 0;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (auto it = m_users.cbegin(); it != m_users.cend(); ++it) {
                if (it.value() == user)
                    handle = it.key();
            }
            if (handle == 0)
                return false;
            m_users.remove(handle);
            failed = m_failed.value(handle);
        }
        m_inner->destroy(handle);
        if (failed)
            failed(const_cast<void*>(user));
        return true;
    }

    void init() override { m_inner->init(); }
    int create(int flags, RelayStreamOkCallback streamOk, RelayFailCallback failed,
               RelayCaptureDoneCallback captureDone, RelayRecordStartedCallback recordStarted) override
    {
        const int handle = m_inner->create(flags, streamOk, failed, captureDone, recordStarted);
        std::lock_guard<std::mutex> guard(m_lock);
        m_failed.insert(handle, failed);
        return handle;
    }
    void playUrl(int handle, const QByteArray& url, void* user, WId window) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_users.insert(handle, user);
        }
        m_inner->playUrl(handle, url, user, window);
    }
    void snapshotStart(int handle, const QString& bmpPath) override { m_inner->snapshotStart(handle, bmpPath); }
    void recordStart(int handle, const QString& h264Path) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_nextWithoutPictures) {
                m_nextWithoutPictures = false;
                m_withoutPictures << h264Path;
                ZEBPrivateFile::createWithFolder(h264Path);
                return;
            }
        }
        m_inner->recordStart(handle, h264Path);
    }
    void recordStop(int handle, RelayRecordEnd* end = nullptr) override { m_inner->recordStop(handle, end); }
    void destroy(int handle) override
    {
        m_inner->destroy(handle);
        std::lock_guard<std::mutex> guard(m_lock);
        m_users.remove(handle);
        m_failed.remove(handle);
    }

private:
    RelayPlayer* m_inner = nullptr;
    mutable std::mutex m_lock;
    QMap<int, void*> m_users;
    QMap<int, RelayFailCallback> m_failed;
    bool m_nextWithoutPictures = false;
    QStringList m_withoutPictures;
};

/*
 * Logs the player interface's calls and keeps a table of handles with their callbacks, all under
 * one mutex. create() registers the callbacks, playUrl() attaches the user value and marks the
 * handle playing, and destroy() clears that mark; the fire methods reach a callback only in
 * between. Snapshot and record calls may leave files on disk but fire nothing themselves, so a
 * test triggers their callbacks separately.
 */
#include "ScriptedRelayPlayer.h"

#include "ZEBPrivateFile.h"

#include <QFile>

void ScriptedRelayPlayer::init()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.append({QStringLiteral("init"), 0, QString(), 0});
}

int ScriptedRelayPlayer::create(int, RelayStreamOkCallback streamOk, RelayFailCallback failed,
                                RelayCaptureDoneCallback captureDone, RelayRecordStartedCallback recordStarted)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Handles count up from 1 and are never reused, so a destroyed handle cannot be confused with
    // a later one.
    const int handle = m_next++;
    Player& p = m_players[handle];
    p.streamOk = streamOk;
    p.failed = failed;
    p.captureDone = captureDone;
    p.recordStarted = recordStarted;
    m_calls.append({QStringLiteral("create"), handle, QString(), 0});
    return handle;
}

void ScriptedRelayPlayer::playUrl(int handle, const QByteArray& url, void* user, WId window)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Logged before the lookup, so a call with an unknown or destroyed handle still shows up in
    // calls().
    m_calls.append({QStringLiteral("playUrl"), handle, QString::fromUtf8(url), window});
    auto it = m_players.find(handle);
    if (it == m_players.end() || it->destroyed)
        return;
    it->user = user;
    it->playing = true;
}

void ScriptedRelayPlayer::snapshotStart(int handle, const QString& bmpPath)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.append({QStringLiteral("snapshotStart"), handle, bmpPath, 0});
    // The file is made through ZEBPrivateFile first and the image is then saved to the same path;
    // if creation reports failure, nothing is saved.
    if (!m_snapshot.isNull() && ZEBPrivateFile::create(bmpPath))
        m_snapshot.save(bmpPath, "BMP");
}

void ScriptedRelayPlayer::recordStart(int handle, const QString& h264Path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.append({QStringLiteral("recordStart"), handle, h264Path, 0});
    // A count of 4 writes four 0x11 bytes; at 0 or below the file is not even opened, so one
    // already there stays as it is.
    if (m_recordBytes > 0) {
        QFile file(h264Path);
        if (ZEBPrivateFile::open(file, QIODevice::WriteOnly))
            file.write(QByteArray(m_recordBytes, '\x11'));
    }
}

void ScriptedRelayPlayer::recordStop(int handle, RelayRecordEnd* end)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.append({QStringLiteral("recordStop"), handle, QString(), 0});
    // Overwrites what the caller passed with the defaults, cutShort false and spanMs 0.
    if (end)
        *end = RelayRecordEnd();
}

void ScriptedRelayPlayer::destroy(int handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.append({QStringLiteral("destroy"), handle, QString(), 0});
    auto it = m_players.find(handle);
    if (it != m_players.end()) {
        // The entry stays in the map, so a later playUrl() finds the flag and cannot set the
        // handle playing again.
        it->destroyed = true;
        it->playing = false;
    }
}

QList<ScriptedRelayPlayer::Call> ScriptedRelayPlayer::calls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

int ScriptedRelayPlayer::count(const QString& name) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    int n = 0;
    for (const Call& c : m_calls)
        n += c.name == name ? 1 : 0;
    return n;
}

bool ScriptedRelayPlayer::isPlaying(int handle) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_players.constFind(handle);
    return it != m_players.constEnd() && it->playing;
}

int ScriptedRelayPlayer::lastHandle() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Gives 0 before the first create(); after two calls m_next is 3 and the result is 2.
    return m_next - 1;
}

void ScriptedRelayPlayer::setSnapshotImage(const QImage& image)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_snapshot = image;
}

void ScriptedRelayPlayer::setRecordBytes(int bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_recordBytes = bytes;
}

// Callbacks are called under the lock, as a real player calls them on its own thread while destroy()
// waits for that thread: a destroyed handle never calls back.
template <typename Fn>
bool ScriptedRelayPlayer::fire(int handle, Fn call)
{
    // Held until the callback returns, so destroy() on another thread waits for it. The mutex is
    // not recursive: a callback must not call this player on its own thread.
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_players.constFind(handle);
    if (it == m_players.constEnd() || !it->playing)
        return false;
    return call(*it);
}

bool ScriptedRelayPlayer::fireStreamOk(int handle, int frameRate)
{
    return fire(handle, [frameRate](const Player& p) {
        RelayStreamInfo info;
        info.width = 640;
        info.height = 360;
        info.frameRate = frameRate;
        // A null callback yields false; otherwise the comma operator runs it and yields true. info
        // lives only for this call, so the callback must copy what it keeps.
        return p.streamOk && (p.streamOk(p.user, &info), true);
    });
}

bool ScriptedRelayPlayer::fireFailed(int handle)
{
    return fire(handle, [](const Player& p) { return p.failed && (p.failed(p.user), true); });
}

bool ScriptedRelayPlayer::fireCaptureDone(int handle)
{
    return fire(handle, [](const Player& p) { return p.captureDone && (p.captureDone(p.user), true); });
}

bool ScriptedRelayPlayer::fireRecordStarted(int handle)
{
    return fire(handle, [](const Player& p) { return p.recordStarted && (p.recordStarted(p.user), true); });
}

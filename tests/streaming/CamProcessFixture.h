#pragma once

// Camera processes against the local service (REST and WebSocket in-process on 127.0.0.1) with a
// scripted device SDK and a scripted relay player behind the real controllers.

#include "EklvTest.h"
#include "SocketServiceFixture.h"
#include "ZEBCamProcessV2.h"
#include "ZEBDSSController.h"
#include "ZEBSettingsStore.h"
#include "ZEBSocketV2.h"
#include "devicesdk/ScriptedDeviceSdk.h"
#include "relayplayer/ScriptedRelayPlayer.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

namespace CamProcessFixture {

// A camera of the scenario; extra keys (admission, status, livestream...) as the service reads them.
inline QJsonObject camera(const QString& serial, const QJsonObject& extra = {})
{
    QJsonObject c{{"serial", serial},
                  {"name", serial},
                  {"place", "p1"},
                  {"account", QJsonObject{{"username", "admin"}, {"password", "cam-pass"}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c.insert(it.key(), it.value());
    return c;
}

inline QJsonObject scenario(const QJsonArray& cameras)
{
    QJsonObject s = SocketService::scenario();
    s.insert(QStringLiteral("cameras"), cameras);
    return s;
}

class Service
{
public:
    bool start(const QJsonArray& cameras, const QString& mediaDir = QString())
    {
        ZEBSettingsStore::instance()->setString(QStringLiteral("PHONE"), SocketService::kPhone);
        if (!m_socket.start(false, scenario(cameras), mediaDir))
            return false;
        ZEBSocketV2::instance()->slGetSocketInfo();
        return QTest::qWaitFor([] { return ZEBSocketV2::instance()->isConnected(); }, EklvTest::kWaitMs);
    }

    void stop()
    {
        ZEBSocketV2::instance()->slDisconnect();
        QTest::qWaitFor([] { return ZEBSocketV2::instance()->webSocket()->state() == QAbstractSocket::UnconnectedState; },
                        EklvTest::kWaitMs);
        m_socket.service.reset();
    }

    void clear()
    {
        m_socket.service->clearSocketEvents();
        m_socket.service->clearLog();
    }

    // Messages of that type the service received about the serial.
    QList<QJsonObject> received(const QString& type, const QString& serial) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& m : m_socket.received(type)) {
            for (const QJsonValue& c : m.value("data").toObject().value("cameras").toArray()) {
                if ((c.isString() ? c.toString() : c.toObject().value("serial").toString()) == serial) {
                    out << m;
                    break;
                }
            }
        }
        return out;
    }

    int requests(const QString& pathEnd) const
    {
        int n = 0;
        for (const ZEBFakeLogEntry& e : m_socket.service->requestLog())
            n += e.path.endsWith(pathEnd);
        return n;
    }

    ZEBFakeService* service() const { return m_socket.service.get(); }

private:
    SocketService::Fixture m_socket;
};

// The relay player's calls for the window of a process.
inline QList<ScriptedRelayPlayer::Call> playsOf(const ScriptedRelayPlayer& player, const ZEBCamProcessV2& process)
{
    QList<ScriptedRelayPlayer::Call> out;
    for (const ScriptedRelayPlayer::Call& c : player.calls()) {
        if (c.name == QLatin1String("playUrl") && long(c.window) == process.streamWinId())
            out << c;
    }
    return out;
}

// The handle of the relay player's newest play into the process's window, 0 before one.
inline int relayHandle(const ScriptedRelayPlayer& player, const ZEBCamProcessV2& process)
{
    const auto plays = playsOf(player, process);
    return plays.isEmpty() ? 0 : plays.last().handle;
}

// The SDK's calls that start with the text.
inline int sdkCalls(const ScriptedDeviceSdk& sdk, const QString& start)
{
    int n = 0;
    for (const QString& c : sdk.calls())
        n += c.startsWith(start);
    return n;
}

} // namespace CamProcessFixture

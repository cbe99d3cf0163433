#pragma once

// The two live roads behind the real controllers, as the end-to-end tests use them: the simulated
// device SDK reading a devices file, with short waits, and the FFmpeg relay player.

#include "EklvTest.h"
#include "MediaFixtures.h"
#include "ZEBCamProcessV2.h"
#include "ZEBDSSController.h"
#include "ZEBSDKController.h"
#include "devicesdk/SimulatedDeviceSdk.h"
#include "relayplayer/FFmpegRelayPlayer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <memory>

class LiveRoads
{
public:
    // What the last recording stopped on either road covered by its pictures' own timestamps, as the
    // device or the relay player told its controller at the stop; -1 before any.
    static std::atomic<qint64>& lastRecordedSpanMs()
    {
        static std::atomic<qint64> span{-1};
        return span;
    }

    // Pictures a second in the clips of both roads.
    static constexpr int kClipRate = 25;

    // The clips both roads play, in dir: "cam.mp4" for the devices, "media/relay.ts" for the relay
    // links the service serves from dir/media; a key frame a second and, as cameras send them, no
    // pictures out of their order. False without ffmpeg or when one cannot be made.
    static bool makeClips(const QString& dir)
    {
        const QDir folder(dir);
        const QString size = QStringLiteral("640x360");
        return !MediaFixtures::ffmpegProgram().isEmpty() && folder.mkpath(QStringLiteral("media"))
            && !MediaFixtures::makeClip(folder.filePath(QStringLiteral("cam.mp4")), 4.0, size, kClipRate, kClipRate,
                                        false)
                    .isEmpty()
            && !MediaFixtures::makeClip(folder.filePath(QStringLiteral("media/relay.ts")), 10.0, size, kClipRate,
                                        kClipRate, false)
                    .isEmpty();
    }

    // Writes the devices file ({"devices": devices}) at path and installs the simulated SDK on it with
    // short waits; null when the file cannot be written.
    static std::shared_ptr<SimulatedDeviceSdk> installSdk(const QString& path, const QJsonArray& devices)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return nullptr;
        file.write(QJsonDocument(QJsonObject{{"devices", devices}}).toJson());
        file.close();
        auto sdk = std::make_shared<SpanNotingSdk>(path);
        DeviceSdk::setInstance(sdk);
        ZEBSDKController::tuning().useLocal = 0;
        ZEBSDKController::tuning().connectWaitMs = 500;
        return sdk;
    }

    // The simulated SDK as installSdk does, and the relay player; false when the file cannot be written
    // or the SDK controller does not start.
    bool install(const QString& path, const QJsonArray& devices)
    {
        m_sdk = installSdk(path, devices);
        if (!m_sdk)
            return false;
        // The product's own open and read bounds: a relay that goes silent ends here as it does for a
        // user, not at CTest's bound. (A shorter one, 5 s, was outlasted on a busy machine by a live
        // relay's list reload and its next segment's connection together.)
        m_player = std::make_unique<SpanNotingPlayer>(FFmpegRelayPlayer::kOpenTimeoutMs, FFmpegRelayPlayer::kReadTimeoutMs);
        RelayPlayer::setInstance(m_player.get());
        ZEBDSSController::timings().busyReleaseMs = 100;
        ZEBDSSController::timings().busyPollMs = 20;
        return ZEBSDKController::instance()->isInitialised();
    }

    // The controller first: it stops its plays before the SDK goes. A device login or play still on
    // its worker holds the controller's lock: the controller goes once no worker uses it.
    void uninstall()
    {
        if (!QTest::qWaitFor([] { return ZEBCamProcessV2::runningWorkers() == 0; }, EklvTest::kWaitMs))
            qWarning("device workers still running: %d", ZEBCamProcessV2::runningWorkers());
        delete ZEBSDKController::instance().data();
        DeviceSdk::setInstance(nullptr);
        if (m_sdk)
            m_sdk->shutdown();
        RelayPlayer::setInstance(nullptr);
        m_player.reset();
    }

private:
    class SpanNotingSdk : public SimulatedDeviceSdk
    {
    public:
        using SimulatedDeviceSdk::SimulatedDeviceSdk;
        bool stopRecord(long playHandle, SdkRecordEnd* end = nullptr) override
        {
            SdkRecordEnd own;
            SdkRecordEnd* told = end ? end : &own;
            const bool stopped = SimulatedDeviceSdk::stopRecord(playHandle, told);
            if (stopped)
                lastRecordedSpanMs() = told->spanMs;
            return stopped;
        }
    };
    class SpanNotingPlayer : public FFmpegRelayPlayer
    {
    public:
        using FFmpegRelayPlayer::FFmpegRelayPlayer;
        void recordStop(int handle, RelayRecordEnd* end = nullptr) override
        {
            RelayRecordEnd told;
            told.spanMs = -1;   // left so when no recording of the handle was stopped
            FFmpegRelayPlayer::recordStop(handle, &told);
            if (told.spanMs < 0)
                return;
            lastRecordedSpanMs() = told.spanMs;
            if (end)
                *end = told;
        }
    };

    std::shared_ptr<SimulatedDeviceSdk> m_sdk;
    std::unique_ptr<FFmpegRelayPlayer> m_player;
};

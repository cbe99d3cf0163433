#pragma once

#include "EklvTest.h"

#include "ZEBDSSController.h"
#include "media/VideoFrameWidget.h"
#include "relayplayer/FFmpegRelayPlayer.h"

#include <QtTest>

#include <memory>

// The real relay player behind the relay controller, playing into a shown video window as a grid cell
// does. Checks return false so that the test's own QVERIFY reports where it stopped.
class RelayPlaybackFixture
{
public:
    // The FFmpeg player with the product's own open and read bounds (a shorter one fails a slow but
    // sound open on a busy machine), and quick window release.
    void installPlayer()
    {
        m_player = std::make_unique<FFmpegRelayPlayer>(FFmpegRelayPlayer::kOpenTimeoutMs, FFmpegRelayPlayer::kReadTimeoutMs);
        RelayPlayer::setInstance(m_player.get());
        ZEBDSSController::timings().busyReleaseMs = 100;
        ZEBDSSController::timings().busyPollMs = 20;
    }

    void removePlayer()
    {
        m_window.reset();
        RelayPlayer::setInstance(nullptr);
        m_player.reset();
    }

    bool showWindow(const QSize& size)
    {
        m_window = std::make_unique<VideoFrameWidget>();
        m_window->resize(size);
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    // Once the window's last player has let it go.
    bool closeWindow()
    {
        const bool released = QTest::qWaitFor([] { return ZEBDSSController::busyWindowIds().isEmpty(); }, EklvTest::kWaitMs);
        m_window.reset();
        return released;
    }

    std::unique_ptr<ZEBDSSController> play(const QString& link) const
    {
        auto c = std::make_unique<ZEBDSSController>(long(m_window->videoWindowId()));
        c->setUrl(link);
        c->setSerial("CAM900");
        c->slDssPlay();
        return c;
    }

    VideoFrameWidget* window() const { return m_window.get(); }

private:
    std::unique_ptr<FFmpegRelayPlayer> m_player;
    std::unique_ptr<VideoFrameWidget> m_window;
};

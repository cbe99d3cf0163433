#pragma once

#include "RelayPlayer.h"

#include <map>
#include <memory>
#include <mutex>

// The relay player on the shared media pipeline: http, https (HLS included) and RTSP links only, one
// decode thread per handle, stream ok at the first decoded frame.
class FFmpegRelayPlayer : public RelayPlayer
{
public:
    static constexpr int kOpenTimeoutMs = 10000;
    static constexpr int kReadTimeoutMs = 8000;

    explicit FFmpegRelayPlayer(int openTimeoutMs = kOpenTimeoutMs, int readTimeoutMs = kReadTimeoutMs);
    ~FFmpegRelayPlayer() override;

    void init() override;
    int create(int flags, RelayStreamOkCallback streamOk, RelayFailCallback failed,
               RelayCaptureDoneCallback captureDone, RelayRecordStartedCallback recordStarted) override;
    void playUrl(int handle, const QByteArray& url, void* user, WId window) override;
    void snapshotStart(int handle, const QString& bmpPath) override;
    void recordStart(int handle, const QString& h264Path) override;
    void recordStop(int handle, RelayRecordEnd* end = nullptr) override;
    void destroy(int handle) override;

    // Whether the link may be played at all (scheme check before anything is opened).
    static bool isAllowedUrl(const QByteArray& url);

private:
    static void initNetwork();
    struct Session;
    std::shared_ptr<Session> session(int handle) const;
    template <typename Fn>
    void withStream(int handle, Fn fn);

    int m_openTimeoutMs;
    int m_readTimeoutMs;
    mutable std::mutex m_lock;
    std::map<int, std::shared_ptr<Session>> m_sessions;
    int m_nextHandle = 1;
};

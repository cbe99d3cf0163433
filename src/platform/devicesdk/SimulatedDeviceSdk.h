#pragma once

#include "DeviceSdk.h"
#include "SimulatedDeviceList.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <atomic>
#include <memory>
#include <mutex>

class SimulatedRecordingPlayer;

// The device SDK as the program expects it, over cameras listed in the devices file: logins by LAN
// address or serial with the account checked, real play of each camera's media into a window through
// the shared media pipeline (paced, looping), Annex-B packets to the data callbacks, capture to .bmp,
// record to .h264, LAN search, and the recordings each camera keeps.
class SimulatedDeviceSdk : public DeviceSdk
{
public:
    // Tuning of the simulation; tests shorten it.
    struct Timing
    {
        std::atomic<int> searchAnswerMs{0}; // a LAN search returns after this long (the real one waits its search time)
        // A play whose window has been gone this long is ended, as a device ends a stream no one
        // shows; without it every closed cell would leave a decoding thread behind.
        std::atomic<int> windowGoneMs{3000};
    };

    // devicesFile empty: the installation setting "devices", read at init().
    explicit SimulatedDeviceSdk(const QString& devicesFile = QString());
    ~SimulatedDeviceSdk() override;

    // Ends every stream, transfer and thread; the SDK answers nothing afterwards. Idempotent.
    void shutdown();

    QList<SimulatedDevice> devices() const;
    Timing& timing() { return m_timing; }
    // What a device would tell of its sessions, for tests: the logins open now (handle to the
    // device's serial), the plays of recordings not stopped, and the login attempts not answered yet.
    QMap<long, QString> openLogins() const;
    QList<long> openFilePlays() const;
    int loginsUnderWay() const { return *m_loginsUnderWay; }
    // While held, a login attempt that has reached the device waits there, under way, until released:
    // for tests that act while a login is being made. Shutting down releases it.
    void holdLogins(bool held) { *m_loginsHeld = held; }
    // The device drops the login's connection now, as its "drop_after_ms" does later.
    void dropConnection(long loginId) { drop(loginId); }

    bool init(const QString& serverAddress) override;
    bool setDisconnectCallback(SdkDisconnectCallback callback, qintptr user) override;
    void setConnectSettings(int waitMs, int tries) override;
    long loginLan(const QString& address, quint16 port, const QString& user, const QString& password,
                  int* error) override;
    long loginCloud(const QString& serial, quint16 port, const QString& user, const QString& password,
                    int* error) override;
    bool logout(long loginId) override;
    int lastError() override;
    long realPlay(long loginId, const SdkClientInfo& client) override;
    bool setRealDataCallback(long playHandle, SdkRealDataCallback callback, qintptr user) override;
    bool setPacketCallback(long playHandle, SdkPacketCallback callback, qintptr user) override;
    bool stopRealPlay(long playHandle) override;
    bool capturePicture(long playHandle, const QString& bmpPath) override;
    bool preRecord(long loginId, int streamKind, int recordKind) override;
    bool startRecord(long playHandle, const QString& h264Path) override;
    bool stopRecord(long playHandle, SdkRecordEnd* end = nullptr) override;
    bool searchLan(SdkSearchCallback callback, qintptr user, int searchMs) override;
    long findFiles(long loginId, const SdkFindCondition& condition, H264_DVR_FILE_DATA* files, int capacity,
                   int* count, int waitMs) override;
    long playFile(long loginId, const H264_DVR_FILE_DATA& file, qintptr user) override;
    bool playControl(long playHandle, int code, int value) override;
    float playPosition(long playHandle) override;
    bool seekPosition(long playHandle, float position) override;
    bool stopFile(long playHandle) override;
    long download(long loginId, const H264_DVR_FILE_DATA& file, const QString& path, qintptr user) override;
    int downloadProgress(long downloadHandle) override;
    bool stopDownload(long downloadHandle) override;
    bool decoderInput(long port, const uint8_t* buffer, long length) override;

    // At most this many file records per findFiles call, whatever the capacity.
    static constexpr int kMaxFilesPerFind = 64;

private:
    struct Login;
    struct LivePlay;
    struct Housekeeper;

    long login(int deviceIndex, const QString& address, quint16 port, const QString& user, const QString& password,
               bool refused, int* error);
    std::shared_ptr<Login> findLogin(long loginId) const;
    std::shared_ptr<LivePlay> findPlay(long playHandle) const;
    // The media of a recording the login's device keeps; empty (and the error set) when there is none.
    QString recordingMedia(long loginId, const char* fileName) const;
    void housekeeping();
    void drop(long loginId);
    // Removes the live plays of a login from the map and returns them; m_lock held.
    QList<std::shared_ptr<LivePlay>> takePlays(long loginId);
    long nextHandle();
    static void fail(int error, int* out = nullptr);

    QString m_devicesFile;
    Timing m_timing;
    mutable std::mutex m_lock;
    QList<SimulatedDevice> m_devices;
    bool m_initialised = false;
    std::atomic<int> m_connectWaitMs{2000};
    SdkDisconnectCallback m_disconnect = nullptr;
    qintptr m_disconnectUser = 0;
    QHash<long, std::shared_ptr<Login>> m_logins;
    QHash<long, std::shared_ptr<LivePlay>> m_plays;
    // Plays a dropped connection ended while they recorded: the recording is the client's own file,
    // which stop record still closes.
    QHash<long, std::shared_ptr<LivePlay>> m_droppedRecordings;
    std::unique_ptr<SimulatedRecordingPlayer> m_files;
    std::unique_ptr<Housekeeper> m_keeper;
    std::atomic<long> m_nextHandle{100};
    std::shared_ptr<std::atomic<int>> m_loginsUnderWay = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> m_loginsHeld = std::make_shared<std::atomic<bool>>(false);
};

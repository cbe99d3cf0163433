#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The cameras the simulated SDK pretends to reach, read from the devices file (installation setting
// "devices"). Format (relative media paths are taken from the file's folder):
//
// { "devices": [ {
//     "serial": "EKLV0000001",
//     "lan_address": "192.168.1.21",          // optional: found by the LAN search, LAN login
//     "port": 34567,                          // optional: logins on another port are not answered
//     "account": { "user": "admin", "password_sha256": "<hex>" },   // or "password": "<text>"
//     "media": { "main": "cam1-main.mp4", "sub": "cam1-sub.mp4" },  // stream kinds 0 and 1
//     "recordings": [ { "file": "cam1-0001.h264", "begin": "2024-05-01 10:00:00",
//                       "end": "2024-05-01 10:01:00", "type": 0, "media": "cam1-rec1.mp4" } ],
//     "behaviour": { "login_delay_ms": 0, "lan_login_refused": false,
//                    "cloud_login_refused": false, "drop_after_ms": 0 }
// } ] }
struct SimulatedRecording
{
    QString file;       // the name the device knows it by
    QDateTime begin;
    QDateTime end;
    int type = 0;       // 0 full record, 2 moments
    QString media;      // absolute path of what it plays
};

struct SimulatedDevice
{
    QString serial;
    QString lanAddress;
    int port = 0;       // 0: any
    QString user;
    QByteArray passwordSha256; // raw digest
    QString mainMedia;
    QString subMedia;
    QList<SimulatedRecording> recordings;
    int loginDelayMs = 0;
    bool lanLoginRefused = false;
    bool cloudLoginRefused = false;
    int dropAfterMs = 0; // 0: never

    bool accepts(const QString& user, const QString& password) const;
    // The media of a stream kind; the other kind's when that one has none.
    QString mediaFor(int streamKind) const;
};

class SimulatedDeviceList
{
public:
    // Empty list (and a warning) when the file is missing or malformed.
    static QList<SimulatedDevice> load(const QString& path, QString* error = nullptr);
    static QList<SimulatedDevice> parse(const QByteArray& json, const QString& baseFolder, QString* error = nullptr);

    // Times in the devices file: "yyyy-MM-dd HH:mm:ss", local time.
    static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";
};

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The demo service for the live benchmark: the demo scenario with the 16 cameras of its villa place all
// answering one road, each keeping the scenario's channels; the bench clips stand for each camera's relay
// streams and each simulated device's media, stream by stream at the demo's sizes, served by
// eklv-fake-service as a child process (so that its serving is not counted) over HTTP on 127.0.0.1.
class LiveBenchService
{
public:
    enum Road { Sdk, Relay };

    // Clips per stream kind (0: main, 1: sub): relay links and the simulated devices' media.
    struct Media
    {
        QString relay[2];
        QString device[2];
    };

    static constexpr const char* kPlace = "place-villa";
    static constexpr const char* kView = "cv-villa-16";

    ~LiveBenchService();

    // sdk: every camera admitted without a relay link, its device answering the login; relay: every
    // camera admitted with a link.
    bool start(const QString& serviceProgram, const QString& demoScenario, const Media& media, Road road,
               QString* error);
    void stop();

    QString baseUrl() const { return m_baseUrl; }
    QString devicesFile() const { return m_devices; }
    QString token() const { return m_token; }
    QString phone() const { return m_phone; }
    QStringList cameras() const { return m_cameras; }

private:
    bool writeFiles(const QString& demoScenario, const Media& media, Road road, QString* error);

    QTemporaryDir m_dir;
    QProcess m_service;
    QString m_baseUrl;
    QString m_devices;
    QString m_token;
    QString m_phone;
    QStringList m_cameras;
};

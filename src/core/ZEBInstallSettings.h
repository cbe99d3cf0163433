#pragma once

#include <QString>

// Settings of the installation (not of the user): read from eklvcamera.ini beside the executable,
// each key overridable by its environment variable.
class ZEBInstallSettings
{
public:
    static QString baseUrl();        // base_url / EKLV_BASE_URL, ends in "/"
    static QString caCertificates(); // ca_certificates / EKLV_CA_CERTIFICATES
    static QString passphrase();     // passphrase / EKLV_PASSPHRASE
    static QString gisKey();         // gis_key / EKLV_GIS_KEY
    // probe_url / EKLV_PROBE_URL; when that is empty, the service's base address.
    static QString probeUrl();
    static QString configuredProbeUrl(); // the setting alone, empty when not set
    static QString sdkServer();      // sdk_server / EKLV_SDK_SERVER
    static QString devices();        // devices / EKLV_DEVICES

    // The value of one key: environment first, then the ini file, then the default.
    static QString value(const QString& key, const char* variable, const QString& defaultValue);
    static QString iniPath();
};

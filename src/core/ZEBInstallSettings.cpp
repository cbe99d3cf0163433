/*
 * Looks up installation settings by key, all through value(), which asks anew on each call and
 * keeps nothing. The application object must exist first, because the ini path comes from
 * applicationDirPath().
 */
#include "ZEBInstallSettings.h"

#include <QCoreApplication>
#include <QSettings>

#ifndef EKLV_DEFAULT_PASSPHRASE
// A build may define its own; it must be a string literal, since QStringLiteral needs one.
#define EKLV_DEFAULT_PASSPHRASE ""
#endif

QString ZEBInstallSettings::iniPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/eklvcamera.ini");
}

QString ZEBInstallSettings::value(const QString& key, const char* variable, const QString& defaultValue)
{
    // A variable that is set but empty still wins, so it blanks the ini value.
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable);
    QSettings ini(iniPath(), QSettings::IniFormat);
    return ini.value(key, defaultValue).toString();
}

QString ZEBInstallSettings::baseUrl()
{
    QString url = value(QStringLiteral("base_url"), "EKLV_BASE_URL", QStringLiteral("https://127.0.0.1:8443/"));
    // Callers can append a relative path directly: "x/api" becomes "x/api/".
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

QString ZEBInstallSettings::caCertificates()
{
    return value(QStringLiteral("ca_certificates"), "EKLV_CA_CERTIFICATES", QString());
}

QString ZEBInstallSettings::passphrase()
{
    return value(QStringLiteral("passphrase"), "EKLV_PASSPHRASE", QStringLiteral(EKLV_DEFAULT_PASSPHRASE));
}

QString ZEBInstallSettings::gisKey()
{
    return value(QStringLiteral("gis_key"), "EKLV_GIS_KEY", QString());
}

QString ZEBInstallSettings::configuredProbeUrl()
{
    // A value of blanks only becomes empty here, so probeUrl() falls back to baseUrl().
    return value(QStringLiteral("probe_url"), "EKLV_PROBE_URL", QString()).trimmed();
}

QString ZEBInstallSettings::probeUrl()
{
    // Without a probe page of its own, the installation's service is asked: it is the one peer that
    // every installation reaches when it is online.
    const QString configured = configuredProbeUrl();
    return configured.isEmpty() ? baseUrl() : configured;
}

QString ZEBInstallSettings::sdkServer()
{
    return value(QStringLiteral("sdk_server"), "EKLV_SDK_SERVER", QString());
}

QString ZEBInstallSettings::devices()
{
    return value(QStringLiteral("devices"), "EKLV_DEVICES", QString());
}

#pragma once

#include <QUrl>

// Recordings are fetched, played and downloaded only from http and https addresses with a host:
// never file:, data: or any other scheme a media back end would open by itself.
inline bool isRecordingUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

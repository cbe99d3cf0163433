#pragma once

#include <QByteArray>
#include <QString>

// The pictures the client asks the service for by key under "media/images/desktop/<key>_3x.png": the
// title icon, the login page's picture, and the notification and letter icons by type. The service
// draws its own (simple shapes, no text) so that the demo and the tests need no picture files; a file
// of that name in the media folder is served instead when there is one.
class ZEBFakeDesktopImages
{
public:
    // The PNG for a file name such as "icon_login_3x.png", or empty when no such key is known.
    static QByteArray png(const QString& fileName);
};

#pragma once

#include <QString>

// A picture taken of a live stream: the player writes "<location>.bmp", which is kept as
// "<location>.jpg". Shared by the device SDK and relay controllers. Any thread.
class ZEBCapturePicture
{
public:
    // Locations may come in the Windows form ".\user\..."; files are written with "/".
    static QString location(const QString& fileLocation);
    // Creates the folder of a location; true when it exists afterwards or the location has none.
    static bool makeFolder(const QString& location);
    static QString bmp(const QString& location) { return location + QStringLiteral(".bmp"); }
    static QString jpg(const QString& location) { return location + QStringLiteral(".jpg"); }
    // Saves the .bmp as .jpg and removes the .bmp; true when both worked.
    static bool bmpToJpg(const QString& location);
};

/*
 * Normalises picture paths, creates their folder and converts the bitmap to a JPEG beside it.
 */
#include "ZEBCapturePicture.h"

#include "ZEBPrivateFile.h"

#include <QFile>
#include <QImage>

QString ZEBCapturePicture::location(const QString& fileLocation)
{
    QString location = fileLocation;
    location.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return location;
}

bool ZEBCapturePicture::makeFolder(const QString& location)
{
    // "./user/a" gives "./user/"; a bare "a" gives -1 + 1 = 0 characters, so no folder is needed.
    const QString folder = location.left(location.lastIndexOf(QLatin1Char('/')) + 1);
    return folder.isEmpty() || ZEBPrivateFile::makeFolder(folder);
}

bool ZEBCapturePicture::bmpToJpg(const QString& location)
{
    const QImage picture(bmp(location), "BMP");
    const bool saved = !picture.isNull() && ZEBPrivateFile::create(jpg(location)) && picture.save(jpg(location), "JPG");
    // remove() stands first so that a failed save still deletes the .bmp.
    return QFile::remove(bmp(location)) && saved;
}

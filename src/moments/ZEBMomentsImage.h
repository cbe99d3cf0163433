#pragma once

#include "ZEBResourcePaths.h"

#include <QPixmap>

// A picture of the moments screens' image folder.
inline QPixmap momentsPixmap(const QString& name)
{
    return QPixmap(resourceImagePath(QStringLiteral("Moments"), name, 3));
}

/*
 * Builds file paths from names that come from outside, and holds the checks such names must pass
 * first.
 */
#include "ZEBPathNames.h"

#include "ZEBApiHooks.h"

#include <QFileInfo>

bool isSafePathName(const QString& name)
{
    // Two dots are refused anywhere, so "a..b" fails as well as "..".
    if (name.isEmpty() || name.size() > kMaxPathNameLength || name == QLatin1String(".")
        || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString withoutControlCharacters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            out.append(c);
    }
    return out;
}

QString cameraSnapshotPath(const QString& cameraId, bool fallback)
{
    const QString phone = ZEBApiHooks::instance().currentUserPhone();
    // Both names are checked before they enter the path, since a separator in either would lead
    // out of the user's folder.
    if (!isSafePathName(phone) || !isSafePathName(cameraId))
        return QString();
    const QString path = QStringLiteral("./user/%1/last_stream/%2.jpg").arg(phone, cameraId);
    // The bg_stream path is returned without a look at the disk, so the caller may still find no
    // file there.
    if (fallback && !QFileInfo::exists(path))
        return QStringLiteral("./user/%1/bg_stream/%2.jpg").arg(phone, cameraId);
    return path;
}

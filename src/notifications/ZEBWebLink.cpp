#include "ZEBWebLink.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

bool openWebLink(const QString& link)
{
    QString text = link.trimmed();
    // A scheme is a name before ":" that is not a port number ("host:8080" has none).
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
    const QRegularExpressionMatch m = scheme.match(text);
    if (m.hasMatch()) {
        const QString name = m.captured(1).toLower();
        if (name != QLatin1String("http") && name != QLatin1String("https"))
            return false;
    } else {
        text.prepend(QStringLiteral("http://"));
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

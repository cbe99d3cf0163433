/*
 * Maps weekday names to short labels by comparing them in lower case.
 */
#include "ZEBCanlendarDelegate.h"

QString ZEBCanlendarDelegate::displayText(const QVariant& value, const QLocale&) const
{
    const QString text = value.toString();
    const QString lower = text.toLower();
    if (lower == QLatin1String("cn"))
        return text;
    for (int day = 2; day <= 6; ++day) {
        if (lower == QStringLiteral("th %1").arg(day))
            return QStringLiteral("T.%1").arg(day);
    }
    // Reached by "th 7", and equally by text that matches none of the names above.
    return QStringLiteral("T.7");
}

/*
 * Formats a time stamp for a row, choosing the locale that names the weekday; language 1 gives
 * English, any other Vietnamese.
 */
#include "ZEBRowDate.h"

#include "ZEBTranslator.h"

#include <QDateTime>
#include <QLocale>

QString rowDate(double seconds, bool followLanguage)
{
    const bool english = followLanguage && ZEBTranslator::instance()->language() == 1;
    const QLocale locale(english ? QLocale::English : QLocale::Vietnamese);
    // The cast drops fractions: 59.9 counts as 59 seconds.
    return locale.toString(QDateTime::fromSecsSinceEpoch(qint64(seconds)), QStringLiteral("dddd dd/MM/yyyy hh:mm"));
}

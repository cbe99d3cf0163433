/*
 * Finds the days on which the signed-in user has rows for the given cameras; grouping by
 * create_date gives one row for each day.
 */
#include "ZEBMomentLocalRows.h"

#include "DbManager.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBSettingsStore.h"

namespace {
QString signedInPhone()
{
    return ZEBSettingsStore::instance()->stringValue(QStringLiteral("PHONE"), QString());
}
} // namespace

namespace ZEBMomentLocalRows {

QList<QDate> days(const QStringList& serials)
{
    QList<QDate> out;
    // Without a camera there is nothing to ask, so no query is run.
    if (serials.isEmpty())
        return out;
    DbStatement statement;
    statement.text = QStringLiteral("SELECT * FROM tbl_user_moment WHERE serial IN %1 AND user = :user GROUP BY create_date")
                         .arg(statement.bindList(QStringLiteral(":serials"), serials));
    statement.values.insert(QStringLiteral(":user"), signedInPhone());
    for (const ZEBDBMUserMoment& row : DbManager::instance()->selectAll(statement)) {
        const QDate day = QDate::fromString(row.create_date(), QStringLiteral("yyyyMMdd"));
        // Text that does not parse as a date is skipped, so callers get valid days only.
        if (day.isValid())
            out << day;
    }
    return out;
}

} // namespace ZEBMomentLocalRows

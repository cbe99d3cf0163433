#include "ZEBMomentLocalRows.h"

#include "DbManager.h"
#include "ZEBDBMUserMoment.h"
#include "ZEBSettingsStore.h"

namespace {
QString signedInPhone()
{
    return ZEBSettingsStore::instance()->stringValue(QStringLiteral("PHONE"), QString());
}

// "(serial = :s0 OR serial = :s1 ...)" with one bound value per serial.
QString serialCondition(const QStringList& serials, QVariantMap* values)
{
    QStringList parts;
    for (int i = 0; i < serials.size(); ++i) {
        const QString name = QStringLiteral(":s%1").arg(i);
        parts << QStringLiteral("serial = %1").arg(name);
        values->insert(name, serials.at(i));
    }
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}
} // namespace

namespace ZEBMomentLocalRows {

QList<QDate> days(const QStringList& serials)
{
    QList<QDate> out;
    if (serials.isEmpty())
        return out;
    DbStatement statement;
    statement.text = QStringLiteral("SELECT * FROM tbl_user_moment WHERE %1 AND user = :user GROUP BY create_date")
                         .arg(serialCondition(serials, &statement.values));
    statement.values.insert(QStringLiteral(":user"), signedInPhone());
    for (const ZEBDBMUserMoment& row : DbManager::instance()->selectAll(statement)) {
        const QDate day = QDate::fromString(row.create_date(), QStringLiteral("yyyyMMdd"));
        if (day.isValid())
            out << day;
    }
    return out;
}

} // namespace ZEBMomentLocalRows

#include "ZEBMomentLocalRows.h"

#include "DbManager.h"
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

TypeFilter typeFilter(bool imageTicked, bool videoTicked)
{
    if (imageTicked && !videoTicked)
        return TypeFilter::Pictures;
    if (videoTicked && !imageTicked)
        return TypeFilter::Videos;
    return TypeFilter::Any;
}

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

QList<ZEBDBMUserMoment> rowsOfDay(const QDate& day, const QStringList& serials, TypeFilter types)
{
    if (serials.isEmpty() || !day.isValid())
        return {};
    DbStatement statement;
    statement.text = QStringLiteral("SELECT * FROM tbl_user_moment WHERE create_date = :day AND %1 AND user = :user")
                         .arg(serialCondition(serials, &statement.values));
    statement.values.insert(QStringLiteral(":day"), day.toString(QStringLiteral("yyyyMMdd")));
    statement.values.insert(QStringLiteral(":user"), signedInPhone());
    if (types != TypeFilter::Any) {
        statement.text += QStringLiteral(" AND type = :type");
        statement.values.insert(QStringLiteral(":type"), types == TypeFilter::Pictures ? 1 : 2);
    }
    return DbManager::instance()->selectAll(statement);
}

} // namespace ZEBMomentLocalRows

/*
 * Builds one bound query from a day, camera serials, a user and a type, and reads the matching
 * rows with it.
 */
#include "ZEBMomentDayRows.h"

#include "DbManager.h"

namespace ZEBMomentDayRows {

int typeFilter(bool imageTicked, bool videoTicked)
{
    // Both boxes ticked and both clear mean the same here: no limit.
    if (imageTicked == videoTicked)
        return 0;
    return imageTicked ? 1 : 2;
}

DbStatement statement(const QDate& day, const QStringList& serials, const QString& user, int type)
{
    DbStatement result;
    // The statement returned here has no text; read() checks for that and leaves the database
    // alone.
    if (serials.isEmpty() || !day.isValid())
        return result;
    result.text = QStringLiteral("SELECT * FROM tbl_user_moment WHERE create_date = :day AND user = :user AND serial IN %1")
                      .arg(result.bindList(QStringLiteral(":serials"), serials));
    result.values.insert(QStringLiteral(":day"), day.toString(QStringLiteral("yyyyMMdd")));
    result.values.insert(QStringLiteral(":user"), user);
    if (type == 1 || type == 2) {
        // Can simply be appended, because the WHERE clause is the end of the text.
        result.text += QStringLiteral(" AND type = :type");
        result.values.insert(QStringLiteral(":type"), type);
    }
    return result;
}

QList<ZEBDBMUserMoment> read(const QDate& day, const QStringList& serials, const QString& user, int type)
{
    const DbStatement query = statement(day, serials, user, type);
    if (query.isEmpty())
        return {};
    return DbManager::instance()->selectAll(query);
}
}

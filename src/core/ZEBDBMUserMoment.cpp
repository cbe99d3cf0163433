/*
 * Maps moment records to and from rows of tbl_user_moment and rebuilds the full path of a stored
 * file. Reading and inserting both address columns by their position in kColumnNames. A record
 * from create carries id -1 and status 1, which insertStatement demands, so one loaded with its
 * row id is not inserted a second time.
 */
#include "ZEBDBMUserMoment.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace {
// Qt binds a null QString as SQL NULL; an empty text must not fail a NOT NULL column.
QString notNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

const QString kTable = QStringLiteral("tbl_user_moment");
const QString kRecordVersion = QStringLiteral("1.4.0");
const QString kAppName = QStringLiteral("eKLVCamera");

// The position here is the column number used in fromQuery and insertStatement, so moving an entry
// means renumbering both. The strings enter the SQL as they stand and must match the table's own
// spelling.
const char* const kColumnNames[ZEBDBMUserMoment::kColumnCount] = {
    "id",      "user",   "type",       "serial",   "cam_name",    "path",        "file",      "thumnails", "last_modify",
    "version", "module", "start_time", "end_time", "create_time", "create_date", "json_data", "status",
};
} // namespace

ZEBDBMUserMoment ZEBDBMUserMoment::create(const QString& user, int type, const QString& serial,
                                          const QString& cam_name, const QString& path, const QString& file,
                                          const QString& thumnails, qint64 last_modify, int module,
                                          qint64 start_time, qint64 end_time, qint64 create_time,
                                          const QString& create_date, const QString& json_data)
{
    ZEBDBMUserMoment m;
    m.m_id = -1;
    m.m_user = user;
    m.m_type = type;
    m.m_serial = serial;
    m.m_cam_name = cam_name;
    m.m_path = path;
    m.m_file = file;
    m.m_thumnails = thumnails;
    m.m_last_modify = last_modify;
    m.m_version = kRecordVersion;
    m.m_module = module;
    m.m_start_time = start_time;
    m.m_end_time = end_time;
    m.m_create_time = create_time;
    m.m_create_date = create_date;
    m.m_json_data = json_data;
    m.m_status = 1;
    return m;
}

ZEBDBMUserMoment ZEBDBMUserMoment::fromQuery(const QSqlQuery& query)
{
    // By column name: a column the statement did not select reads as empty or 0.
    const QSqlRecord record = query.record();
    // Finds the column's place in the result by name, so the order of the SELECT does not matter:
    // for "SELECT file, id", v(6) reads position 0 and v(0) position 1. The query must already
    // stand on a row, otherwise value() gives invalid variants and the fields come out empty or 0.
    const auto v = [&query, &record](int column) {
        const int at = record.indexOf(columnName(column));
        return at < 0 ? QVariant() : query.value(at);
    };
    ZEBDBMUserMoment m;
    // An id that was not selected becomes 0, not -1, so insertStatement refuses such a record as
    // well.
    m.m_id = v(0).toInt();
    m.m_user = v(1).toString();
    m.m_type = v(2).toInt();
    m.m_serial = v(3).toString();
    m.m_cam_name = v(4).toString();
    m.m_path = v(5).toString();
    m.m_file = v(6).toString();
    m.m_thumnails = v(7).toString();
    m.m_last_modify = v(8).toLongLong();
    m.m_version = v(9).toString();
    m.m_module = v(10).toInt();
    m.m_start_time = v(11).toLongLong();
    m.m_end_time = v(12).toLongLong();
    m.m_create_time = v(13).toLongLong();
    m.m_create_date = v(14).toString();
    m.m_json_data = v(15).toString();
    m.m_status = v(16).toInt();
    return m;
}

QString ZEBDBMUserMoment::columnName(int index)
{
    // The array has no entry outside this range; a null name is returned instead.
    if (index < 0 || index >= kColumnCount)
        return QString();
    return QString::fromLatin1(kColumnNames[index]);
}

DbStatement ZEBDBMUserMoment::insertStatement() const
{
    // A refused record yields a default-constructed statement, which the caller has to tell from a
    // real one. Equal start and end times pass, while start 100 with end 99 is refused. Serial,
    // camera name and creation date may be empty.
    if (m_id != -1 || m_status != 1 || m_user.isEmpty() || m_path.isEmpty() || m_file.isEmpty() || m_last_modify == 0
        || m_end_time < m_start_time)
        return DbStatement();

    const QVariantMap byColumn = {
        {columnName(1), notNull(m_user)},
        {columnName(2), m_type},
        {columnName(3), notNull(m_serial)},
        {columnName(4), notNull(m_cam_name)},
        {columnName(5), notNull(m_path)},
        {columnName(6), notNull(m_file)},
        {columnName(7), notNull(m_thumnails)},
        {columnName(8), m_last_modify},
        {columnName(9), notNull(m_version)},
        {columnName(10), m_module},
        {columnName(11), m_start_time},
        {columnName(12), m_end_time},
        {columnName(13), m_create_time},
        {columnName(14), notNull(m_create_date)},
        {columnName(15), notNull(m_json_data)},
        {columnName(16), m_status},
    };
    // QVariantMap iterates its keys in alphabetical order, the column order of the statement.
    QStringList columns;
    QStringList placeholders;
    DbStatement statement;
    // One pass fills the names, placeholders and bound values, which keeps the two lists in step.
    // The first key, cam_name, gives the column cam_name and the placeholder :cam_name.
    for (auto it = byColumn.constBegin(); it != byColumn.constEnd(); ++it) {
        columns << it.key();
        placeholders << QLatin1Char(':') + it.key();
        statement.values.insert(QLatin1Char(':') + it.key(), it.value());
    }
    // Only names go into the text; the record's values travel separately as bindings, so quotes in
    // a path cannot alter the SQL.
    statement.text = QStringLiteral("INSERT INTO %1(%2) VALUES(%3);")
                         .arg(kTable, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    return statement;
}

QString expandStoredPath(const QString& path, const QString& file)
{
    if (path.isEmpty() || file.isEmpty())
        return QString();
    QString appDataParent = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString own = QStringLiteral("/%1").arg(kAppName);
    // The last occurrence is cut, so a parent folder of the same name survives:
    // "/eKLVCamera/data/eKLVCamera" becomes "/eKLVCamera/data". Without a match the location stays
    // whole.
    const int at = appDataParent.lastIndexOf(own);
    if (at >= 0)
        appDataParent.remove(at, own.size());
    QString folder = path;
    // The placeholder is Qt's display name for the data location in braces. With that name as N
    // and the parent "/home/u/share", path "{N}/clips" and file "a.mp4" give
    // "/home/u/share/clips/a.mp4". A path without the placeholder passes through unchanged.
    folder.replace(QStringLiteral("{%1}").arg(QStandardPaths::displayName(QStandardPaths::AppDataLocation)),
                   appDataParent, Qt::CaseSensitive);
    return folder + QLatin1Char('/') + file;
}

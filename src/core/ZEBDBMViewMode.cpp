/*
 * Keeps each user's custom views in a local table and turns their layout into JSON text and back.
 * createTable() must have run before the row methods can work. A new view is filled with
 * setViewJson(), which changes memory only, then saved with insert(); a selected one is changed
 * the same way and saved with update() or deleted with remove(). An id of -1 marks an object
 * without a row, and these three check it before touching the database.
 */
#include "ZEBDBMViewMode.h"

#include "DbManager.h"
#include "ZEBSettingsStore.h"

#include <QDate>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kTable = QStringLiteral("tbl_view_mode");
const QString kViewIndexKey = QStringLiteral("SETTING_VIEW_INDEX");
const int kDefaultGrid = 4;

std::function<QString()>& phoneSource()
{
    static std::function<QString()> source;
    return source;
}

// Opens the database on first use; the statements then run on the default connection.
QSqlDatabase openDatabase()
{
    return DbManager::instance()->database();
}

// Runs a prepared statement; a failure goes to the debug output with its statement.
bool execLogged(QSqlQuery& query)
{
    if (query.exec())
        return true;
    qDebug().noquote() << query.lastQuery() << query.lastError().text();
    return false;
}

// Text that is not a JSON object gives an empty object here: name() is then empty, and insert()
// and update() refuse the view.
QJsonObject viewObject(const QString& json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}
} // namespace

ZEBDBMViewMode::ZEBDBMViewMode(QObject* parent)
    : QObject(parent)
{
}

void ZEBDBMViewMode::setSignedInPhoneSource(std::function<QString()> source)
{
    phoneSource() = std::move(source);
}

QString ZEBDBMViewMode::signedInPhone()
{
    return phoneSource() ? phoneSource()() : QString();
}

// These indexes differ from the order in which createTable() lays out the columns; fromRow() reads
// by name, so the two need not agree.
QString ZEBDBMViewMode::columnName(int index)
{
    static const char* const names[] = {"id", "viewModeId", "user_phone", "json"};
    if (index < 0 || index > 3)
        return QString();
    return QString::fromLatin1(names[index]);
}

void ZEBDBMViewMode::createTable()
{
    // Runs while the database is being opened: uses the connection directly, not DbManager::instance().
    const QStringList columns = {
        QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT").arg(columnName(0)),
        QStringLiteral("%1 TEXT NOT NULL").arg(columnName(2)),
        QStringLiteral("%1 TEXT NOT NULL").arg(columnName(1)),
        QStringLiteral("%1 TEXT NOT NULL").arg(columnName(3)),
    };
    // An existing table is left as it is, so a column added to this list does not reach databases
    // already created.
    const QString text = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);").arg(kTable, columns.join(QStringLiteral(", ")));
    // The false keeps database() from trying to open the connection itself.
    QSqlQuery query(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
    if (query.exec(text))
        qDebug().noquote() << QStringLiteral("ZEBDBMViewMode::createTable: Table init");
    else
        qDebug().noquote() << text << query.lastError().text();
}

// The query must stand on a row, after a successful next(). The object has no parent, so whoever
// gets it from a select must delete it; a QPointer only notices the deletion.
ZEBDBMViewMode* ZEBDBMViewMode::fromRow(const QSqlQuery& query)
{
    auto* row = new ZEBDBMViewMode;
    row->m_id = query.value(columnName(0)).toInt();
    row->m_viewModeId = query.value(columnName(1)).toString();
    row->m_json = query.value(columnName(3)).toString();
    row->m_user_phone = signedInPhone();
    return row;
}

QList<QPointer<ZEBDBMViewMode>> ZEBDBMViewMode::selectByUser(const QString& phone)
{
    QList<QPointer<ZEBDBMViewMode>> rows;
    QSqlQuery query(openDatabase());
    query.prepare(QStringLiteral("SELECT * FROM %1 WHERE user_phone = :user_phone").arg(kTable));
    query.bindValue(QStringLiteral(":user_phone"), phone);
    if (!execLogged(query))
        return rows;
    while (query.next())
        rows.append(fromRow(query));
    return rows;
}

// No constraint keeps the pair unique, so the first match is taken; null means no match or a
// failed statement.
QPointer<ZEBDBMViewMode> ZEBDBMViewMode::selectByUserAndViewModeId(const QString& phone, const QString& viewModeId)
{
    QSqlQuery query(openDatabase());
    query.prepare(QStringLiteral("SELECT * FROM %1 WHERE user_phone = :user_phone AND viewModeId = :viewModeId").arg(kTable));
    query.bindValue(QStringLiteral(":user_phone"), phone);
    query.bindValue(QStringLiteral(":viewModeId"), viewModeId);
    if (!execLogged(query) || !query.next())
        return nullptr;
    return fromRow(query);
}

// Uses the counter's present value and stores the next one: with 7 stored on 5 March 2024 the id
// is "2024-3-5-7" and the counter becomes 8. The number is spent even when the insert that asked
// for it fails, so ids may have gaps.
QString ZEBDBMViewMode::newViewModeId()
{
    ZEBSettingsStore* settings = ZEBSettingsStore::instance();
    if (settings->stringValue(kViewIndexKey, QString()).isNull())
        settings->setString(kViewIndexKey, QStringLiteral("0"));
    const int n = settings->stringValue(kViewIndexKey, QStringLiteral("0")).toInt();
    settings->setString(kViewIndexKey, QString::number(n + 1));
    settings->sync();
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1-%2-%3-%4").arg(today.year()).arg(today.month()).arg(today.day()).arg(n);
}

QString ZEBDBMViewMode::name() const
{
    return viewObject(m_json).value(QStringLiteral("name")).toString();
}

// Without a "grid" entry the result is 4; an entry that is not a whole number gives 0 through
// toInt(0).
int ZEBDBMViewMode::grid() const
{
    const QJsonObject view = viewObject(m_json);
    if (!view.contains(QStringLiteral("grid")))
        return kDefaultGrid;
    return view.value(QStringLiteral("grid")).toInt(0);
}

QStringList ZEBDBMViewMode::cameraList() const
{
    QStringList cameras;
    const QJsonArray list = viewObject(m_json).value(QStringLiteral("camera_list")).toArray();
    for (const QJsonValue& entry : list)
        cameras << entry.toString();
    const int cells = grid();
    // Pads to one entry per cell: grid 4 with two cameras gives two empty strings at the end. A
    // longer list is not cut.
    while (cameras.size() < cells)
        cameras << QString();
    return cameras;
}

void ZEBDBMViewMode::setViewJson(const QString& name, int grid, const QStringList& cameras)
{
    QJsonArray list;
    for (const QString& camera : cameras)
        list.append(camera);
    // An empty string marks a free cell, the same padding that cameraList() applies when reading.
    while (list.size() < grid)
        list.append(QString());
    QJsonObject view;
    view.insert(QStringLiteral("camera_list"), list);
    view.insert(QStringLiteral("grid"), grid);
    view.insert(QStringLiteral("name"), name);
    m_json = QString::fromUtf8(QJsonDocument(view).toJson(QJsonDocument::Compact));
}

// Stores only a named object that has no row yet. Members change after the statement has
// succeeded, so a failed insert() can be tried again, under a new view id.
bool ZEBDBMViewMode::insert()
{
    if (m_id != -1 || name().isEmpty())
        return false;
    const QString newId = newViewModeId();
    const QString phone = signedInPhone();
    QSqlQuery query(openDatabase());
    query.prepare(QStringLiteral("INSERT INTO %1 (json, user_phone, viewModeId) VALUES (:json, :user_phone, :viewModeId)").arg(kTable));
    query.bindValue(QStringLiteral(":json"), m_json);
    query.bindValue(QStringLiteral(":user_phone"), phone);
    query.bindValue(QStringLiteral(":viewModeId"), newId);
    if (!execLogged(query))
        return false;
    m_id = query.lastInsertId().toInt();
    m_viewModeId = newId;
    m_user_phone = phone;
    return true;
}

// Rewrites the JSON text alone; the user and view id of the row stay as inserted.
bool ZEBDBMViewMode::update()
{
    if (m_id < 0 || m_viewModeId.isEmpty() || name().isEmpty())
        return false;
    QSqlQuery query(openDatabase());
    query.prepare(QStringLiteral("UPDATE %1 SET json = :json WHERE id = :id").arg(kTable));
    query.bindValue(QStringLiteral(":json"), m_json);
    query.bindValue(QStringLiteral(":id"), m_id);
    if (!execLogged(query))
        return false;
    // A row that is gone (removed elsewhere) was not saved: the caller must not report success.
    if (query.numRowsAffected() < 1) {
        qDebug() << "ZEBDBMViewMode::update: no row with id" << m_id;
        return false;
    }
    return true;
}

bool ZEBDBMViewMode::remove()
{
    if (m_id < 0)
        return false;
    QSqlQuery query(openDatabase());
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(kTable));
    query.bindValue(QStringLiteral(":id"), m_id);
    if (!execLogged(query))
        return false;
    // Back to the unsaved state: a second remove() returns false, while the layout stays in memory
    // and insert() could store it as a new view.
    m_id = -1;
    m_viewModeId.clear();
    return true;
}

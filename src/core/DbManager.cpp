#include "DbManager.h"

#include "ZEBDBMUserMoment.h"
#include "ZEBDBMViewMode.h"
#include "ZEBPrivateFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

namespace {
const QString kFileStem = QStringLiteral("eKLVCamera");
const QString kVersionTable = QStringLiteral("VERSIONDB");
const QString kMomentTable = QStringLiteral("tbl_user_moment");
const QString kViewModeTable = QStringLiteral("tbl_view_mode");

DbManager* s_instance = nullptr;
QString s_preferredFolder;

// Column definitions of tbl_user_moment, by column number.
const char* const kMomentColumnDefinitions[] = {
    "%1 INTEGER PRIMARY KEY AUTOINCREMENT", // id
    "%1 TEXT NOT NULL",                     // user
    "%1 INTEGER NOT NULL",                  // type
    "%1 TEXT NOT NULL",                     // serial
    "%1 TEXT NOT NULL",                     // cam_name
    "%1 TEXT NOT NULL",                     // path
    "%1 TEXT NOT NULL",                     // file
    "%1 TEXT NOT NULL",                     // thumnails
    "%1 INTEGER NOT NULL",                  // last_modify
    "%1 TEXT NOT NULL",                     // version
    "%1 INTEGER NOT NULL",                  // module
    "%1 INTEGER NOT NULL",                  // start_time
    "%1 INTEGER NOT NULL",                  // end_time
    "%1 INTEGER NOT NULL",                  // create_time
    "%1 TEXT NOT NULL",                     // create_date
    "%1 TEXT",                              // json_data
    "%1 INTEGER NOT NULL",                  // status
};

void bindAll(QSqlQuery& query, const QVariantMap& values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(it.key(), it.value());
}

QSqlError emptyStatementError()
{
    return QSqlError(QString(), QStringLiteral("empty statement"), QSqlError::StatementError);
}
} // namespace

DbManager* DbManager::instance()
{
    if (!s_instance)
        s_instance = new DbManager;
    return s_instance;
}

void DbManager::setPreferredFolderForTests(const QString& folder)
{
    s_preferredFolder = folder;
}

void DbManager::releaseInstanceForTests()
{
    delete s_instance;
    s_instance = nullptr;
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

DbManager::DbManager()
{
    createTable();
}

DbManager::~DbManager()
{
    m_database.close();
}

QString DbManager::databaseFolder(const QString& preferredFolder)
{
    const QFileInfo preferred(preferredFolder);
    if (!preferredFolder.isEmpty() && preferred.isDir() && preferred.isWritable())
        return preferred.absoluteFilePath();
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ZEBPrivateFile::makeFolder(appData);
    return appData;
}

void DbManager::createTable()
{
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    const QString preferred = s_preferredFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s_preferredFolder;
    m_path = databaseFolder(preferred) + QLatin1Char('/') + kFileStem + QStringLiteral(".sqlite");
    m_database.setDatabaseName(m_path);
    qDebug().noquote() << m_path;

    // Made owner-only before SQLite holds the file (closing another descriptor later would drop its
    // locks); SQLite gives its journal and WAL files the mode of the database file. A link in the
    // file's place is refused rather than followed out of the folder.
    if (!ZEBPrivateFile::create(m_path)) {
        qWarning().noquote() << QStringLiteral("Database %1 refused: not a file of ours (a link in its place?)").arg(m_path);
        return;
    }
    if (!m_database.open()) {
        qDebug() << "Db cannot connected";
        return;
    }

    ensureVersionTable(m_database);
    const QList<VersionRow> rows = readVersionRows(m_database);
    if (!rows.isEmpty())
        m_storedVersion = rows.last();
    qDebug().noquote() << QStringLiteral("Db connected %1:%2").arg(m_storedVersion.version_number).arg(kCurrentVersion);

    // Every missing table is made at each start, before the version is written: a table whose
    // creation failed once is not left out for good.
    if (!m_database.tables().contains(kViewModeTable))
        ZEBDBMViewMode::createTable();
    createMomentTable(m_database);

    if (m_storedVersion.version_number == kCurrentVersion)
        return;
    const QStringList tables = m_database.tables();
    if (!tables.contains(kVersionTable) || !tables.contains(kViewModeTable) || !tables.contains(kMomentTable)) {
        qDebug() << "Db schema incomplete, version not written";
        return;
    }
    VersionRow row = m_storedVersion;
    row.version_number = kCurrentVersion;
    if (writeVersionRows(m_database, {row})) {
        const QList<VersionRow> written = readVersionRows(m_database);
        if (!written.isEmpty())
            m_storedVersion = written.last();
    }
}

QSqlError DbManager::ensureVersionTable(QSqlDatabase& db)
{
    if (db.tables().contains(kVersionTable))
        return QSqlError();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE TABLE %1(id INTEGER PRIMARY KEY AUTOINCREMENT,version_number INTEGER)")
                        .arg(kVersionTable)))
        return query.lastError();
    return QSqlError();
}

QList<DbManager::VersionRow> DbManager::readVersionRows(QSqlDatabase& db)
{
    QList<VersionRow> rows;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 1").arg(kVersionTable)))
        return rows;
    while (query.next()) {
        VersionRow row;
        row.id = query.value(QStringLiteral("id")).toInt();
        row.version_number = query.value(QStringLiteral("version_number")).toInt();
        rows.append(row);
    }
    return rows;
}

bool DbManager::writeVersionRows(QSqlDatabase& db, const QList<VersionRow>& rows)
{
    db.transaction();
    bool ok = true;
    for (const VersionRow& row : rows) {
        QSqlQuery count(db);
        count.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = :id").arg(kVersionTable));
        count.bindValue(QStringLiteral(":id"), row.id);
        if (!count.exec() || !count.next()) {
            qDebug() << count.lastError();
            ok = false;
            continue;
        }
        QSqlQuery write(db);
        if (count.value(0).toInt() != 0) {
            write.prepare(QStringLiteral("UPDATE %1 SET version_number=:version_number WHERE id = :id").arg(kVersionTable));
            write.bindValue(QStringLiteral(":id"), row.id);
        } else {
            write.prepare(QStringLiteral("INSERT INTO %1 (version_number) VALUES (:version_number)").arg(kVersionTable));
        }
        write.bindValue(QStringLiteral(":version_number"), row.version_number);
        if (!write.exec()) {
            qDebug() << write.lastError();
            ok = false;
            break;
        }
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

QSqlError DbManager::createMomentTable(QSqlDatabase& db)
{
    if (db.tables().contains(kMomentTable))
        return QSqlError();
    QStringList columns;
    for (int i = 0; i < ZEBDBMUserMoment::kColumnCount; ++i)
        columns << QString::fromLatin1(kMomentColumnDefinitions[i]).arg(ZEBDBMUserMoment::columnName(i));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);").arg(kMomentTable, columns.join(QStringLiteral(", "))))) {
        qDebug() << query.lastError();
        return query.lastError();
    }
    return QSqlError();
}

QSqlError DbManager::exec(const DbStatement& statement) const
{
    if (statement.isEmpty())
        return emptyStatementError();
    // A database that never opened leaves no error on the query: report it here.
    if (!m_database.isOpen())
        return QSqlError(QString(), QStringLiteral("database not open"), QSqlError::ConnectionError);
    QSqlQuery query(m_database);
    if (!query.prepare(statement.text))
        return query.lastError();
    bindAll(query, statement.values);
    if (!query.exec())
        return query.lastError();
    return QSqlError();
}

QList<ZEBDBMUserMoment> DbManager::selectAll(const DbStatement& statement) const
{
    QList<ZEBDBMUserMoment> moments;
    if (!m_database.isValid()) {
        qDebug() << "DB is not valid";
        return moments;
    }
    if (!m_database.isOpen()) {
        qDebug() << "DB is not open";
        return moments;
    }
    if (statement.isEmpty())
        return moments;
    QSqlQuery query(m_database);
    query.prepare(statement.text);
    bindAll(query, statement.values);
    query.exec();
    if (!query.isActive()) {
        qDebug() << "query is not active";
        return moments;
    }
    while (query.next())
        moments.append(ZEBDBMUserMoment::fromQuery(query));
    return moments;
}

#pragma once

#include "DbStatement.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class ZEBDBMUserMoment;

// The local SQLite database (eKLVCamera.sqlite) on Qt's default connection: opened once, tables
// created when missing, schema version kept in VERSIONDB.
class DbManager
{
public:
    struct VersionRow
    {
        int id = 0;
        int version_number = 0;
    };

    static constexpr int kCurrentVersion = 1;

    static DbManager* instance();

    QSqlError exec(const DbStatement& statement) const;
    QList<ZEBDBMUserMoment> selectAll(const DbStatement& statement) const;

    QSqlDatabase database() const { return m_database; }
    QString databasePath() const { return m_path; }
    VersionRow storedVersion() const { return m_storedVersion; }

    static QSqlError ensureVersionTable(QSqlDatabase& db);
    static QList<VersionRow> readVersionRows(QSqlDatabase& db);
    static bool writeVersionRows(QSqlDatabase& db, const QList<VersionRow>& rows);
    static QSqlError createMomentTable(QSqlDatabase& db);

    // The folder that holds the file: the preferred one (the executable's) when it is a writable
    // folder, else the writable application-data folder.
    static QString databaseFolder(const QString& preferredFolder);

    // Tests: use this folder in place of the executable's for the next instance; and drop the
    // instance (closing the connection) so that the next instance() opens the file again.
    static void setPreferredFolderForTests(const QString& folder);
    static void releaseInstanceForTests();

private:
    DbManager();
    ~DbManager();
    void createTable();

    QSqlDatabase m_database;
    QString m_path;
    VersionRow m_storedVersion;
};

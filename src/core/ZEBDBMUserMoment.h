#pragma once

#include "DbStatement.h"

#include <QString>

class QSqlQuery;

// One locally captured picture or recorded video: a row of tbl_user_moment, kept by value.
class ZEBDBMUserMoment
{
public:
    static constexpr int kColumnCount = 17;

    ZEBDBMUserMoment() = default;

    static ZEBDBMUserMoment create(const QString& user, int type, const QString& serial, const QString& cam_name,
                                   const QString& path, const QString& file, const QString& thumnails,
                                   qint64 last_modify, int module, qint64 start_time, qint64 end_time,
                                   qint64 create_time, const QString& create_date, const QString& json_data);
    static ZEBDBMUserMoment fromQuery(const QSqlQuery& query);
    static QString columnName(int index);

    // The INSERT of a new, complete record; the empty statement when it may not be stored.
    DbStatement insertStatement() const;

    int id() const { return m_id; }
    QString user() const { return m_user; }
    int type() const { return m_type; }
    QString serial() const { return m_serial; }
    QString cam_name() const { return m_cam_name; }
    QString path() const { return m_path; }
    QString file() const { return m_file; }
    QString thumnails() const { return m_thumnails; }
    qint64 last_modify() const { return m_last_modify; }
    QString version() const { return m_version; }
    int module() const { return m_module; }
    qint64 start_time() const { return m_start_time; }
    qint64 end_time() const { return m_end_time; }
    qint64 create_time() const { return m_create_time; }
    QString create_date() const { return m_create_date; }
    QString json_data() const { return m_json_data; }
    int status() const { return m_status; }

    void setId(int id) { m_id = id; }
    void setStatus(int status) { m_status = status; }

    // Not columns: filled by the moments screens, never stored.
    QString extraText1() const { return m_extraText1; }
    QString extraText2() const { return m_extraText2; }
    void setExtraText1(const QString& text) { m_extraText1 = text; }
    void setExtraText2(const QString& text) { m_extraText2 = text; }

private:
    int m_id = -1;
    QString m_user;
    int m_type = 0;
    QString m_serial;
    QString m_cam_name;
    QString m_path;
    QString m_file;
    QString m_thumnails;
    qint64 m_last_modify = 0;
    QString m_version;
    int m_module = 0;
    qint64 m_start_time = 0;
    qint64 m_end_time = 0;
    qint64 m_create_time = 0;
    QString m_create_date;
    QString m_json_data;
    int m_status = 0;
    QString m_extraText1;
    QString m_extraText2;
};

// The real path of a stored moment file: the "{<application data display name>}" placeholder of the
// stored folder becomes the writable application-data folder without its own last component.
QString expandStoredPath(const QString& path, const QString& file);

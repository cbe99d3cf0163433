#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlQuery;

// A custom view kept locally (companies addressed by serial lists): one row of tbl_view_mode per
// view and user, its layout in a compact JSON text.
class ZEBDBMViewMode : public QObject
{
    Q_OBJECT
public:
    explicit ZEBDBMViewMode(QObject* parent = nullptr);

    static void createTable();
    static QString columnName(int index);
    static QList<QPointer<ZEBDBMViewMode>> selectByUser(const QString& phone);
    static QPointer<ZEBDBMViewMode> selectByUserAndViewModeId(const QString& phone, const QString& viewModeId);
    static QString newViewModeId();

    // The phone of the signed-in user, kept by the UI state above this module; registered at start-up.
    static void setSignedInPhoneSource(std::function<QString()> source);
    static QString signedInPhone();

    int id() const { return m_id; }
    QString viewModeId() const { return m_viewModeId; }
    QString userPhone() const { return m_user_phone; }
    QString json() const { return m_json; }

    QString name() const;
    int grid() const;
    QStringList cameraList() const;
    void setViewJson(const QString& name, int grid, const QStringList& cameras);

    bool insert();
    bool update();
    bool remove();

private:
    static ZEBDBMViewMode* fromRow(const QSqlQuery& query);

    int m_id = -1;
    QString m_viewModeId;
    QString m_user_phone;
    QString m_json;
};

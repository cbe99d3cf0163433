#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class ZEBResPlace;

// One company of the company-and-place list, as the service sent it.
class ZEBResCompany
{
public:
    ZEBResCompany() = default;
    explicit ZEBResCompany(const QJsonObject& json);

    QString id() const { return m_id; }
    QString license() const { return m_license; }
    QString name() const { return m_name; }
    int licenseType() const { return m_licenseType; }
    // Owned by the company; stays empty until place records are read.
    const QList<ZEBResPlace*>& places() const { return m_places; }

private:
    QString m_id;
    QString m_license;
    QString m_name;
    int m_licenseType = 0;
    QList<ZEBResPlace*> m_places;
};

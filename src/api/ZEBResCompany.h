#pragma once

#include "ZEBJsonRead.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// One place of a company.
class ZEBResPlace
{
public:
    ZEBResPlace() = default;
    explicit ZEBResPlace(const QJsonObject& json);

    // The owning company's "license_type"; 0 until the company selection copies it in.
    int licenseType() const { return m_licenseType; }
    void setLicenseType(int type) { m_licenseType = type; }
    QString id() const { return m_id; }
    QString name() const { return m_name; }
    int permission() const { return m_permission; }

private:
    int m_licenseType = 0;
    QString m_id;
    QString m_name;
    int m_permission = 0;
};

// One company of the company-and-place list, as the service sent it. Handed around by pointer and
// released with safeDelete; it owns its places.
class ZEBResCompany
{
public:
    ZEBResCompany() = default;
    explicit ZEBResCompany(const QJsonObject& json);

    QString id() const { return m_id; }
    QString license() const { return m_license; }
    QString name() const { return m_name; }
    // 3 selects the serial-list endpoints.
    int licenseType() const { return m_licenseType; }
    const QList<ZEBResPlace*>& places() const { return m_places.items(); }

private:
    QString m_id;
    QString m_license;
    ZEBOwnedList<ZEBResPlace> m_places;
    QString m_name;
    int m_licenseType = 0;
};

// One element of the "data" of the company permission-denied message.
class ZEBResCompanyId
{
public:
    ZEBResCompanyId() = default;
    explicit ZEBResCompanyId(const QJsonObject& json);
    QString companyId;
};

// One element of the "data" of the place permission-denied message.
class ZEBResPlaceId
{
public:
    ZEBResPlaceId() = default;
    explicit ZEBResPlaceId(const QJsonObject& json);
    QString placeId;
};

// One element of the "data" of the camera permission-denied message: serials the user lost.
class ZEBResCameraIdList
{
public:
    ZEBResCameraIdList() = default;
    explicit ZEBResCameraIdList(const QJsonObject& json);
    QStringList cameraList;
};

/*
 * Builds the company list and the permission-denied records from JSON; a company reads its places
 * along with its own fields.
 */
#include "ZEBResCompany.h"

using namespace ZEBJsonRead;

// No licence type is read here, as "license_type" is a key of the company, not of the place.
ZEBResPlace::ZEBResPlace(const QJsonObject& json)
{
    text(json, "id", m_id);
    text(json, "name", m_name);
    integer(json, "permission", m_permission);
}

ZEBResCompany::ZEBResCompany(const QJsonObject& json)
{
    text(json, "id", m_id);
    text(json, "license", m_license);
    m_places.read(json, "places");
    text(json, "name", m_name);
    integer(json, "license_type", m_licenseType);
}

ZEBResCompanyId::ZEBResCompanyId(const QJsonObject& json)
{
    text(json, "company_id", companyId);
}

ZEBResPlaceId::ZEBResPlaceId(const QJsonObject& json)
{
    text(json, "place_id", placeId);
}

ZEBResCameraIdList::ZEBResCameraIdList(const QJsonObject& json)
{
    textList(json, "camera_list", cameraList);
}

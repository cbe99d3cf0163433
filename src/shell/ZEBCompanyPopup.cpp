/*
 * Answers look-ups by company id or licence from the list that companies() returns. Each method
 * holds that list in a local variable while it works, since pointers found in it must not outlive
 * it.
 */
#include "ZEBCompanyPopup.h"

#include "ZEBCompanyList.h"

namespace {
// The result points into the list passed in; null means that no company has the id.
const ZEBResCompany* withId(const QList<ZEBResCompany>& companies, const QString& companyId)
{
    for (const ZEBResCompany& company : companies) {
        if (company.id() == companyId)
            return &company;
    }
    return nullptr;
}
} // namespace

bool ZEBCompanyPopup::hasCompany(const QString& companyId) const
{
    const QList<ZEBResCompany> list = companies();
    return withId(list, companyId) != nullptr;
}

QString ZEBCompanyPopup::licenseOfCompany(const QString& companyId) const
{
    const QList<ZEBResCompany> list = companies();
    const ZEBResCompany* company = withId(list, companyId);
    return company ? company->license() : QString();
}

bool ZEBCompanyPopup::hasCompanyPlace(const QString& license, const QString& placeId) const
{
    const QList<ZEBResCompany> list = companies();
    for (const ZEBResCompany& company : list) {
        // Several companies may carry the same licence, so the search goes on after one that lacks
        // the place.
        if (company.license() != license)
            continue;
        for (const ZEBResPlace* place : company.places()) {
            if (place->id() == placeId)
                return true;
        }
    }
    return false;
}

QString ZEBCompanyPopup::firstPlaceOfLicense(const QString& license) const
{
    const QList<ZEBResCompany> list = companies();
    const ZEBResCompany* company = ZEBCompanyList::ofLicense(list, license);
    // No company and a company without places both give the empty string; first() is not reached
    // on an empty list.
    return company && !company->places().isEmpty() ? company->places().first()->id() : QString();
}

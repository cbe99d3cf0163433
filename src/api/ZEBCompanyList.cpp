/*
 * Copies a reply's company records into a plain list and searches such a list by licence.
 */
#include "ZEBCompanyList.h"

#include "ZEBResponseData.h"

QList<ZEBResCompany> ZEBCompanyList::fromReply(const QJsonObject& reply)
{
    ZEBResponseData<ZEBResCompany> envelope(reply);
    QList<ZEBResCompany> companies;
    for (const ZEBResCompany* company : envelope.data)
        companies.append(*company);
    // Has to follow the loop, which still reads the records through the envelope's pointers.
    envelope.deleteRecords();
    return companies;
}

const ZEBResCompany* ZEBCompanyList::ofLicense(const QList<ZEBResCompany>& companies, const QString& license)
{
    for (const ZEBResCompany& company : companies) {
        if (company.license() == license)
            return &company;
    }
    return nullptr;
}

#pragma once

#include "ZEBResCompany.h"

#include <QJsonObject>
#include <QList>

// The companies of a company-and-place list reply, as values the caller keeps.
class ZEBCompanyList
{
public:
    static QList<ZEBResCompany> fromReply(const QJsonObject& reply);
    // The first company with that licence, or null; points into companies.
    static const ZEBResCompany* ofLicense(const QList<ZEBResCompany>& companies, const QString& license);
};

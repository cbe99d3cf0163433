#include "ZEBResCompany.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

namespace {
QString readText(const QJsonObject& json, const QString& key, const QString& current)
{
    if (!json.contains(key))
        return current;
    const QJsonValue value = json.value(key);
    return value.isString() ? value.toString() : QString();
}

// Only an integral number that fits in 32 bits counts; strings and fractions read as 0.
int readInt(const QJsonObject& json, const QString& key, int current)
{
    if (!json.contains(key))
        return current;
    const QJsonValue value = json.value(key);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}
}

ZEBResCompany::ZEBResCompany(const QJsonObject& json)
{
    m_id = readText(json, QStringLiteral("id"), m_id);
    m_license = readText(json, QStringLiteral("license"), m_license);
    m_name = readText(json, QStringLiteral("name"), m_name);
    m_licenseType = readInt(json, QStringLiteral("license_type"), m_licenseType);
}

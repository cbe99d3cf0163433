/*
 * Answers each accessor by a fresh lookup in the stored JSON object, so nothing is checked or
 * converted when an item is built.
 */
#include "ZEBSocBase.h"

#include <QJsonValue>

ZEBSocBase::ZEBSocBase(const QJsonObject& json)
    : m_json(json)
{
}

QString ZEBSocBase::serial() const
{
    return m_json.value(QLatin1String("serial")).toString();
}

bool ZEBSocBase::isAllow() const
{
    // Only a JSON boolean counts: the text "true" or the number 1 reads as false.
    return m_json.value(QLatin1String("is_allow")).toBool(false);
}

QString ZEBSocBase::reason() const
{
    return m_json.value(QLatin1String("reason")).toString();
}

QString ZEBSocBase::dssLink() const
{
    return m_json.value(QLatin1String("dss_link")).toString();
}

QString ZEBSocBase::messageId() const
{
    return m_json.value(QLatin1String("message_id")).toString();
}

int ZEBSocBase::messageType() const
{
    // A fractional number such as 3000.5 gives 0 too.
    return m_json.value(QLatin1String("message_type")).toInt(0);
}

QString ZEBSocBase::titleVi() const
{
    return m_json.value(QLatin1String("title_vi")).toString();
}

QString ZEBSocBase::contentVi() const
{
    return m_json.value(QLatin1String("content_vi")).toString();
}

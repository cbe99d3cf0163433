/*
 * Reads one field error of a service reply into texts.
 */
#include "ZEBResError.h"

#include "ZEBJsonRead.h"

ZEBResError::ZEBResError(const QJsonObject& json)
{
    ZEBJsonRead::text(json, "field", field);
    ZEBJsonRead::text(json, "message", message);
}

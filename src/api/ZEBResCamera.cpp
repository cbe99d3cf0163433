/*
 * Fills a camera record from the "serial" and "name" keys of a JSON object.
 */
#include "ZEBResCamera.h"

#include "ZEBJsonRead.h"

ZEBResCamera::ZEBResCamera(const QJsonObject& json)
{
    ZEBJsonRead::text(json, "serial", serial);
    ZEBJsonRead::text(json, "name", name);
}

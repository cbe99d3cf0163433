#include "ZEBResCamera.h"

ZEBResCamera::ZEBResCamera(const QJsonObject& json)
{
    if (json.contains(QLatin1String("serial")))
        serial = json.value(QLatin1String("serial")).toString();
    if (json.contains(QLatin1String("name")))
        name = json.value(QLatin1String("name")).toString();
}

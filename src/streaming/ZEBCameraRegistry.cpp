#include "ZEBCameraRegistry.h"

ZEBCameraRegistry* ZEBCameraRegistry::instance()
{
    static ZEBCameraRegistry* registry = new ZEBCameraRegistry;
    return registry;
}

void ZEBCameraRegistry::clearAll()
{
}

#include "ZEBConfig.h"

ZEBConfig* ZEBConfig::instance()
{
    static QPointer<ZEBConfig> config;
    if (!config)
        config = new ZEBConfig;
    return config;
}

#include "ZEBApiHooks.h"

ZEBApiHooks& ZEBApiHooks::instance()
{
    static ZEBApiHooks hooks;
    return hooks;
}

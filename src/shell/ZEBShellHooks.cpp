#include "ZEBShellHooks.h"

ZEBShellHooks& ZEBShellHooks::instance()
{
    static ZEBShellHooks hooks;
    return hooks;
}

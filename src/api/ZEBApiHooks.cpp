/*
 * Holds the process-wide hook table, created on first use.
 */
#include "ZEBApiHooks.h"

ZEBApiHooks& ZEBApiHooks::instance()
{
    static ZEBApiHooks hooks;
    return hooks;
}

QString ZEBApiHooks::currentUserPhone() const
{
    // Calling an unset std::function would throw, hence the test.
    return userPhone ? userPhone() : QString();
}

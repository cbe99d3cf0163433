/*
 * Holds the program's single hook table, built on first use, and asks the pop-up hooks for their
 * pop-up, answering null while a hook is unset.
 */
#include "ZEBShellHooks.h"

ZEBShellHooks& ZEBShellHooks::instance()
{
    static ZEBShellHooks hooks;
    return hooks;
}

ZEBCompanyPopup* ZEBShellHooks::company(bool create)
{
    const auto& hook = instance().companyPopup;
    return hook ? hook(create) : nullptr;
}

ZEBPlacePopup* ZEBShellHooks::place(bool create)
{
    const auto& hook = instance().placePopup;
    return hook ? hook(create) : nullptr;
}

ZEBBellPopup* ZEBShellHooks::bell(bool create)
{
    const auto& hook = instance().bellPopup;
    return hook ? hook(create) : nullptr;
}

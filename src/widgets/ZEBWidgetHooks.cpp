#include "ZEBWidgetHooks.h"

namespace {
std::function<void()>& closeHandler()
{
    static std::function<void()> handler;
    return handler;
}
}

void ZEBWidgetHooks::setCloseTitlePopups(std::function<void()> handler)
{
    closeHandler() = std::move(handler);
}

void ZEBWidgetHooks::closeTitlePopups()
{
    if (closeHandler())
        closeHandler()();
}

#include "ZEBWidgetHooks.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& mainWindowPointer()
{
    static QPointer<QWidget> window;
    return window;
}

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

void ZEBWidgetHooks::setMainWindow(QWidget* window)
{
    mainWindowPointer() = window;
}

QWidget* ZEBWidgetHooks::mainWindow()
{
    return mainWindowPointer();
}

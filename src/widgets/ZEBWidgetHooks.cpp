#include "ZEBWidgetHooks.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& mainWindowPointer()
{
    static QPointer<QWidget> window;
    return window;
}

std::function<int()>& speedGetter()
{
    static std::function<int()> get;
    return get;
}

std::function<void(int)>& speedSetter()
{
    static std::function<void(int)> set;
    return set;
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

void ZEBWidgetHooks::setFullRecordSpeedStore(std::function<int()> get, std::function<void(int)> set)
{
    speedGetter() = std::move(get);
    speedSetter() = std::move(set);
}

int ZEBWidgetHooks::fullRecordSpeed()
{
    return speedGetter() ? speedGetter()() : 0;
}

void ZEBWidgetHooks::setFullRecordSpeed(int rate)
{
    if (speedSetter())
        speedSetter()(rate);
}

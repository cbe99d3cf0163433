#pragma once

#include <QWidget>

// Base of every screen: fixes the hook names; each screen calls its own hooks.
class ZEBScreenBase : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBScreenBase(QWidget* parent = nullptr);

signals:
    void snSetConfigFrameless(bool isFullScreen);

public:
    virtual void buildUi() {}
    virtual void initConnections() {}
    virtual void screenHook3() {}
    virtual void initTimers() {}
    virtual void resetScreen() {}
    virtual void screenHook6() {}
};

bool isStatusOk(int status);

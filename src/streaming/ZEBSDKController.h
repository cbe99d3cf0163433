#pragma once

#include <QObject>
#include <QPointer>

// Process-wide device SDK controller.
class ZEBSDKController : public QObject
{
    Q_OBJECT
public:
    static QPointer<ZEBSDKController> instance();
    bool isInitialised() const { return m_initialised; }
    void searchDevices();

private:
    ZEBSDKController();
    bool m_initialised = false;
};

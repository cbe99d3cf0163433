#include "ZEBModelCameraDetails.h"

#include "devicesdk/DeviceSdk.h"

#include <QDebug>

ZEBModelCameraDetails::~ZEBModelCameraDetails()
{
    qDebug() << "debug: remove model cam";
    delete m_devInfo;
}

void ZEBModelCameraDetails::setDevInfo(DEV_INFO* info)
{
    if (info == m_devInfo)
        return;
    delete m_devInfo;
    m_devInfo = info;
}

bool ZEBModelCameraDetails::logoutDevice() const
{
    if (!m_devInfo)
        return false;
    // A plain logout of the handle, as the recording-playback calls make it; the controller's
    // own login bookkeeping is not involved.
    DeviceSdk::instance()->logout(loginHandle());
    return true;
}

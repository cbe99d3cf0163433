/*
 * Owns one device record, frees it on replacement or destruction, and hands its login handle to
 * the SDK for logout.
 */
#include "ZEBModelCameraDetails.h"

#include "ZEBSdkPlayback.h"

#include <QDebug>

ZEBModelCameraDetails::~ZEBModelCameraDetails()
{
    qDebug() << "debug: remove model cam";
    // Frees the record without logging out; logoutDevice() needs the handle, so it has to come
    // earlier.
    delete m_devInfo;
}

void ZEBModelCameraDetails::setDevInfo(DEV_INFO* info)
{
    // Setting the same record again must not delete it.
    if (info == m_devInfo)
        return;
    delete m_devInfo;
    m_devInfo = info;
}

bool ZEBModelCameraDetails::logoutDevice() const
{
    if (!m_devInfo)
        return false;
    ZEBSdkPlayback::instance()->logoutDevice(loginHandle());
    return true;
}

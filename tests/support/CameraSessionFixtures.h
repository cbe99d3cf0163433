#pragma once

#include "ZEBModelCameraDetails.h"

#include <QtTest>

// Device sessions as the login flows leave them, for the registries that hold them.
namespace CameraSessionFixtures {

// A session whose device record carries the given SDK login handle.
inline ZEBModelCameraDetails* loggedIn(long handle)
{
    auto* model = new ZEBModelCameraDetails;
    auto* info = new DEV_INFO;
    info->loginId = static_cast<int32_t>(handle);
    model->setDevInfo(info);
    return model;
}

// Fails the test unless that many sessions are destroyed before it ends.
inline void expectModelsDeleted(int count)
{
    for (int i = 0; i < count; ++i)
        QTest::ignoreMessage(QtDebugMsg, "debug: remove model cam");
}
}

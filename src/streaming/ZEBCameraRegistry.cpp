/*
 * Replacing a serial's model and clearing the registry both end in release(), which logs the
 * device out, logs the outcome and deletes the model; the map is updated before that.
 */
#include "ZEBCameraRegistry.h"

#include "ZEBConfigV2.h"
#include "ZEBModelCameraDetails.h"

ZEBCameraRegistry* ZEBCameraRegistry::instance()
{
    static ZEBCameraRegistry* registry = new ZEBCameraRegistry;
    return registry;
}

void ZEBCameraRegistry::registerSession(const QString& serial, ZEBModelCameraDetails* model)
{
    ZEBModelCameraDetails* earlier = m_sessions.value(serial);
    m_sessions.insert(serial, model);
    // Registering the same model again must not release it, because the map still points to it.
    if (earlier && earlier != model)
        release(serial, earlier);
}

void ZEBCameraRegistry::clearAll()
{
    // Emptied first, so nothing reached from a logout finds a model being deleted.
    const QMap<QString, ZEBModelCameraDetails*> sessions = m_sessions;
    m_sessions.clear();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it)
        release(it.key(), it.value());
    m_shortValue = 0;
    m_mediaFlag = false;
    m_firstList.clear();
    m_secondList.clear();
}

void ZEBCameraRegistry::release(const QString& serial, ZEBModelCameraDetails* model)
{
    // A null model, or one whose logoutDevice() returns false, is logged as "no login". The handle
    // is read before the model is deleted below.
    const QString result = model && model->logoutDevice() ? QStringLiteral("logout %1").arg(model->loginHandle())
                                                          : QStringLiteral("no login");
    if (auto config = ZEBConfigV2::instance())
        config->slLogWrite(QStringLiteral("[Registry] -- cam[%1] %2").arg(serial, result));
    delete model;
}

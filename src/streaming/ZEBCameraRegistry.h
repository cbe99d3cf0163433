#pragma once

#include <QMap>
#include <QString>

class ZEBModelCameraDetails;

// Process-wide registry of camera device sessions, keyed by serial. The registry owns the models
// registered in it. GUI thread only.
class ZEBCameraRegistry
{
public:
    static ZEBCameraRegistry* instance();

    // Takes ownership. A different model registered earlier for the serial is logged out and deleted.
    void registerSession(const QString& serial, ZEBModelCameraDetails* model);
    ZEBModelCameraDetails* session(const QString& serial) const { return m_sessions.value(serial); }
    int count() const { return m_sessions.size(); }

    // Logs every session out of the device SDK, deletes the models and empties the registry.
    void clearAll();

private:
    ZEBCameraRegistry() = default;
    static void release(const QString& serial, ZEBModelCameraDetails* model);

    QMap<QString, ZEBModelCameraDetails*> m_sessions;
};

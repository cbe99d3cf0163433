#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class ZEBModelCameraDetails;

// Process-wide registry of camera device sessions, keyed by serial: it numbers the device logins
// and logs every registered session out when a session of the user ends. The registry owns the
// models registered in it. GUI thread only.
class ZEBCameraRegistry
{
public:
    static ZEBCameraRegistry* instance();

    // Takes ownership. A different model registered earlier for the serial is logged out and deleted.
    void registerSession(const QString& serial, ZEBModelCameraDetails* model);
    // Gives the model back to the caller without logging it out; null when the serial has none.
    ZEBModelCameraDetails* takeSession(const QString& serial) { return m_sessions.take(serial); }
    ZEBModelCameraDetails* session(const QString& serial) const { return m_sessions.value(serial); }
    int count() const { return m_sessions.size(); }

    // The sequence number of a new device login: the counter plus one, stored back. It is never
    // reset, so numbers are not reused within a run.
    int nextSequence() { return ++m_sequence; }
    int sequence() const { return m_sequence; }

    bool mediaFlag() const { return m_mediaFlag; }
    void setMediaFlag(bool on) { m_mediaFlag = on; }
    quint16 shortValue() const { return m_shortValue; }
    void setShortValue(quint16 value) { m_shortValue = value; }
    QStringList& firstList() { return m_firstList; }
    QStringList& secondList() { return m_secondList; }

    // Logs every session out of the device SDK, deletes the models and empties the registry; resets
    // the flag, the value and both lists. The sequence counter keeps its value.
    void clearAll();

private:
    ZEBCameraRegistry() = default;
    static void release(const QString& serial, ZEBModelCameraDetails* model);

    int m_sequence = 0;
    QMap<QString, ZEBModelCameraDetails*> m_sessions;
    bool m_mediaFlag = false;
    quint16 m_shortValue = 0;
    QStringList m_firstList;
    QStringList m_secondList;
};

#pragma once

#include <QObject>

// Registry of the open camera sessions.
class ZEBCameraRegistry : public QObject
{
    Q_OBJECT
public:
    static ZEBCameraRegistry* instance();
    void clearAll();
    int count() const { return 0; }

private:
    ZEBCameraRegistry() = default;
};

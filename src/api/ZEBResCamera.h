#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One camera of a place (camera list of a place). A value record.
class ZEBResCamera
{
public:
    ZEBResCamera() = default;
    explicit ZEBResCamera(const QJsonObject& json);

    QString serial;
    QString name;
};

Q_DECLARE_METATYPE(ZEBResCamera)
Q_DECLARE_METATYPE(ZEBResCamera*)

#pragma once

#include <QJsonObject>
#include <QString>

// One element of the envelope's "errors": a field and what is wrong with it.
class ZEBResError
{
public:
    ZEBResError() = default;
    explicit ZEBResError(const QJsonObject& json);
    QString field;
    QString message;
};

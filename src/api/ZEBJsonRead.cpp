/*
 * Converts JSON in two layers: the functions taking a value check its type and return a plain
 * value, and those taking a key look it up and overwrite the caller's field with that conversion.
 * A key present with null therefore empties the field, while an absent key leaves it alone.
 */
#include "ZEBJsonRead.h"

#include <cmath>
#include <limits>

namespace ZEBJsonRead {

QString toText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

int toInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. So 3000000000 gives 0, and 7.0 gives 7.
    if (!std::isfinite(number) || std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}

qint16 toShort(const QJsonValue& value)
{
    // Keeps the low 16 bits, so large values wrap instead of becoming 0: 70000 gives 4464, 40000
    // gives -25536, and -1 stays -1.
    return static_cast<qint16>(static_cast<quint16>(static_cast<quint32>(toInt(value)) & 0xFFFFu));
}

double toReal(const QJsonValue& value)
{
    return value.isDouble() ? value.toDouble() : 0.0;
}

bool toFlag(const QJsonValue& value)
{
    return value.isBool() && value.toBool();
}

QJsonObject toObject(const QJsonValue& value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

QStringList toTextList(const QJsonValue& value)
{
    QStringList out;
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    // An element that is not a string becomes an empty text, not a gap, so positions match the
    // array.
    for (const QJsonValue& element : array)
        out.append(toText(element));
    return out;
}

void text(const QJsonObject& json, const char* key, QString& field)
{
    const QLatin1String name(key);
    if (json.contains(name))
        field = toText(json.value(name));
}

void integer(const QJsonObject& json, const char* key, int& field)
{
    const QLatin1String name(key);
    if (json.contains(name))
        field = toInt(json.value(name));
}

void shortInt(const QJsonObject& json, const char* key, qint16& field)
{
    const QLatin1String name(key);
    if (json.contains(name))
        field = toShort(json.value(name));
}

void real(const QJsonObject& json, const char* key, double& field)
{
    const QLatin1String name(key);
    if (json.contains(name))
        field = toReal(json.value(name));
}

void flag(const QJsonObject& json, const char* key, bool& field)
{
    const QLatin1String name(key);
    if (json.contains(name))
        field = toFlag(json.value(name));
}

void textList(const QJsonObject& json, const char* key, QStringList& field)
{
    const QLatin1String name(key);
    if (json.contains(name))
        field = toTextList(json.value(name));
}
} // namespace ZEBJsonRead

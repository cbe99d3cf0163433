#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// How every service record reads its JSON object: a key is converted only when present (an absent key
// keeps the construction value); a value of the wrong JSON type gives the empty value of the field's
// kind, never a guess (a number written as text, 12.5 for an integer and 1 for a flag all give 0/false).
namespace ZEBJsonRead {

QString toText(const QJsonValue& value);
// An integral number that fits in 32 bits; anything else is 0.
int toInt(const QJsonValue& value);
// As toInt, then cut to 16 bits.
qint16 toShort(const QJsonValue& value);
double toReal(const QJsonValue& value);
bool toFlag(const QJsonValue& value);
// A value that is not an object stands for the empty object (a record of defaults).
QJsonObject toObject(const QJsonValue& value);
QStringList toTextList(const QJsonValue& value);

void text(const QJsonObject& json, const char* key, QString& field);
void integer(const QJsonObject& json, const char* key, int& field);
void shortInt(const QJsonObject& json, const char* key, qint16& field);
void real(const QJsonObject& json, const char* key, double& field);
void flag(const QJsonObject& json, const char* key, bool& field);
void textList(const QJsonObject& json, const char* key, QStringList& field);

// A nested record held by value.
template<typename T>
void record(const QJsonObject& json, const char* key, T& field)
{
    const QLatin1String name(key);
    if (json.contains(name))
        field = T(toObject(json.value(name)));
}

// A list of records held by value, in array order.
template<typename T>
void recordList(const QJsonObject& json, const char* key, QList<T>& field)
{
    const QLatin1String name(key);
    if (!json.contains(name))
        return;
    field.clear();
    const QJsonValue value = json.value(name);
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array)
        field.append(T(toObject(element)));
}
} // namespace ZEBJsonRead

// A nested record that its holder owns; copies of the holder get copies of the record. Null when the
// service left the key out.
template<typename T>
class ZEBOwned
{
public:
    ZEBOwned() = default;
    ZEBOwned(const ZEBOwned& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    ZEBOwned& operator=(const ZEBOwned& other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    ZEBOwned(ZEBOwned&&) noexcept = default;
    ZEBOwned& operator=(ZEBOwned&&) noexcept = default;

    void read(const QJsonObject& json, const char* key)
    {
        const QLatin1String name(key);
        if (json.contains(name))
            m_value = std::make_unique<T>(ZEBJsonRead::toObject(json.value(name)));
    }

    T* get() const { return m_value.get(); }
    T* operator->() const { return m_value.get(); }
    explicit operator bool() const { return bool(m_value); }

private:
    std::unique_ptr<T> m_value;
};

// A list of records held by pointer that its holder owns; copies of the holder get copies of the records.
template<typename T>
class ZEBOwnedList
{
public:
    ZEBOwnedList() = default;
    ZEBOwnedList(const ZEBOwnedList& other) { copyFrom(other); }
    ZEBOwnedList& operator=(const ZEBOwnedList& other)
    {
        if (this != &other) {
            clear();
            copyFrom(other);
        }
        return *this;
    }
    ZEBOwnedList(ZEBOwnedList&& other) noexcept : m_items(std::move(other.m_items)) { other.m_items.clear(); }
    ZEBOwnedList& operator=(ZEBOwnedList&& other) noexcept
    {
        if (this != &other) {
            clear();
            m_items = std::move(other.m_items);
            other.m_items.clear();
        }
        return *this;
    }
    ~ZEBOwnedList() { clear(); }

    void read(const QJsonObject& json, const char* key)
    {
        const QLatin1String name(key);
        if (!json.contains(name))
            return;
        clear();
        const QJsonValue value = json.value(name);
        if (!value.isArray())
            return;
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array)
            m_items.append(new T(ZEBJsonRead::toObject(element)));
    }

    const QList<T*>& items() const { return m_items; }
    int size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    T* at(int i) const { return m_items.at(i); }
    void append(T* item) { m_items.append(item); }
    // Hands the records over: the caller owns them from now on.
    QList<T*> take()
    {
        QList<T*> out = m_items;
        m_items.clear();
        return out;
    }
    void clear()
    {
        qDeleteAll(m_items);
        m_items.clear();
    }

private:
    void copyFrom(const ZEBOwnedList& other)
    {
        for (const T* item : other.m_items)
            m_items.append(new T(*item));
    }

    QList<T*> m_items;
};

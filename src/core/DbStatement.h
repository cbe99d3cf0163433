#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A statement text with named placeholders (":name") and the values bound to them. Values travel
// only here, never inside the text.
struct DbStatement
{
    QString text;
    QVariantMap values;

    bool isEmpty() const { return text.isEmpty(); }

    // The list bound as one value under name (":name"), for "column IN <the text returned>". Holds for
    // any length: a chain of "column = :v" ORs passes SQLite's expression depth limit near a thousand
    // values, and one placeholder per value its variable limit further on.
    QString bindList(const QString& name, const QStringList& list)
    {
        values.insert(name, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact)));
        return QStringLiteral("(SELECT value FROM json_each(%1))").arg(name);
    }
};

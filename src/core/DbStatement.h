#pragma once

#include <QString>
#include <QVariantMap>

// A statement text with named placeholders (":name") and the values bound to them. Values travel
// only here, never inside the text.
struct DbStatement
{
    QString text;
    QVariantMap values;

    bool isEmpty() const { return text.isEmpty(); }
};

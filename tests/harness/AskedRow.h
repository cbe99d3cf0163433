#pragma once

#include <QCoreApplication>
#include <QStringList>

// The process was asked for this row (or function) by its whole name on its command line.
inline bool askedFor(const QString& row)
{
    return QCoreApplication::arguments().mid(1).contains(row);
}

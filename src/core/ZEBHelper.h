#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

// Line-by-line text files whose lines may each be protected with a password (the configuration file).
class ZEBHelper : public QObject
{
    Q_OBJECT
public:
    static QPointer<ZEBHelper> instance();

    // Every line in order without line ends; each replaced by its decryption when password is not empty
    // and that succeeds. Empty when the file is missing or unreadable.
    QStringList readLines(const QString& path, const QString& password) const;
    // Appends each line (encrypted when password is not empty; the line itself when that fails),
    // creating the folder and the file as needed. A line whose file cannot be opened is dropped.
    void writeLines(const QStringList& lines, const QString& path, const QString& password) const;

private:
    ZEBHelper() = default;
};

/*
 * Reads a text file into lines and appends lines to one, passing each through ZEBCrypto when a
 * password is given. writeLines() adds to what the file holds, so calling it twice stores the
 * lines twice.
 */
#include "ZEBHelper.h"

#include "ZEBCrypto.h"
#include "ZEBPrivateFile.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTextStream>

QPointer<ZEBHelper> ZEBHelper::instance()
{
    static QMutex mutex;
    static QPointer<ZEBHelper> helper;
    QMutexLocker lock(&mutex);
    // The QPointer turns null when the helper is deleted, and the next call then makes a new one;
    // the mutex keeps two threads from both doing so.
    if (!helper)
        helper = new ZEBHelper;
    return helper;
}

QStringList ZEBHelper::readLines(const QString& path, const QString& password) const
{
    QStringList lines;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (!password.isEmpty()) {
            QString plain = line; // kept as read when it does not decrypt
            ZEBCrypto::instance()->decrypt(line, password, plain);
            line = plain;
        }
        lines.append(line);
    }
    return lines;
}

void ZEBHelper::writeLines(const QStringList& lines, const QString& path, const QString& password) const
{
    // For "conf/a.txt" the folder is "conf"; a bare name or a file directly under "/" needs none
    // made.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    for (const QString& line : lines) {
        if (slash > 0)
            ZEBPrivateFile::makeFolder(path.left(slash));
        QFile file(path);
        if (!ZEBPrivateFile::open(file, QIODevice::WriteOnly | QIODevice::Append))
            continue;
        QString text = line;
        if (!password.isEmpty())
            ZEBCrypto::instance()->encrypt(line, password, text);
        file.write(text.toUtf8());
        file.write("\n");
        file.close();
    }
}

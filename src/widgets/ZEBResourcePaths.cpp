#include "ZEBResourcePaths.h"

#include <QFile>
#include <QObject>
#include <QVariant>

QString resourceImagePath(const QString& folder, const QString& name, int scale)
{
    return QStringLiteral(":/Resources/Images/%1/png/%2@%3x.png").arg(folder, name).arg(scale);
}

QString imageCombobox(const QString& name) { return resourceImagePath(QStringLiteral("Combobox"), name, 3); }
QString imageHome(const QString& name) { return resourceImagePath(QStringLiteral("Home"), name, 3); }
QString imageManageCamera(const QString& name) { return resourceImagePath(QStringLiteral("ManageCamera"), name, 3); }
QString imageNotification(const QString& name) { return resourceImagePath(QStringLiteral("Notification"), name, 3); }
QString imageSetting(const QString& name) { return resourceImagePath(QStringLiteral("Setting"), name, 3); }
// The resource folder really is spelled "TilteBar".
QString imageTitleBar(const QString& name) { return resourceImagePath(QStringLiteral("TilteBar"), name, 3); }
QString imageUser(const QString& name) { return resourceImagePath(QStringLiteral("User"), name, 3); }

QString loadQss(const QString& folder, const QString& name)
{
    QFile file(QStringLiteral(":/Resources/Qss/%1/%2.qss").arg(folder, name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}

QString qssHome(const QString& name) { return loadQss(QStringLiteral("Home"), name); }

void addWidgetClass(QObject* object, const QString& className)
{
    addWidgetClass(object, "class", className, false);
}

void addWidgetClass(QObject* object, const char* property, const QString& className, bool replace)
{
    if (!object)
        return;
    QStringList classes = replace ? QStringList() : object->property(property).toStringList();
    if (!classes.contains(className))
        classes << className;
    object->setProperty(property, classes);
}

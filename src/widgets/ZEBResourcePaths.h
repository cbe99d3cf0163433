#pragma once

#include <QString>

class QObject;

// Paths into the compiled-in resource tree and the style-class property the style sheets match.
QString resourceImagePath(const QString& folder, const QString& name, int scale);
QString imageCombobox(const QString& name);
QString imageHome(const QString& name);
QString imageManageCamera(const QString& name);
QString imageNotification(const QString& name);
QString imageSetting(const QString& name);
QString imageTitleBar(const QString& name);
QString imageUser(const QString& name);
QString loadQss(const QString& folder, const QString& name);
QString qssHome(const QString& name);
// Adds a style class to the object's "class" property (a list of names).
void addWidgetClass(QObject* object, const QString& className);
// The same for any string-list property; replace makes className the only entry.
void addWidgetClass(QObject* object, const char* property, const QString& className, bool replace);

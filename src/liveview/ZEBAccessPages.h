#pragma once

#include <QPointer>
#include <QWidget>

class QBoxLayout;

// Where a screen holds its lost-permission page (chosen by ZEBPermissionPages).
class ZEBAccessPages
{
public:
    // Puts the page into the screen's layout in place of the one held before.
    static void install(QBoxLayout* layout, QPointer<QWidget>& holder, QWidget* page);
    static void remove(QBoxLayout* layout, QPointer<QWidget>& holder);
};

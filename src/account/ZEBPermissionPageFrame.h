#pragma once

#include <QString>

class QLabel;
class QWidget;
class ZEBButton;

// What the two lost-permission pages share: the dark frame, the centred labels and the main button's
// look.
class ZEBPermissionPageFrame
{
public:
    static void applyFrame(QWidget* page);
    static QLabel* picture(const QString& image, int size, QWidget* parent);
    static QLabel* centredLabel(const QString& text, const QString& style, QWidget* parent);
    // The gradient button ("ui_button"); outlined for the many-company form.
    static void styleButton(ZEBButton* button, bool outlined);
};

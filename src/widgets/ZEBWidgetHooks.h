#pragma once

#include <functional>

class QWidget;

// The widget kit sits below the shell: the shell registers here what the kit must reach of the
// main window.
namespace ZEBWidgetHooks {
void setCloseTitlePopups(std::function<void()> handler);
// Closes the title bar's open pop-ups; nothing when no shell registered a handler.
void closeTitlePopups();

// The main window, for widgets that place themselves on it (dialogs); null before it exists.
void setMainWindow(QWidget* window);
QWidget* mainWindow();
}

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

// The main window's full-record playback speed (-1 slow, 0 normal, 1 fast); 0 and nothing kept
// before a shell registered its store.
void setFullRecordSpeedStore(std::function<int()> get, std::function<void(int)> set);
int fullRecordSpeed();
void setFullRecordSpeed(int rate);
}

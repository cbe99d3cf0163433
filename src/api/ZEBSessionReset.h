#pragma once

#include <functional>

class QObject;

// Forgets the saved login (token, phone, remember-me) and the session identity.
void clearSavedLogin();
// Resets the session-scoped singletons, then calls then after the sign-out pause (a timer: the GUI
// keeps running). then is dropped when context is gone by that time.
void resetSessionSingletons(QObject* context = nullptr, std::function<void()> then = {});
void hideFullRecordDownloadBar();

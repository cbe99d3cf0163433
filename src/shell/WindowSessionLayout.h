#pragma once

#include <QObject>

class FramelessWindow;

// The main window's two layouts and the way between them: the small fixed login layout, the
// resizable signed-in layout (which opens the channel), and the return to a new login page when the
// session ends.
class WindowSessionLayout : public QObject
{
    Q_OBJECT
public:
    explicit WindowSessionLayout(FramelessWindow* window);

    void applySignedIn();
    void applyLogin();
    // Ends the session's screens and returns to a new login page (the saved login is cleared).
    void backToLogin();

private:
    FramelessWindow* m_window;
    bool m_returningToLogin = false;
};

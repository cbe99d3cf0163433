#pragma once

#include <QObject>
#include <QPointer>

class FramelessWindow;
class QDialog;

// What the main window does with the account menu's items: the password-change dialog (built by the
// account screens through the shell hooks), the keep-login switch and sign-out. GUI thread only.
class ZEBAccountMenuActions : public QObject
{
    Q_OBJECT
public:
    explicit ZEBAccountMenuActions(FramelessWindow* window);
    ~ZEBAccountMenuActions() override;

    // The dialog of the latest opening; it stays (hidden) until the next opening frees it.
    QDialog* passwordDialog() const { return m_passwordDialog; }
    void raisePasswordDialog();

public slots:
    void onItem(int item);

private:
    void openPasswordDialog();
    void toggleRememberLogin();

    FramelessWindow* m_window;
    QPointer<QDialog> m_passwordDialog;
};

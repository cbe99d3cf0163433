#pragma once

#include <QWidget>

// The account menu under the title bar's user widget, one per session. For now the frame the title
// bar opens, places and closes; its rows (password change, keep-login switch, sign-out) come with the
// account menu's own screen.
class ZEBManagUserDialog : public QWidget
{
    Q_OBJECT
public:
    static ZEBManagUserDialog* instance();
    // Null when the session has none yet.
    static ZEBManagUserDialog* existing();
    // Forgets the menu (freed later): the next session builds a new one.
    static void resetInstance();

    void attachTo(QWidget* owner);
    void moveTo(int x, int y);
    // Shows the stored keep-login choice on its row.
    void refreshSaveLoginRow();

signals:
    void clickItem(int item);

private:
    ZEBManagUserDialog();
};

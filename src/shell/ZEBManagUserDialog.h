#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class ZEBManageUserWidget;

// The account menu under the title bar's user widget, one per session: change password, the
// keep-login switch and sign-out. It only reports the chosen item; the main window carries it out.
class ZEBManagUserDialog : public QWidget
{
    Q_OBJECT
public:
    enum Item { ChangePassword = 1, SaveLogin = 2, Logout = 3 };

    static ZEBManagUserDialog* instance();
    // Null when the session has none yet.
    static ZEBManagUserDialog* existing();
    // Forgets the menu (freed later): the next session builds a new one.
    static void resetInstance();

    void attachTo(QWidget* owner);
    void moveTo(int x, int y);
    // Shows the stored keep-login choice on its row.
    void refreshSaveLoginRow();
    ZEBManageUserWidget* row(int item) const;

signals:
    void clickItem(int item);

public slots:
    void clickItemManage(int item) { emit clickItem(item); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ZEBManagUserDialog();
    static QString saveLoginText();

    ZEBManageUserWidget* m_changePassword = nullptr;
    ZEBManageUserWidget* m_saveLogin = nullptr;
    ZEBManageUserWidget* m_logout = nullptr;
    QWidget* m_topStrip = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_owner;
    QPoint m_position;
};

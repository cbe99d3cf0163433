#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// A gradient button of the single-live header (capture, record). It acts on the press and then
// refuses clicks for a second, so a double click does not take two pictures.
class ZEBLiveButton : public QWidget
{
    Q_OBJECT
public:
    enum eState { Normal = 0, Inactive = 1, Hovered = 2, Pressed = 4 };
    static constexpr int kClickLockMs = 1000;

    ZEBLiveButton(const QString& iconName, const QString& text, QWidget* parent = nullptr);

    // Active: the bright icon and text; inactive: the "Off" icon, dim text, presses ignored.
    void setActive(bool active);

    int state() const { return m_state; }
    QString iconPath() const { return m_iconPath; }
    QLabel* textLabel() const { return m_textLabel; }
    const QTimer& clickLock() const { return m_clickLock; }
    QSize sizeHint() const override { return QSize(116, 36); }

    // Tests shorten the click lock; 0 or less restores kClickLockMs.
    static void setClickLockMsForTest(int ms);

signals:
    void snClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
    QString m_iconOffName;
    QString m_text;
    QString m_iconPath;
    int m_state = Normal;
    QLabel* m_icon = nullptr;
    QLabel* m_textLabel = nullptr;
    QTimer m_clickLock;
};

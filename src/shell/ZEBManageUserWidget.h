#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// One row of the account menu: its text, lit while the pointer is over it; a left press reports its
// item number.
class ZEBManageUserWidget : public QWidget
{
    Q_OBJECT
public:
    ZEBManageUserWidget(const QString& text, int item, QWidget* parent = nullptr);

    int item() const { return m_item; }
    QString text() const { return m_text; }
    void setText(const QString& text);

signals:
    void clickNotification(int item);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_text;
    int m_item;
    QLabel* m_label = nullptr;
    QHBoxLayout* m_layout = nullptr;
    const QString m_normalStyle;
    const QString m_hoverStyle;
};

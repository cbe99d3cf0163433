#pragma once

#include "ZEBComponentBase.h"

#include <QPixmap>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// One tab of the main tab screen's left column: icon above text, a bar at the left edge when selected.
class ZEBComTabItem : public ZEBComponentBase
{
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Selected = 2 };

    ZEBComTabItem(const QString& iconName, const QString& text, int initialState, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    int state() const { return m_state; }
    void setState(int state);
    // Selects the tab as a replayed destination: the click is not recorded again (push false). An inline
    // edit going on is ended first.
    void activate();

signals:
    void clicked(bool push);

protected:
    void initConnections() override;

private:
    void repolish(QWidget* widget, const char* property, bool value);

    QString m_iconOn;
    QString m_iconOff;
    QHBoxLayout* m_layout = nullptr;
    QWidget* m_indicator = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPixmap m_pixmap;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    int m_state = Normal;
};

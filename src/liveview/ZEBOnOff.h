#pragma once

#include <QWidget>

class QLabel;

// The on-line or off-line badge of a camera card: a coloured dot and its word.
class ZEBOnOff : public QWidget
{
    Q_OBJECT
public:
    // Any non-zero status counts as on-line.
    explicit ZEBOnOff(int status, QWidget* parent = nullptr);

    bool isOnline() const { return m_online; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_online = false;
    QLabel* m_dot = nullptr;
    QLabel* m_text = nullptr;
};

#pragma once

#include <QWidget>

class QLabel;

// One row of the camera info panel: a title, its value and, for a network interface, a second
// value under it (left out when empty).
class ZEBCameraItem : public QWidget
{
    Q_OBJECT
public:
    ZEBCameraItem(const QString& title, const QString& value, const QString& secondValue, int height,
                  QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString value() const { return m_value; }
    QString secondValue() const { return m_secondValue; }
    QLabel* valueLabel() const { return m_valueLabel; }
    // Null when there is no second value.
    QLabel* secondValueLabel() const { return m_secondLabel; }

    static constexpr int kWidth = 358;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void elide();

    QString m_title;
    QString m_value;
    QString m_secondValue;
    QLabel* m_valueLabel = nullptr;
    QLabel* m_secondLabel = nullptr;
};

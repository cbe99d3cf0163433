#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// One place row of the place pop-up: name and the check mark of the current place.
class ZEBPlaceWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNameWidth = 222;

    ZEBPlaceWidget(const QString& name, int index, bool checked, QWidget* parent = nullptr);

    // The current place's row: check mark and the highlighted look; else neither.
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    int index() const { return m_indexPlaceInList; }
    QString name() const { return m_name; }
    QLabel* nameLabel() const { return m_nameLabel; }

signals:
    void clickZEBPlaceWidget(int m_indexPlaceInList);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_name;
    int m_indexPlaceInList = 0;
    bool m_checked = false;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_checkLabel = nullptr;
    QHBoxLayout* m_layout = nullptr;
};

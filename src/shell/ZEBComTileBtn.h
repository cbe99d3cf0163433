#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// A text tile of the home grid header: selected from the first press until its owner unselects it.
class ZEBComTileBtn : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBComTileBtn(const QString& text, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QLabel* label() const { return m_label; }

signals:
    void snClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    bool m_selected = false;
};

#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The row of an empty company or place list, or of a list that could not be fetched.
class ZEBEmptyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBEmptyWidget(QWidget* parent = nullptr);
    QLabel* textLabel() const { return m_text; }

private:
    QVBoxLayout* m_verticalLayout = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_text = nullptr;
    QLabel* m_icon = nullptr;
    QWidget* m_container = nullptr;
};

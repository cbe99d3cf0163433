#pragma once

#include <QWidget>

class QLabel;

// What the moments screen shows for a day without moments: a picture and a line of text.
class ZEBViewEmptyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBViewEmptyWidget(QWidget* parent = nullptr);

    QLabel* picture() const { return m_picture; }
    QLabel* text() const { return m_text; }

private:
    QLabel* m_picture = nullptr;
    QLabel* m_text = nullptr;
};

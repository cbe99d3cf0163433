#pragma once

#include <QWidget>

class QLabel;

// What the management page shows when the place has no camera (or the list could not be had).
class ZEBCameraNo : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBCameraNo(QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_text = nullptr;
};

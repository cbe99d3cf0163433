#pragma once

#include <QLabel>

// A picture of the moments image folder that changes while the mouse is over it and reports every
// press.
class ZEBHoverPicture : public QLabel
{
    Q_OBJECT
public:
    ZEBHoverPicture(const QString& picture, const QString& hoverPicture, int side, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_picture;
    QString m_hoverPicture;
};

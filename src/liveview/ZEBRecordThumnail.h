#pragma once

#include <QWidget>

class QLabel;

// Thumbnail of a saved recording for the toast: a play icon over the recording's picture.
// The toast owns it once handed over.
class ZEBRecordThumnail : public QWidget
{
    Q_OBJECT
public:
    ZEBRecordThumnail(const QString& imagePath, QWidget* parent = nullptr);

    QString imagePath() const { return m_imagePath; }
    QLabel* playIcon() const { return m_playIcon; }
    QSize sizeHint() const override { return QSize(118, 66); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imagePath;
    QLabel* m_playIcon = nullptr;
};

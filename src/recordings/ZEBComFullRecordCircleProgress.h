#pragma once

#include <QWidget>

// The download bar's progress ring: an arc from twelve o'clock, clockwise over the fraction.
class ZEBComFullRecordCircleProgress : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBComFullRecordCircleProgress(QWidget* parent = nullptr);
    double fraction() const { return m_fraction; }

public slots:
    void setProgress(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0.0;
};

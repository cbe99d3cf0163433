#pragma once

#include <QWidget>

// What the full-record screen shows in place of a player: no data, a connection error with a retry
// button, or the camera offline.
class ZEBComFullRecordError : public QWidget
{
    Q_OBJECT
public:
    enum ERROR_TYPE { NoData = 0, ConnectionError = 1, CameraOffline = 2 };

    explicit ZEBComFullRecordError(QWidget* parent = nullptr, int type = NoData);
    int type() const { return m_type; }

signals:
    void snActionRetryClicked();

private:
    int m_type = NoData;
};

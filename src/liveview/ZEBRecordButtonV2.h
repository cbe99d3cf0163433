#pragma once

#include "IZEBCamGrid.h"

#include <QTimer>
#include <QWidget>

class QLabel;

// The grid header's recording indicator: counts the time left of a local recording.
class ZEBRecordButtonV2 : public QWidget, public IZEBRecordCountdown
{
    Q_OBJECT
public:
    static constexpr int kCountdownMs = 90000;
    static constexpr int kTickMs = 1000;

    explicit ZEBRecordButtonV2(QWidget* parent = nullptr);

    // Shows the indicator and starts the countdown.
    void start();
    bool isRunning() const override;
    int remainingSeconds() const { return m_remainingSeconds; }

    // Tests shorten the countdown; 0 or less restores kCountdownMs.
    static void setCountdownMsForTest(int ms);

public slots:
    void slStop(bool timeOff) override;

signals:
    // timeOff: the countdown ran out rather than someone stopping it.
    void snStop(bool timeOff);

private slots:
    void slTick();

private:
    void showRemaining();

    QTimer m_tickTimer;
    QTimer m_countdownTimer;
    QLabel* m_timeLabel = nullptr;
    int m_remainingSeconds = 0;
};

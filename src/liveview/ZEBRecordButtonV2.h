#pragma once

#include "IZEBCamGrid.h"
#include "ZEBWindowPlace.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

// The single-live recording indicator: a red dot, the time left of the 90 s a local recording may
// last, and a stop icon. It ends the recording through snStop, when the user presses the stop icon
// or one second after the display reached 0:00.
class ZEBRecordButtonV2 : public QWidget, public IZEBRecordCountdown
{
    Q_OBJECT
    Q_PROPERTY(bool isPip READ isPip WRITE setIsPip NOTIFY snIsPipChanged)
public:
    static constexpr int kRecordMs = 90000;
    static constexpr int kTickMs = 1000;

    explicit ZEBRecordButtonV2(QWidget* parent = nullptr);

    bool isRunning() const override;
    int remainingMs() const { return m_remainingMs; }
    QString text() const;
    bool isPip() const { return m_isPip; }
    QPoint pipPos() const { return m_pipPos; }
    QLabel* stopIcon() const { return m_stopIcon; }
    QLabel* dot() const { return m_dot; }
    QLabel* textLabel() const { return m_text; }
    int uiInterval() const { return m_uiTimer.interval(); }
    int processInterval() const { return m_processTimer.interval(); }

    QSize sizeHint() const override { return QSize(111, 36); }

    // "m:ss" of a time in milliseconds.
    static QString format(int ms);

    // Tests set the countdown's length: the whole 90 s last ms milliseconds (each displayed second
    // ms / 90); 0 or less restores real time.
    static void setCountdownMsForTest(int ms);

    // Where the indicator goes: the cell in picture-in-picture (null when none), and the header that
    // takes it back. The home section sets them; without them the indicator goes back to the parent it
    // had before picture-in-picture.
    struct Placement
    {
        std::function<QWidget*()> pipView;
        std::function<void(QWidget*)> insertTopWidget;
    };
    static void setPlacement(const Placement& placement);

public slots:
    void start();
    void setIsPip(bool isPip);
    void slStop(bool timeOff = false) override;

signals:
    // timerOff: the 90 s ran out rather than someone stopping the recording. The default makes
    // "snStop()" connectable by name as well.
    void snStop(bool timerOff = false);
    void snIsPipChanged(bool isPip);

private slots:
    void slIsPipChanged(bool isPip);
    void slUiTimeout();
    void slProcessTimeout();
    // Keeps the indicator at its place over the moving picture-in-picture window.
    void slFollowPip();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void stopTimers();
    void emitStop(bool timeOff);
    void placeInPip(QWidget* cell);
    void leavePip();

    int m_remainingMs = 0;
    QLabel* m_text = nullptr;
    QLabel* m_dot = nullptr;
    QLabel* m_stopIcon = nullptr;
    QTimer m_uiTimer;
    QTimer m_processTimer;
    bool m_isPip = false;
    QPoint m_pipPos;
    QPointer<QWidget> m_pipCell;
    ZEBWindowPlace m_pipPlace;
    QPointer<QWidget> m_homeParent;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// UI state of the signed-in user interface (one per session).
class ZEBConfig : public QObject
{
    Q_OBJECT
public:
    enum eStopReason { StopByPageChange = 0, StopByLogout = 1, StopByExit = 2 };

    static ZEBConfig* instance();

    QWidget* pip() const { return m_pip; }
    void setPip(QWidget* pip) { m_pip = pip; }

    eStopReason stopReason() const { return m_stopReason; }
    void setStopReason(eStopReason reason) { m_stopReason = reason; }

private:
    ZEBConfig() = default;
    QPointer<QWidget> m_pip;
    eStopReason m_stopReason = StopByPageChange;
};

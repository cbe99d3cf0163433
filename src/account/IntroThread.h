#pragma once

#include <QThread>

// The intro's short pause before it builds the next page; finished() brings the work back to the GUI
// thread.
class IntroThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;

protected:
    void run() override;
};

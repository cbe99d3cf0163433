#pragma once

#include <QThread>

// Hop off the caller's stack: run() only emits, the swap runs queued on the GUI thread.
class ZEBChangePageThread : public QThread
{
    Q_OBJECT
signals:
    void snThreadCallChangePage();

protected:
    void run() override { emit snThreadCallChangePage(); }
};

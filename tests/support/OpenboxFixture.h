#pragma once

// openbox on the test's own X display (x11 tests run under xvfb-run): a window manager that keeps
// its own stacking, and publishes it and its task-bar list for Xlib to read. The test starts it and
// it ends with the fixture.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class OpenboxFixture
{
public:
    ~OpenboxFixture() { stop(); }

    // True once openbox runs and has run its start-up command (it manages windows from then on).
    bool start()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return false;
        const QString ready = QDir::currentPath() + QStringLiteral("/wm-ready");
        QFile::remove(ready);
        m_wm.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        return m_wm.waitForStarted() && QTest::qWaitFor([&ready]() { return QFile::exists(ready); }, 60000);
    }

    void stop()
    {
        if (m_wm.state() == QProcess::NotRunning)
            return;
        m_wm.terminate();
        m_wm.waitForFinished(30000);
    }

private:
    QProcess m_wm;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Starting the program anew (after the service refused a stored session). The new process finds
// markerVariable set to "1" in its environment, so that it waits for this one to let go of the
// single-instance lock.
class ZEBProgramRestart
{
public:
    // This program's file with its arguments, from the current directory.
    static bool relaunch(const QByteArray& markerVariable);
    // relaunch, then ask the application to exit with code 0.
    static void relaunchAndQuit(const QByteArray& markerVariable);
    static bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                              const QByteArray& markerVariable);
};

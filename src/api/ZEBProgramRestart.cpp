/*
 * Starts a detached copy of a program and, for a restart, ends the current one. The two processes
 * are linked by an environment variable that carries the id of the old process.
 */
#include "ZEBProgramRestart.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

bool ZEBProgramRestart::startDetached(const QString& program, const QStringList& arguments,
                                      const QString& workingDirectory, const QByteArray& markerVariable)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    // Setting an environment replaces the inherited one whole, so the marker is added to a full
    // copy of the current variables.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The new process knows by it which process it replaces, and waits for that one to end.
    environment.insert(QString::fromLatin1(markerVariable), QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    const bool started = process.startDetached();
    if (!started)
        qWarning() << "Restart failed:" << program;
    return started;
}

bool ZEBProgramRestart::relaunch(const QByteArray& markerVariable)
{
    // The first argument is the program's own name, which setProgram already supplies.
    return startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1),
                         QDir::currentPath(), markerVariable);
}

void ZEBProgramRestart::relaunchAndQuit(const QByteArray& markerVariable)
{
    relaunch(markerVariable);
    // This runs even when the new process could not be started.
    QCoreApplication::exit(0);
}

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Processes as the updater sees them: found by the name of the program they run, ended only
// when they still run that program and belong to the current user, started detached.
namespace platform {

// The file name of a program on this system for its Windows name: "Nimbrel.exe" is "Nimbrel"
// here (the extension is dropped in any letter case); other names are kept.
QString NativeProgramName(const QString &windowsName);

// Ids of the current user's processes whose program file name equals the name exactly
// (letter case counts), in ascending order. Processes of other users are never listed.
QList<qint64> FindProcessesByName(const QString &programName);

// The full path of the program file the current user's process runs; empty for a process of
// another user or one that is gone.
QString ProgramFilePath(qint64 pid);

// Whether the process with that id runs the named program for the current user.
bool IsProcessRunning(qint64 pid, const QString &programName);

// Ends the process at once when it runs the named program and belongs to the current user;
// false (and nothing happens) otherwise, e.g. when the id was taken over by another program.
bool EndProcess(qint64 pid, const QString &programName);

// The process at the other end of a local socket connection (QLocalSocket::socketDescriptor of
// a connection a QLocalServer accepted); 0 when the system does not tell.
qint64 LocalPeerProcessId(qintptr socketDescriptor);

// Starts the program detached from this process, with the arguments passed as they are (no
// shell in between), in the given working folder (the current one when empty).
bool StartDetached(const QString &program, const QStringList &arguments, const QString &workingFolder = QString());

} // namespace platform

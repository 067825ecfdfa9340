#pragma once

#include "desktop.h"
#include "outcome.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// What differs between the two kinds of host in starting a tool, behind one small interface
// inside launch: a Windows host starts it in a console of its own, a POSIX host maps it onto
// drive C and runs it under quorlin-console, through wine where it is a Windows program and in
// DOSBox where it is a DOS one. The build takes the files of one: windows/ on Windows, posix/
// elsewhere. Besides these, each defines the public ToolOutputLog, StartTool and
// ForgetPortInPrefix.
namespace launch::host {

// How the host starts the program windowsProgram (see PlanProgramStart), once its arguments
// are known to pass whole.
Outcome<fileops::HostCommand> PlanStart(const QString& windowsProgram, const QStringList& arguments,
                                        const QString& workingDirectory, const QString& kindFrom);

// The program and its arguments as one line, each word quoted as `quoted` says.
QString JoinedWords(const QString& program, const QStringList& arguments, QString (*quoted)(const QString&));

// What DescribeCommand adds on this host after the Windows command line: the host command and
// where it shows, or why it cannot start; nothing where the two are the same.
QString DescribeStart(const Outcome<fileops::HostCommand>& plan);

} // namespace launch::host

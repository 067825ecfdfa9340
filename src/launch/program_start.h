#pragma once

#include "desktop.h"
#include "outcome.h"

#include <QString>
#include <QStringList>

namespace launch {

// How the host starts a program given in the system's notation ("c:\flasher\flash.exe"),
// each argument passed as it stands and no shell involved.
//
// On Windows the path is used as it is (the desktop opens a new console for it). Elsewhere
// the path is mapped onto drive C: a native executable (ELF, or a "#!" script with its run
// bit) starts directly; any other file starts through wine with its Windows path when its
// name ends in .exe or .com or it begins with "MZ" (a DOS .com has no header at all; Wine
// hands DOS programs on to DOSBox). Either way in a terminal window when one is installed
// and a display is there.
//
// What cannot start fails with why ("it needs wine, which is not installed"), where that can
// be told beforehand: an argument that could not be passed whole (a NUL in it), a missing
// program, a file of no kind this system can start, no wine, and for a 32-bit or DOS program
// no 32-bit wine, and for DOS no DOSBox.
//
// kindFrom: the file that will be copied to windowsProgram before it starts, whose first
// bytes decide how it is started while windowsProgram is not there yet (empty: none).
Outcome<fileops::HostCommand> PlanProgramStart(const QString& windowsProgram, const QStringList& arguments,
                                               const QString& workingDirectory,
                                               const QString& kindFrom = QString());

// The command a start of windowsProgram runs, for the user to read or run by hand: the
// Windows command line, and on other hosts the host command, quoted as a POSIX shell reads
// it, and where it shows; or why it cannot start.
QString DescribeCommand(const QString& windowsProgram, const QStringList& arguments,
                        const QString& kindFrom = QString());

// Where what a tool prints goes when there is no terminal window to show it in.
QString ToolOutputLog();

} // namespace launch

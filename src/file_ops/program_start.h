#pragma once

#include "desktop.h"

#include <QString>
#include <QStringList>

namespace fileops {

// How the host starts a program given in the system's notation ("c:\flasher\flash.exe"),
// each argument passed as it stands and no shell involved.
//
// On Windows the path is used as it is (the desktop opens a new console for it). Elsewhere
// the path is mapped onto drive C: a native executable (ELF or "#!" script, run bit set)
// starts directly, a DOS or Windows one ("MZ") through wine with its Windows path; either
// way inside a terminal window when one is installed and a display is there.
//
// A program that cannot be started (missing, not an executable of either kind, or needing
// wine where wine is not installed) gives a command with an empty program, which the
// desktop refuses to start.
HostCommand PlanProgramStart(const QString& windowsProgram, const QStringList& arguments,
                             const QString& workingDirectory);

// The command a start of windowsProgram runs, for the user to read or run by hand: the
// Windows command line, and on other hosts a second line with the host command, quoted as
// a POSIX shell reads it, or why it cannot start.
//
// kindFrom: the file that will be copied to windowsProgram before it starts, whose first
// bytes decide how it is started while windowsProgram is not there yet (empty: none).
QString DescribeCommand(const QString& windowsProgram, const QStringList& arguments,
                        const QString& kindFrom = QString());

} // namespace fileops

#pragma once

#include "base/outcome.h"
#include "launch/host_command.h"

#include <QString>
#include <QStringList>

namespace launch {

// How the host starts a program given in the Windows notation ("c:\flasher\flash.exe"),
// each argument passed as it stands and no shell involved.
//
// On Windows the path is used as it is (the desktop opens a new console for it). Elsewhere
// the path is mapped onto drive C: a native executable (ELF, or a "#!" script with its run
// bit) starts directly; a Windows program (MZ with a PE or NE header) through wine with its
// Windows path, in a terminal window when one is installed and a display is there; a DOS
// program (a file named .exe or .com without a header, or MZ without a Windows header) in
// DOSBox, in DOSBox's own window (see DosBoxRun). The tool's COM ports mapped with --port go
// with a Windows or DOS program.
//
// What cannot start fails with the whole reason as the status line says it, where that can be
// told beforehand: "can't start \"c:\flasher\flash.exe\": it is missing" (or: a NUL in its
// argument, a file of no kind this system can start, an argument DOS would read as its own);
// "flash.exe needs wine32: ..." for what is not installed (wine, the 32-bit Wine for a 32-bit
// program, DOSBox, a display for DOSBox) or a Wine prefix that cannot run it; "COM1: ..." for a
// mapped device that cannot be the tool's port, opened as the tool will open it (see
// CheckPortDevices).
//
// kindFrom: the file a click copies to windowsProgram before it starts, whose first bytes
// decide how it is started where it is there (empty: none).
Outcome<HostCommand> PlanProgramStart(const QString& windowsProgram, const QStringList& arguments,
                                      const QString& workingDirectory, const QString& kindFrom = QString());

// The command a start of windowsProgram runs, for the user to read or run by hand: the
// Windows command line, and on other hosts the host command, quoted as a POSIX shell reads
// it, where it shows and its mapped COM ports; or why it cannot start, as far as can be told
// without opening a device.
QString DescribeCommand(const QString& windowsProgram, const QStringList& arguments,
                        const QString& kindFrom = QString());

// Where what a tool prints goes when there is no terminal window to show it in.
QString ToolOutputLog();

// Where what the tool of a planned command prints goes when it shows in no window, there being no
// terminal for it: ToolOutputLog(). Empty where it shows in a window (its terminal's, DOSBox's,
// or on Windows a console of its own).
QString OutputWithoutWindow(const HostCommand& command);

} // namespace launch

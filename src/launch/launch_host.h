#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/launch_host.h is inside launch"
#endif

#include "base/outcome.h"
#include "launch/drive_c_lock.h"
#include "launch/host_command.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// What differs between the two kinds of host in starting a tool, behind one small interface
// inside launch: a Windows host starts it in a console of its own, a POSIX host maps it onto
// drive C and runs it under quorlin-console, through wine where it is a Windows program and in
// DOSBox where it is a DOS one. The build takes the files of one: windows/ on Windows, posix/
// elsewhere. Besides these, each defines the public ToolOutputLog and ForgetPortInPrefix.
namespace launch::host {

// How the host starts the program windowsProgram (see PlanProgramStart), once its arguments
// are known to pass whole. A plan `toStart` now looks closer than one for a description, which
// touches no device: the devices of the tool's COM ports are opened as the tool will open them.
Outcome<HostCommand> PlanStart(const QString& windowsProgram, const QStringList& arguments,
                               const QString& workingDirectory, const QString& kindFrom, bool toStart);

// The program and its arguments as one line, each word quoted as `quoted` says.
QString JoinedWords(const QString& program, const QStringList& arguments, QString (*quoted)(const QString&));

// What DescribeCommand adds on this host after the Windows command line: the host command and
// where it shows, or why it cannot start; nothing where the two are the same.
QString DescribeStart(const Outcome<HostCommand>& plan);

// Starts a planned command as ToolLauncher::start says. `ended` is told once, on the calling
// thread, when the tool itself has ended, or at once where the host cannot tell; the watch that
// learns it is a child of watchParent and goes with it, while the tool stays.
Outcome<> StartTool(const HostCommand& command, std::function<void(const ProgramEnd&)> ended,
                    QObject* watchParent);

// Whether a watch under watchParent follows the run (one started here, or one found running).
bool RunWatched(const QString& run, const QObject* watchParent);

// Watches a run found holding drive C's lock, started by another window or an earlier run of
// Quorlin: `ended` is told once its lock goes, with how it ended as far as its console said.
void WatchRun(const RunReport& running, std::function<void(const ProgramEnd&)> ended, QObject* watchParent);

} // namespace launch::host

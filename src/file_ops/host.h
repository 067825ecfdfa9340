#pragma once

#include "desktop.h"
#include "outcome.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What differs between the two kinds of host, behind one small interface inside file_ops: a
// Windows host, where drive C is the drive itself, and a Wine host, where drive C is a Wine
// prefix's drive_c. The build takes the files of one: windows/ on Windows, wine/ elsewhere.
// Besides these, each defines the public DriveCRoot, HostPath, CurrentFolder, HostRoot,
// DisplayPath, NativePath, MoveToTrash and ToolOutputLog.
namespace fileops::host {

struct ListedEntry {
    QString name;
    bool isFolder = false;
    bool isHidden = false;
};

// The entries of a host folder but "." and ".." that `wanted` takes, in the order the
// folder's users see them (NTFS's own order, wherever the folder is).
std::vector<ListedEntry> ListEntries(const QString& hostFolder,
                                     const std::function<bool(const QString& name)>& wanted);

// How the host starts the program windowsProgram (see PlanProgramStart), once its arguments
// are known to pass whole.
Outcome<HostCommand> PlanStart(const QString& windowsProgram, const QStringList& arguments,
                               const QString& workingDirectory, const QString& kindFrom);

// The program and its arguments as one line, each word quoted as `quoted` says.
QString JoinedWords(const QString& program, const QStringList& arguments, QString (*quoted)(const QString&));

// What DescribeCommand adds on this host after the Windows command line: the host command and
// where it shows, or why it cannot start; nothing where the two are the same.
QString DescribeStart(const Outcome<HostCommand>& plan);

} // namespace fileops::host

#pragma once

#include "base/outcome.h"
#include "launch/host_command.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A DOS program run in DOSBox by us: C: is drive C, D: the working folder it starts in, and a
// batch of ours runs it, writes its errorlevel where the console reads it, and keeps its last
// screen with a line saying how it ended until a key is pressed after it (keys typed while it
// ran are dropped first).
namespace launch::dosbox {

// The DOS command line for a program in the Windows notation and its arguments, each passed
// as it stands after one blank; fails with why when DOS would read part of it as its own
// (& | < > ^ %, a line break or another control character), when it holds what DOS cannot
// carry (a character outside ASCII) or is too long for a DOS command line, or when the
// program's path is no DOS path.
Outcome<QString> DosCommandLine(const QString& windowsProgram, const QStringList& arguments);

// The serial line of our configuration that puts COMn on a host device.
QString SerialLine(int number, const QString& device);

// The user's own DOSBox configuration (~/.dosbox/dosbox-*.conf, the newest version's), or
// empty when there is none.
QString UserConfig();

// The files of one run, for the folder the run is prepared in (a path DOSBox reads as it
// stands): our configuration, the batch, and the user's configuration without its own
// start commands (its [autoexec] section, found as DOSBox finds its sections), so that their
// settings hold and only our start runs.
QByteArray OurConfig(const QString& runFolder, const QStringList& serialLines);
QByteArray Batch(const QString& commandLine, const QString& toolName);
QByteArray UserSettings(const QByteArray& userConfig);

// The file the batch writes the errorlevel to, in the run folder.
inline constexpr char kStatusFile[] = "e/STATUS.TXT";

// A run prepared on disk: its private folder and DOSBox's arguments.
struct PreparedRun {
    QString folder;
    QStringList arguments;
};

// Makes a private folder for the run (under the user's runtime folder) and writes its files;
// fails with why, leaving nothing behind.
Outcome<PreparedRun> Prepare(const DosBoxRun& run);

// Removes a prepared run's folder, for a run that did not start.
void Discard(const QString& folder);

} // namespace launch::dosbox

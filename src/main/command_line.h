#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks of a run, answered before any window exists, so that --help,
// --version and a wrong argument need no display:
//
//   quorlin [--help | --version | --ports] [--port COMn=DEVICE]... [FOLDER]
//
// FOLDER, when given, becomes the current directory, which the window then takes as its
// program folder; without it the current directory stays as it was. Each --port is
// remembered for drive C before the window opens (and the ports mapped are printed);
// --ports prints them and ends the run.
struct CommandLineOutcome {
    // Set when the run ends here, with this exit status; unset when the window opens.
    std::optional<int> exitStatus;
    // What to print on standard output and on standard error, each ending with a line break.
    QString output;
    QString error;
};

// The exit status of a command line that cannot be followed: an unknown option, more than one
// folder, a folder that does not exist or cannot be entered, or a --port that cannot be taken.
inline constexpr int kCommandLineError = 2;

// Reads the arguments, the program name first, and enters FOLDER when one is given. Options of
// Qt's own (-platform, -style) are not taken: Qt reads its environment variables instead.
CommandLineOutcome TakeCommandLine(const QStringList& arguments);

#pragma once

#include <QByteArrayList>
#include <QString>

#include <filesystem>
#include <optional>

// What the command line asks of a run, answered before any window exists, so that --help,
// --version and a wrong argument need no display:
//
//   quorlin [--help | --version | --journal | --ports] [--port COMn=DEVICE]... [--from-menu] [FOLDER]
//
// FOLDER, when given, becomes the current directory, which the window then takes as its
// program folder; without it the current directory stays as it was. Each --port is
// remembered for drive C (a COM port given twice is refused) and the ports mapped are printed;
// the window then opens only on a FOLDER named with them. --ports prints them and ends the run.
// --journal prints the flash journal as a table. Neither --ports nor --journal makes anything.
struct CommandLineOutcome {
    // Set when the run ends here, with this exit status; unset when the window opens.
    std::optional<int> exitStatus;
    // What to print on standard output and on standard error, each ending with a line break.
    QString output;
    QString error;
    // Started through the desktop entry (--from-menu), where nobody reads standard error: a
    // failure is to be shown in a message box too, in these words.
    bool fromMenu = false;
    QString errorForBox;
    // A FOLDER was named, and is now the current directory.
    bool folderEntered = false;
};

// The exit status of a command line that cannot be followed: an unknown option, more than one
// folder, a folder that does not exist or cannot be entered, or a --port that cannot be taken.
inline constexpr int kCommandLineError = 2;

// Reads the arguments as the program was given them, the program name first, and enters
// FOLDER when one is given. FOLDER is entered from its own bytes, so any name that `cd`
// enters will do, whether or not it is valid text. Options of Qt's own (-platform, -style,
// -reverse) are not taken, so a folder named like one is a folder: Qt reads its environment
// variables instead.
CommandLineOutcome TakeCommandLine(const QByteArrayList& arguments);

// Makes `folder` the current directory, as the program folder. Empty when it is; otherwise why
// not, naming the folder as `shown` ("the program folder "x" does not exist").
QString EnterProgramFolder(const std::filesystem::path& folder, const QString& shown);

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A tool's start as the host runs it (see PlanProgramStart), and how the run ended.
namespace launch {

// A DOS program's run in DOSBox, which its start prepares in a private folder of its own:
// DOSBox's configuration (the user's own first, then ours) and the batch that runs the tool.
struct DosBoxRun {
    QString driveC{};          // the host folder that is the tool's C:
    QString workingFolder{};   // the host folder that is its D:, where it starts
    QString commandLine{};     // as DOS is given it: "C:\FLASHER\FLASH.EXE 00260000"
    QString toolName{};        // as its last line names it: "FLASH.EXE"
    QString userConfig{};      // the user's own DOSBox configuration; empty: none
    QStringList serialLines{}; // ours, for the mapped ports: "serial1=directserial realport:ttyUSB0"
};

// A program start as the host runs it: no shell ever sees it. Built with designated
// initialisers: each field has its default, so that a build names only what it sets.
struct HostCommand {
    QString name{};          // the program in the Windows notation: "c:\flasher\flash.exe"
    QString program{};       // what the host runs: the program itself, or wine
    QStringList arguments{}; // each passed as one word
    QString workingDirectory{};
    QString terminal{};        // the terminal window it shows in; empty: none, it runs without one
    QString note{};            // told in its console before it starts
    QStringList environment{}; // NAME=VALUE settings of its own
    // Its COM ports on host devices, "COM1=/dev/ttyUSB0": mapped in the Wine prefix before a
    // Windows program starts, in DOSBox's configuration for a DOS one.
    QStringList ports{};
    bool underWine = false; // `program` is wine, running the Windows program

    std::optional<DosBoxRun> dosBox{}; // set when `program` is DOSBox, running a DOS program
    // The workspace's token (WorkspaceToken) as the window left it: the tool does not start on
    // a workspace changed since. Empty: not checked.
    QString workspaceToken{};
    QByteArray journalEntry{}; // what the flash journal records of the start (JournalEntry)
};

// How a started program ended.
struct ProgramEnd {
    enum class How {
        Exited,        // code: its exit status
        Signalled,     // code: the signal that ended it
        ConsoleClosed, // its console went away while it ran, taking it along
        NotStarted,    // reason: why its console could not start it
        Untold,        // it has ended, but its console was ended before it and saw nothing
        Unknown,       // the host cannot tell when it ends
    };
    QString name; // as in its HostCommand
    How how = How::Unknown;
    int code = 0;
    QString reason;
};

} // namespace launch

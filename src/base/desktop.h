#pragma once

#include "base/outcome.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QObject;

namespace base {

// A DOS program's run in DOSBox, which its start prepares in a private folder of its own:
// DOSBox's configuration (the user's own first, then ours) and the batch that runs the tool.
struct DosBoxRun {
    QString driveC;          // the host folder that is the tool's C:
    QString workingFolder;   // the host folder that is its D:, where it starts
    QString commandLine;     // as DOS is given it: "C:\FLASHER\FLASH.EXE 00260000"
    QString toolName;        // as its last line names it: "FLASH.EXE"
    QString userConfig;      // the user's own DOSBox configuration; empty: none
    QStringList serialLines; // ours, for the mapped ports: "serial1=directserial realport:ttyUSB0"
};

// A program start as the host runs it: no shell ever sees it.
struct HostCommand {
    QString name;          // the program in the Windows notation: "c:\flasher\flash.exe"
    QString program;       // what the host runs: the program itself, or wine
    QStringList arguments; // each passed as one word
    QString workingDirectory;
    QString terminal;        // the terminal window it shows in; empty: none, it runs without one
    QString note;            // told in its console before it starts
    QStringList environment; // NAME=VALUE settings of its own
    // Its COM ports on host devices, "COM1=/dev/ttyUSB0": mapped in the Wine prefix before a
    // Windows program starts, in DOSBox's configuration for a DOS one.
    QStringList ports;
    std::optional<DosBoxRun> dosBox; // set when `program` is DOSBox, running a DOS program
    // The workspace's token (launch::WorkspaceToken) as the window left it: the tool does not
    // start on a workspace changed since. Empty: not checked.
    QString workspaceToken;
    QByteArray journalEntry; // what the flash journal records of the start (launch::JournalEntry)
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

class Desktop;

// How far a long piece of work has come, told from the work's own thread; false once the work
// has been called off.
using WorkProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;
// Work run on a thread of its own: it reaches the desktop only through the one it is handed.
using LongWork = std::function<Outcome<>(Desktop& desktop, const WorkProgress& progress)>;

// What the logic needs from the desktop. The application uses QtDesktop; a test may
// replace the modal question or the browser with a scripted answer.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Moves a host file or folder tree to the trash; a failure leaves it where it was.
    virtual Outcome<> moveToTrash(const QString& hostPath) = 0;
    // Copies the host folder tree Source onto Destination (made when missing, merged into
    // when present) with a progress window; fails when a step failed or was cancelled.
    virtual Outcome<> copyTreeOnto(const QString& hostSource, const QString& hostDestination) = 0;
    // The standard modal yes-or-no question, titled with the application title; "no" is the
    // answer unless the user says yes.
    virtual bool confirm(const QString& question) = 0;
    // Runs work on a thread of its own and returns its outcome once the work has ended; the
    // window's events go on meanwhile (its handlers must refuse what would clash with the work).
    // The desktop the work is handed does each thing on the window's thread. Once the work has
    // taken about half a second, a progress window shows how far it has come, with a Cancel that
    // makes its progress answer false from then on; the application quitting does the same.
    virtual Outcome<> runLongWork(const LongWork& work) = 0;
    // The application-wide busy cursor; switching it off clears every override.
    virtual void setBusyCursor(bool busy) = 0;
    // Starts a program without waiting for it, in its console.
    virtual Outcome<> startProgram(const HostCommand& command) = 0;
    // Told once for every program started: on the window's thread, when the program itself has
    // ended (not merely its console window), or at once where the host cannot tell.
    virtual void onProgramEnded(std::function<void(const ProgramEnd&)> handler) = 0;
    // What holds drive C's lock now, whoever took it: none when it is free; the name of the tool
    // whose run holds it (as in its HostCommand, or the program's file name for a run of
    // another window's); an empty name when a window holds it while changing the workspace, or
    // the last processes of an ended run still do. A running tool found so is watched, and its
    // end told through onProgramEnded.
    virtual std::optional<QString> driveCHolder() = 0;
    // Hands a web address to the browser; false when the desktop could not.
    virtual bool openWebAddress(const QString& address) = 0;
    // Told, on the window's thread, when a web address handed to the browser could not be opened
    // after all: the desktop's opener started, then reported that it found no browser. A handler
    // set again replaces the one before; none: nobody is told.
    virtual void onWebAddressFailed(std::function<void()> handler) = 0;
    // Tells the desktop's notification service, where one runs, `text` under the application's
    // name and icon (screen readers speak it too); nothing when none runs. It never waits for
    // the service and never starts a session bus.
    virtual void notify(const QString& text) = 0;
    // The standard modal error box, titled with the application title.
    virtual void showError(const QString& text) = 0;
    // The desktop's folder chooser, titled `title`: the host path of the folder chosen, or
    // nothing when the user cancels.
    virtual std::optional<QString> chooseFolder(const QString& title) = 0;
    // The window that the message boxes, progress windows and folder choosers shown from now
    // on belong to: they stand over it and share its task-bar entry. Until one is set, and
    // once it is gone, they stand alone.
    virtual void setDialogOwner(QObject* window) = 0;
};

} // namespace base

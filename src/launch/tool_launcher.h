#pragma once

#include "base/outcome.h"
#include "launch/host_command.h"

#include <QObject>
#include <QString>

#include <optional>

namespace launch {

// The tool's start and end as a window meets them. It starts planned commands in their
// consoles, watches each tool started here or found running on drive C, and tells each end once,
// by toolEnded. It lives on the window's thread; the tools it started outlive it, and quitting
// the application never ends them.
class ToolLauncher : public QObject {
    Q_OBJECT

public:
    explicit ToolLauncher(QObject* parent = nullptr);
    ~ToolLauncher() override;
    ToolLauncher(const ToolLauncher&) = delete;
    ToolLauncher& operator=(const ToolLauncher&) = delete;

    // Starts a planned command without waiting for it, in its console: on Windows a console
    // window of its own; elsewhere under quorlin-console, in its terminal window or, without one,
    // with what it prints going to ToolOutputLog() (a DOS tool shows in DOSBox's own window, its
    // COM ports mapped in our configuration; a Windows tool's mapped ports are written into the
    // Wine prefix first, and a mapping that fails starts nothing). There the console holds drive
    // C's lock for the run, starts nothing on a workspace changed since command.workspaceToken
    // was read, and writes the start and the end to the flash journal. A failure starts nothing
    // and tells nothing: among them a state folder that is not the user's alone, and a log that
    // cannot be written (the reason names it).
    virtual Outcome<> start(const HostCommand& command);

    // What holds drive C's lock now, whoever took it: none when it is free; the name of the tool
    // whose run holds it (as in its HostCommand, or the program's file name for a run of
    // another window's); an empty name when a window holds it while changing the workspace, or
    // the last processes of an ended run still do. A running tool found so is watched, and its
    // end told by toolEnded.
    std::optional<QString> driveCHolder();

    // How many tools started here (and runs found on drive C) have not been told to have ended.
    int toolsRunning() const;

signals:
    // Told once for every tool started, and for every run found by driveCHolder: when the tool
    // itself has ended (not merely its console window), or at once where the host cannot tell.
    void toolEnded(const launch::ProgramEnd& end);

private:
    // The watches of the tools still running; they go with the launcher, the tools stay.
    QObject m_watches;
};

} // namespace launch

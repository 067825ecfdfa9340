#pragma once

#include "base/outcome.h"
#include "flashing/workspace_manifest.h"
#include "launch/tool_launcher.h"
#include "run_state/run_state.h"

#include <QString>
#include <QStringList>

#include <optional>

// Starting the flashing tool's two programs from the workspace, one at a time.
namespace flashing {

inline const QString kFlashProgram = QStringLiteral("c:\\flasher\\flash.exe");
inline const QString kToolProgram = QStringLiteral("c:\\flasher\\flasher.com");

// The flash program's arguments: the start address as one argument, as it stands, or none
// when the table has no address.
QStringList FlashArguments(const QString& startAddress);

// One start of a workspace program.
struct ToolStart {
    QString program;
    QStringList arguments;
    // The workspace's token as the window left it (launch::WorkspaceToken): a workspace
    // changed before the tool starts stops the start.
    QString workspaceToken;
    // What the workspace was laid out with, for the flash journal; none when not known.
    std::optional<WorkspaceManifest> workspace;
};

// Starts a workspace program without waiting for it, in the current directory (the program
// folder), and notes it as running once the launcher has started it; its start and end go to
// the flash journal. Where what it prints goes when it shows in no window (see
// launch::OutputWithoutWindow), empty where it shows in one. Fails with why ("can't start
// \"c:\\flasher\\flash.exe\": why!", "flash.exe needs wine32: why!").
Outcome<QString> StartTool(RunState& state, launch::ToolLauncher& launcher, const ToolStart& start);

} // namespace flashing

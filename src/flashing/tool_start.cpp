#include "flashing/tool_start.h"

#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"
#include "file_ops/host_roots.h"
#include "flashing/workspace_files.h"
#include "launch/flash_journal.h"
#include "launch/program_start.h"

namespace flashing {

QStringList FlashArguments(const QString& startAddress)
{
    if (startAddress.isEmpty())
        return {};
    return {startAddress};
}

Outcome<QString> StartTool(RunState& state, launch::ToolLauncher& launcher, const ToolStart& start)
{
    const QString what = QStringLiteral("can't start \"%1\"").arg(start.program);
    if (Outcome<> reachable = fileops::DriveCReachableFor(start.program); !reachable)
        return StepFailed(what, reachable.reason());
    const QString programFolder = fileops::CurrentFolder();
    const Outcome<launch::HostCommand> planned =
        launch::PlanProgramStart(start.program, start.arguments, programFolder);
    if (!planned)
        return StepFailed(planned.reason());
    launch::HostCommand command = *planned;
    command.workspaceToken = start.workspaceToken;
    const WorkspaceManifest workspace = start.workspace.value_or(WorkspaceManifest{});
    command.journalEntry = launch::JournalEntry({
        fileops::NativePath(programFolder),
        fileops::NativePath(fileops::DriveCRoot()),
        workspace.choice.model,
        workspace.choice.version,
        workspace.sourceOf(kLoaderTarget),
        workspace.sourceOf(kBootTarget),
        start.program,
        start.arguments,
    });
    if (Outcome<> started = launcher.start(command); !started)
        return StepFailed(what, started.reason());
    // Only now: a start that failed leaves nothing running.
    state.toolStarted(start.program);
    return launch::OutputWithoutWindow(command);
}

} // namespace flashing

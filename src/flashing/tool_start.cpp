#include "tool_start.h"

#include "drive_paths.h"
#include "file_ops.h"
#include "program_start.h"

namespace flashing {

QStringList FlashArguments(const QString& startAddress)
{
    if (startAddress.isEmpty())
        return {};
    return {startAddress};
}

Outcome<> StartTool(RunState& state, fileops::Desktop& desktop, const QString& program,
                    const QStringList& arguments)
{
    if (Outcome<> reachable = fileops::DriveCReachableFor(program); !reachable)
        return StepFailed(QStringLiteral("can't start \"%1\"").arg(program), reachable.reason());
    const Outcome<fileops::HostCommand> command =
        launch::PlanProgramStart(program, arguments, fileops::CurrentFolder());
    if (!command)
        return StepFailed(command.reason());
    if (Outcome<> started = desktop.startProgram(*command); !started)
        return StepFailed(QStringLiteral("can't start \"%1\"").arg(program), started.reason());
    state.ToolStarted(program);
    return {};
}

} // namespace flashing

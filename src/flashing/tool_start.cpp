#include "tool_start.h"

#include "file_ops.h"
#include "program_start.h"

namespace flashing {

QStringList FlashArguments(const QString& startAddress)
{
    if (startAddress.isEmpty())
        return {};
    return {startAddress};
}

Outcome<> StartTool(fileops::Desktop& desktop, const QString& program, const QStringList& arguments)
{
    const fileops::HostCommand command =
        fileops::PlanProgramStart(program, arguments, fileops::CurrentFolder());
    if (desktop.startProgram(command))
        return {};
    return StepFailed(QStringLiteral("can't start \"%1\"").arg(program));
}

} // namespace flashing

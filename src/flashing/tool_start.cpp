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

std::optional<QString> StartTool(fileops::Desktop& desktop, const QString& program,
                                 const QStringList& arguments)
{
    const fileops::HostCommand command =
        fileops::PlanProgramStart(program, arguments, fileops::CurrentFolder());
    if (desktop.startProgram(command))
        return std::nullopt;
    return QStringLiteral("can't start \"%1\"!").arg(program);
}

} // namespace flashing

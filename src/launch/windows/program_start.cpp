#include "launch/program_start.h"
#include "launch/launch_host.h"

#include <QFileInfo>

// Programs on Windows: started as the Windows notation names them, in a console of their own.
namespace launch {

QString ToolOutputLog()
{
    return {};
}

namespace host {

Outcome<HostCommand> PlanStart(const QString& windowsProgram, const QStringList& arguments,
                               const QString& workingDirectory, const QString&, bool)
{
    if (!QFileInfo(windowsProgram).isFile())
        return Failure{QStringLiteral("can't start \"%1\": it is missing").arg(windowsProgram)};
    return HostCommand{.name = windowsProgram,
                       .program = windowsProgram,
                       .arguments = arguments,
                       .workingDirectory = workingDirectory};
}

QString DescribeStart(const Outcome<HostCommand>&)
{
    return {};
}

} // namespace host

} // namespace launch

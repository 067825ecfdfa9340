#include "launch/tool_launcher.h"

#include "launch/drive_c_lock.h"
#include "launch/launch_host.h"

namespace launch {

ToolLauncher::ToolLauncher(QObject* parent) : QObject(parent) {}

ToolLauncher::~ToolLauncher() = default;

Outcome<> ToolLauncher::start(const HostCommand& command)
{
    return host::StartTool(
        command, [this](const ProgramEnd& end) { emit toolEnded(end); }, &m_watches);
}

std::optional<QString> ToolLauncher::driveCHolder()
{
    const DriveCLockState lock = LookAtDriveCLock();
    if (!lock.toolRuns)
        return lock.held ? std::optional<QString>(QString()) : std::nullopt;
    if (!host::RunWatched(lock.report.run, &m_watches))
        host::WatchRun(
            lock.report, [this](const ProgramEnd& end) { emit toolEnded(end); }, &m_watches);
    return lock.report.program;
}

int ToolLauncher::toolsRunning() const
{
    return int(m_watches.children().size());
}

} // namespace launch

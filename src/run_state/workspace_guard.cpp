#include "run_state/workspace_guard.h"

namespace {

// A tool running on drive C (this window's first, as it knows its own), or a window changing
// the workspace; this window's own copy before both.
std::optional<StatusUpdate> refusedWhileDriveCIsBusy(const RunState& state, launch::ToolLauncher& launcher)
{
    if (state.busy())
        return NotDone(QStringLiteral("a copy is still running!"));
    QString running = state.runningTool();
    if (running.isEmpty()) {
        const std::optional<QString> holder = launcher.driveCHolder();
        if (!holder)
            return std::nullopt;
        if (holder->isEmpty())
            return NotDone(QStringLiteral("drive c is in use!"));
        running = *holder;
    }
    return NotDone(QStringLiteral("%1 is still running!").arg(running.section(u'\\', -1)));
}

} // namespace

WorkspaceClearance WorkspaceClearance::Go(std::unique_ptr<launch::DriveCHold> hold)
{
    WorkspaceClearance clearance;
    clearance.m_hold = std::move(hold);
    return clearance;
}

WorkspaceClearance WorkspaceClearance::Refused(const StatusUpdate& refusal)
{
    WorkspaceClearance clearance;
    clearance.m_refusal = refusal;
    return clearance;
}

WorkspaceClearance ClearWorkspaceAction(const RunState& state, launch::ToolLauncher& launcher,
                                        const WorkspaceAction& action)
{
    if (!ActionAllowed(state))
        return WorkspaceClearance::Refused(StatusUpdate::None());
    if (const std::optional<StatusUpdate> busy = refusedWhileDriveCIsBusy(state, launcher))
        return WorkspaceClearance::Refused(*busy);
    if (action.usesProgramFolder) {
        if (const std::optional<StatusUpdate> moved = RefusedWhenProgramFolderMoved(state))
            return WorkspaceClearance::Refused(*moved);
    }
    if (!action.changesWorkspace)
        return WorkspaceClearance::Go(nullptr);
    auto hold = std::make_unique<launch::DriveCHold>();
    if (Outcome<> held = hold->take(); !held)
        return WorkspaceClearance::Refused(NotDone(held.reason()));
    return WorkspaceClearance::Go(std::move(hold));
}

Outcome<> RunOnTheWorker(RunState& state, base::Desktop& desktop, const base::LongWork& work)
{
    state.setBusy(true);
    const Outcome<> ran = desktop.runLongWork(work);
    state.setBusy(false);
    return ran;
}

#pragma once

#include "base/desktop.h"
#include "launch/drive_c_lock.h"
#include "launch/tool_launcher.h"
#include "run_state/run_state.h"
#include "run_state/status_text.h"

#include <memory>
#include <optional>

// The guard every workspace action opens with: FLASH!, RUN!, the default CREATE!, the backup's
// CREATE! or RESTORE!, and DELETE. A tool that still reads its workspace must not have it
// rewritten under it, nor another started beside it; nothing is read from or written into a
// program folder the window did not open.

// What an action does beyond looking at drive C.
struct WorkspaceAction {
    // It copies from the program folder or starts a tool in it.
    bool usesProgramFolder = false;
    // It changes the workspace or its backup: drive C is held while it does, so that no tool
    // starts on that drive C and no other window changes it meanwhile.
    bool changesWorkspace = false;
};

// The guard's word on an action: go (with drive C held, for as long as it lives, where the
// action changes the workspace), or refused with what the status line says.
class WorkspaceClearance {
public:
    static WorkspaceClearance Go(std::unique_ptr<launch::DriveCHold> hold);
    static WorkspaceClearance Refused(const StatusUpdate& refusal);

    explicit operator bool() const { return !m_refusal; }
    // What a refused action leaves on the status line; none while the run refuses file actions.
    const StatusUpdate& refusal() const { return *m_refusal; }

private:
    WorkspaceClearance() = default;

    std::optional<StatusUpdate> m_refusal;
    std::unique_ptr<launch::DriveCHold> m_hold;
};

// Refuses, without words, while the run refuses file actions (ActionAllowed). Refuses with
// NOT DONE and why: while a copy of this window's runs ("a copy is still running!"), while a
// tool runs on this drive C, started by this window, another one or an earlier run ("flash.exe
// is still running!"), while another window changes the workspace ("drive c is in use!"); where
// the action uses the program folder, while it is no longer the one the window opened
// (RefusedWhenProgramFolderMoved); where it changes the workspace, when drive C's lock cannot be
// had (as DriveCHold::take says). A tool found running so is watched by the launcher from then on.
WorkspaceClearance ClearWorkspaceAction(const RunState& state, launch::ToolLauncher& launcher,
                                        const WorkspaceAction& action);

// Runs a workspace action's long work on the worker, beside the window's events, as
// Desktop::runLongWork does: with the progress window and its Cancel. The run is busy meanwhile,
// so that the guard refuses every workspace action those events would start.
Outcome<> RunOnTheWorker(RunState& state, base::Desktop& desktop, const base::LongWork& work);

#include "flashing/flashing.h"

#include "address_table/address_lookup.h"
#include "catalogue/selection.h"
#include "file_ops/file_ops.h"
#include "flashing/tool_start.h"
#include "flashing/workspace_files.h"
#include "flashing/workspace_layout.h"
#include "flashing/workspace_manifest.h"
#include "launch/drive_c_lock.h"
#include "launch/program_start.h"
#include "run_state/status_text.h"

#include <optional>

namespace flashing {

namespace {

StatusUpdate reported(const Outcome<>& outcome)
{
    return outcome ? StatusUpdate::None() : NotDone(outcome.reason());
}

bool sidesChosen(const FlashChoice& choice)
{
    return choice.model != kNotChosen && choice.version != kNotChosen;
}

// What refuses a workspace action before it starts: a tool running on drive C, another window
// changing the workspace, a program folder that is no longer the one the window opened.
std::optional<StatusUpdate> refused(const RunState& state, base::Desktop& desktop)
{
    if (auto running = RefusedWhileToolRuns(state, desktop))
        return running;
    return RefusedWhenProgramFolderMoved(state);
}

// A layout makes the workspace match the choice, or on failure leaves it matching none. It runs
// beside the window's events, which meanwhile find the run busy.
Outcome<WorkspaceLayout> layOut(RunState& state, base::Desktop& desktop, const QString& sourceRoot,
                                const WorkspaceChoice& choice, const std::vector<CopyStep>& copies)
{
    std::optional<Outcome<WorkspaceLayout>> layout;
    state.setBusy(true);
    const Outcome<> ran =
        desktop.runLongWork([&](base::Desktop& workDesktop, const base::WorkProgress& progress) -> Outcome<> {
            layout.emplace(LayOutWorkspace(workDesktop, sourceRoot, choice, copies, progress));
            return *layout ? Outcome<>() : layout->failure();
        });
    state.setBusy(false);
    Outcome<WorkspaceLayout> laidOut = layout ? std::move(*layout) : Outcome<WorkspaceLayout>(ran.failure());
    if (!laidOut)
        state.setPreparedKey(RunState::kForceLayout);
    return laidOut;
}

// The manifest of a layout written, or the workspace left matching no selection.
Outcome<> record(RunState& state, WorkspaceLayout& layout)
{
    const Outcome<WorkspaceManifest> recorded = RecordLayout(layout);
    if (!recorded) {
        state.setPreparedKey(RunState::kForceLayout);
        return recorded.failure();
    }
    return {};
}

} // namespace

StatusUpdate Flash(RunState& state, base::Desktop& desktop, const FlashChoice& choice,
                   const QString& tableText)
{
    if (!ActionAllowed(state) || !sidesChosen(choice))
        return StatusUpdate::None();
    if (const auto refusal = refused(state, desktop))
        return *refusal;
    // Nobody changes the workspace or starts a tool on it until its manifest stands: the
    // tool's console waits for drive C until then.
    launch::DriveCHold hold;
    if (Outcome<> held = hold.take(); !held)
        return NotDone(held.reason());
    const QString sourceRoot = fileops::CurrentFolder();
    const QString key = catalogue::SelectionKey(choice.model, choice.version);
    const WorkspaceChoice laidOutFor{choice.model, choice.version};
    const std::vector<CopyStep> copies = FlashWorkspaceFiles(choice);
    std::optional<WorkspaceManifest> manifest = ReadManifest();
    std::optional<WorkspaceLayout> layout;
    if (!manifest || !WorkspaceMatches(*manifest, laidOutFor, sourceRoot, copies)) {
        Outcome<WorkspaceLayout> laidOut = layOut(state, desktop, sourceRoot, laidOutFor, copies);
        if (!laidOut)
            return NotDone(laidOut.reason());
        layout = *laidOut;
        manifest = layout->manifest;
    }
    state.setPreparedKey(key);
    const QString token = layout ? manifest->layout : launch::WorkspaceToken();
    const QString startAddress = addresstable::LookupAddress(tableText, key);
    // The tool's console starts while the last hashes finish.
    const Outcome<> started =
        StartTool(state, desktop, {kFlashProgram, FlashArguments(startAddress), token, manifest});
    if (layout) {
        if (Outcome<> recorded = record(state, *layout); !recorded)
            return NotDone(recorded.reason());
    }
    return reported(started);
}

StatusUpdate RunTool(RunState& state, base::Desktop& desktop)
{
    if (!ActionAllowed(state))
        return StatusUpdate::None();
    if (const auto refusal = refused(state, desktop))
        return *refusal;
    const QString token = launch::WorkspaceToken();
    return reported(StartTool(state, desktop, {kToolProgram, {}, token, ReadManifest()}));
}

StatusUpdate CreateDefaultWorkspace(RunState& state, base::Desktop& desktop)
{
    if (!ActionAllowed(state))
        return StatusUpdate::None();
    if (const auto refusal = refused(state, desktop))
        return *refusal;
    launch::DriveCHold hold;
    if (Outcome<> held = hold.take(); !held)
        return NotDone(held.reason());
    // Before any file is touched, so that it holds whatever becomes of the steps.
    state.setPreparedKey(RunState::kForceLayout);
    const QString sourceRoot = fileops::CurrentFolder();
    const Outcome<WorkspaceLayout> laidOut = layOut(state, desktop, sourceRoot, {}, DefaultWorkspaceFiles());
    if (!laidOut)
        return NotDone(laidOut.reason());
    WorkspaceLayout layout = *laidOut;
    if (Outcome<> recorded = record(state, layout); !recorded)
        return NotDone(recorded.reason());
    return StatusUpdate::Settled(QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));
}

StatusUpdate ToolEnded(RunState& state, const base::ProgramEnd& end)
{
    using How = base::ProgramEnd::How;
    state.toolEnded(end.name);
    const QString name = end.name.section(u'\\', -1).toUpper();
    switch (end.how) {
    case How::Exited:
        return StatusUpdate::Passing(
            QStringLiteral("Quorlin: %1 ENDED, EXIT STATUS %2").arg(name).arg(end.code));
    case How::Signalled:
        return StatusUpdate::Passing(
            QStringLiteral("Quorlin: %1 ENDED BY SIGNAL %2").arg(name).arg(end.code));
    case How::ConsoleClosed:
        return StatusUpdate::Passing(QStringLiteral("Quorlin: %1 ENDED WITH ITS CONSOLE").arg(name));
    case How::Untold:
        return StatusUpdate::Passing(QStringLiteral("Quorlin: %1 ENDED, EXIT STATUS UNKNOWN").arg(name));
    case How::NotStarted:
        return NotDone(StepFailed(QStringLiteral("can't start \"%1\"").arg(end.name), end.reason).reason);
    case How::Unknown:
        break;
    }
    return StatusUpdate::None();
}

QString FlashCommandTooltip(const FlashChoice& choice, const QString& tableText)
{
    if (!sidesChosen(choice))
        return {};
    const QString key = catalogue::SelectionKey(choice.model, choice.version);
    const QString startAddress = addresstable::LookupAddress(tableText, key);
    // Before its first layout the workspace holds no flash.exe yet; the one that a layout
    // copies there says how it will start.
    const QString sourceRoot = fileops::CurrentFolder();
    const QString laidOutFrom = sourceRoot.isEmpty() ? QString() : sourceRoot + kFlashProgramCopy.source;
    return launch::DescribeCommand(kFlashProgram, FlashArguments(startAddress), laidOutFrom);
}

QString RunCommandTooltip()
{
    return launch::DescribeCommand(kToolProgram, {});
}

} // namespace flashing

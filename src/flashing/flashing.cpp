#include "flashing/flashing.h"

#include "address_table/address_lookup.h"
#include "catalogue/selection.h"
#include "file_ops/file_ops.h"
#include "flashing/tool_start.h"
#include "flashing/workspace_files.h"
#include "flashing/workspace_layout.h"
#include "flashing/workspace_manifest.h"
#include "flashing/workspace_proof.h"
#include "launch/drive_c_lock.h"
#include "launch/program_start.h"
#include "run_state/status_text.h"
#include "run_state/workspace_guard.h"

#include <QRegularExpression>

#include <optional>

namespace flashing {

namespace {

// What a tool's start leaves on the status line: nothing where the tool shows in a window, where
// what it prints goes where it shows in none, else why it did not start.
StatusUpdate startReported(const QString& program, const Outcome<QString>& started)
{
    if (!started)
        return NotDone(started.reason());
    if (started->isEmpty())
        return StatusUpdate::None();
    return StatusUpdate::Passing(QStringLiteral("Quorlin: %1 RUNS WITHOUT A WINDOW, ITS OUTPUT IN %2")
                                     .arg(program.section(u'\\', -1).toUpper(), *started));
}

// "COM1: ...", a reason about one of the tool's COM ports.
const QRegularExpression kPortReason(QStringLiteral("^com[1-9]: "),
                                     QRegularExpression::CaseInsensitiveOption);

bool sidesChosen(const FlashChoice& choice)
{
    return choice.model != kNotChosen && choice.version != kNotChosen;
}

// What the flash and the default workspace do: lay the workspace out from the program folder.
constexpr WorkspaceAction kLayout{.usesProgramFolder = true, .changesWorkspace = true};

// What a flash's work on the workspace came to: proven as the manifest on disk says, or laid out
// anew (its manifest still to be written), or why neither.
struct Prepared {
    std::optional<WorkspaceLayout> layout; // none: proven
    bool layoutBegun = false;
};

// A workspace proven to hold what the manifest says, or else laid out for the choice; a
// layout makes it match the choice, or on failure leaves it matching none.
Outcome<> prepare(base::Desktop& desktop, const base::WorkProgress& progress, const QString& sourceRoot,
                  const WorkspaceChoice& choice, const std::vector<CopyStep>& copies,
                  const std::optional<WorkspaceManifest>& onDisk, Prepared& prepared)
{
    if (onDisk) {
        const Outcome<bool> proven = ProveWorkspace(*onDisk, choice, sourceRoot, copies, progress);
        if (!proven)
            return proven.failure();
        if (*proven)
            return {};
    }
    prepared.layoutBegun = true;
    Outcome<WorkspaceLayout> laidOut = LayOutWorkspace(desktop, sourceRoot, choice, copies, progress);
    if (!laidOut)
        return laidOut.failure();
    prepared.layout = *laidOut;
    return {};
}

// The manifest of a layout written once its last hashes are in, or the workspace left matching
// no selection.
Outcome<> record(RunState& state, base::Desktop& desktop, WorkspaceLayout& layout)
{
    const Outcome<> recorded = RunOnTheWorker(state, desktop, [&](base::Desktop&, const base::WorkProgress&) {
        const Outcome<WorkspaceManifest> written = RecordLayout(layout);
        return written ? Outcome<>() : written.failure();
    });
    if (!recorded)
        state.setPreparedKey(RunState::kForceLayout);
    return recorded;
}

} // namespace

StatusUpdate Flash(RunState& state, base::Desktop& desktop, launch::ToolLauncher& launcher,
                   const FlashChoice& choice, const QString& tableText)
{
    if (!sidesChosen(choice))
        return StatusUpdate::None();
    // Nobody changes the workspace or starts a tool on it until its manifest stands: the
    // tool's console waits for drive C until then.
    const WorkspaceClearance cleared = ClearWorkspaceAction(state, launcher, kLayout);
    if (!cleared)
        return cleared.refusal();
    // What is there and is no manifest of ours is said, not waited on or passed over: the new
    // layout's manifest could not stand in its place either.
    const Outcome<std::optional<WorkspaceManifest>> onDisk = ReadManifest();
    if (!onDisk)
        return NotDone(onDisk.reason());
    const QString sourceRoot = fileops::CurrentFolder();
    const QString key = catalogue::SelectionKey(choice.model, choice.version);
    const WorkspaceChoice laidOutFor{choice.model, choice.version};
    const std::vector<CopyStep> copies = FlashWorkspaceFiles(choice);
    Prepared prepared;
    const Outcome<> ready =
        RunOnTheWorker(state, desktop, [&](base::Desktop& workDesktop, const base::WorkProgress& progress) {
            return prepare(workDesktop, progress, sourceRoot, laidOutFor, copies, *onDisk, prepared);
        });
    if (!ready) {
        if (prepared.layoutBegun)
            state.setPreparedKey(RunState::kForceLayout);
        return NotDone(ready.reason());
    }
    state.setPreparedKey(key);
    const WorkspaceManifest& manifest = prepared.layout ? prepared.layout->manifest : **onDisk;
    const QString startAddress = addresstable::LookupAddress(tableText, key);
    // The tool's console starts while the last hashes finish.
    const Outcome<QString> started =
        StartTool(state, launcher, {kFlashProgram, FlashArguments(startAddress), manifest.layout, manifest});
    if (prepared.layout) {
        if (Outcome<> recorded = record(state, desktop, *prepared.layout); !recorded)
            return NotDone(recorded.reason());
    }
    return startReported(kFlashProgram, started);
}

StatusUpdate RunTool(RunState& state, launch::ToolLauncher& launcher)
{
    // The tool's console holds drive C for the run itself.
    const WorkspaceClearance cleared = ClearWorkspaceAction(state, launcher, {.usesProgramFolder = true});
    if (!cleared)
        return cleared.refusal();
    const QString token = launch::WorkspaceToken();
    // The manifest only tells the journal what the workspace holds; RUN! runs on whatever it is.
    const Outcome<std::optional<WorkspaceManifest>> manifest = ReadManifest();
    return startReported(
        kToolProgram,
        StartTool(state, launcher, {kToolProgram, {}, token, manifest ? *manifest : std::nullopt}));
}

StatusUpdate CreateDefaultWorkspace(RunState& state, base::Desktop& desktop, launch::ToolLauncher& launcher)
{
    const WorkspaceClearance cleared = ClearWorkspaceAction(state, launcher, kLayout);
    if (!cleared)
        return cleared.refusal();
    // Before any file is touched, so that it holds whatever becomes of the steps.
    state.setPreparedKey(RunState::kForceLayout);
    const QString sourceRoot = fileops::CurrentFolder();
    std::optional<WorkspaceLayout> layout;
    const Outcome<> laidOut = RunOnTheWorker(
        state, desktop, [&](base::Desktop& workDesktop, const base::WorkProgress& progress) -> Outcome<> {
            Outcome<WorkspaceLayout> made =
                LayOutWorkspace(workDesktop, sourceRoot, {}, DefaultWorkspaceFiles(), progress);
            if (!made)
                return made.failure();
            layout = *made;
            return {};
        });
    if (!laidOut)
        return NotDone(laidOut.reason());
    if (Outcome<> recorded = record(state, desktop, *layout); !recorded)
        return NotDone(recorded.reason());
    return StatusUpdate::Settled(QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));
}

StatusUpdate ToolEnded(RunState& state, const launch::ProgramEnd& end)
{
    using How = launch::ProgramEnd::How;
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
    case How::NotStarted: {
        // A port the run could not have ("COM1: ...") reads as the cable's refusals before a
        // start do: the COM port and its cause first, where the line has room for them.
        static const QRegularExpression portReason(QStringLiteral("^com[1-9]: "),
                                                   QRegularExpression::CaseInsensitiveOption);
        if (portReason.match(end.reason).hasMatch())
            return NotDone(StepFailed(end.reason).reason);
        return NotDone(StepFailed(QStringLiteral("can't start \"%1\"").arg(end.name), end.reason).reason);
    }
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

#include "flashing.h"

#include "address_lookup.h"
#include "file_ops.h"
#include "program_start.h"
#include "selection.h"
#include "status_text.h"
#include "tool_start.h"
#include "workspace_files.h"
#include "workspace_layout.h"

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

QStringList sourcesOf(const std::vector<CopyStep>& copies)
{
    QStringList sources;
    for (const CopyStep& copy : copies)
        sources << copy.source;
    return sources;
}

// A layout makes the workspace match the choice, or on failure leaves it matching none. It runs
// beside the window's events, which meanwhile find the run busy.
Outcome<> layOut(RunState& state, fileops::Desktop& desktop, const QString& sourceRoot,
                 const std::vector<CopyStep>& copies)
{
    state.SetBusy(true);
    Outcome<> laidOut =
        desktop.runLongWork([&](fileops::Desktop& workDesktop, const fileops::WorkProgress& progress) {
            return LayOutWorkspace(workDesktop, sourceRoot, copies, progress);
        });
    state.SetBusy(false);
    if (!laidOut)
        state.SetPreparedKey(RunState::kForceLayout);
    return laidOut;
}

} // namespace

StatusUpdate Flash(RunState& state, fileops::Desktop& desktop, const FlashChoice& choice,
                   const QString& tableText)
{
    if (!ActionAllowed(state) || !sidesChosen(choice))
        return StatusUpdate::None();
    if (const auto refused = RefusedWhileToolRuns(state))
        return *refused;
    const QString sourceRoot = fileops::CurrentFolder();
    const QString key = catalogue::SelectionKey(choice.model, choice.version);
    const std::vector<CopyStep> copies = FlashWorkspaceFiles(choice);
    const QStringList sources = sourcesOf(copies);
    if (state.PreparedKey() != key || state.PreparedSources() != sources) {
        if (Outcome<> laidOut = layOut(state, desktop, sourceRoot, copies); !laidOut)
            return NotDone(laidOut.reason());
    }
    state.SetPrepared(key, sources);
    const QString startAddress = addresstable::LookupAddress(tableText, key);
    return reported(StartTool(state, desktop, kFlashProgram, FlashArguments(startAddress)));
}

StatusUpdate RunTool(RunState& state, fileops::Desktop& desktop)
{
    if (!ActionAllowed(state))
        return StatusUpdate::None();
    if (const auto refused = RefusedWhileToolRuns(state))
        return *refused;
    return reported(StartTool(state, desktop, kToolProgram, {}));
}

StatusUpdate CreateDefaultWorkspace(RunState& state, fileops::Desktop& desktop)
{
    if (!ActionAllowed(state))
        return StatusUpdate::None();
    if (const auto refused = RefusedWhileToolRuns(state))
        return *refused;
    // Before any file is touched, so that it holds whatever becomes of the steps.
    state.SetPreparedKey(RunState::kForceLayout);
    const QString sourceRoot = fileops::CurrentFolder();
    if (Outcome<> laidOut = layOut(state, desktop, sourceRoot, DefaultWorkspaceFiles()); !laidOut)
        return NotDone(laidOut.reason());
    return StatusUpdate::Settled(QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));
}

StatusUpdate ToolEnded(RunState& state, const fileops::ProgramEnd& end)
{
    using How = fileops::ProgramEnd::How;
    state.ToolEnded(end.name);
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

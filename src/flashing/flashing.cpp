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

std::optional<QString> notDone(const Outcome<>& outcome)
{
    if (outcome)
        return std::nullopt;
    return NotDoneStatus(outcome.reason());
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

// A layout makes the workspace match the choice, or on failure leaves it matching none.
Outcome<> layOut(RunState& state, fileops::Desktop& desktop, const QString& sourceRoot,
                 const std::vector<CopyStep>& copies)
{
    Outcome<> laidOut = LayOutWorkspace(desktop, sourceRoot, copies);
    if (!laidOut)
        state.SetPreparedKey(RunState::kForceLayout);
    return laidOut;
}

} // namespace

std::optional<QString> Flash(RunState& state, fileops::Desktop& desktop, const FlashChoice& choice,
                             const QStringList& tableLines)
{
    if (!ActionAllowed(state) || !sidesChosen(choice))
        return std::nullopt;
    const QString sourceRoot = fileops::CurrentFolder();
    const QString key = catalogue::SelectionKey(choice.model, choice.version);
    const std::vector<CopyStep> copies = FlashWorkspaceFiles(choice);
    const QStringList sources = sourcesOf(copies);
    if (state.PreparedKey() != key || state.PreparedSources() != sources) {
        if (Outcome<> laidOut = layOut(state, desktop, sourceRoot, copies); !laidOut)
            return NotDoneStatus(laidOut.reason());
    }
    state.SetPrepared(key, sources);
    const QString startAddress = addresstable::LookupAddress(tableLines, key);
    return notDone(StartTool(desktop, kFlashProgram, FlashArguments(startAddress)));
}

std::optional<QString> RunTool(RunState& state, fileops::Desktop& desktop)
{
    if (!ActionAllowed(state))
        return std::nullopt;
    return notDone(StartTool(desktop, kToolProgram, {}));
}

std::optional<QString> CreateDefaultWorkspace(RunState& state, fileops::Desktop& desktop)
{
    if (!ActionAllowed(state))
        return std::nullopt;
    // Before any file is touched, so that it holds whatever becomes of the steps.
    state.SetPreparedKey(RunState::kForceLayout);
    const QString sourceRoot = fileops::CurrentFolder();
    if (Outcome<> laidOut = layOut(state, desktop, sourceRoot, DefaultWorkspaceFiles()); !laidOut)
        return NotDoneStatus(laidOut.reason());
    return QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!");
}

QString FlashCommandTooltip(const FlashChoice& choice, const QStringList& tableLines)
{
    if (!sidesChosen(choice))
        return {};
    const QString key = catalogue::SelectionKey(choice.model, choice.version);
    const QString startAddress = addresstable::LookupAddress(tableLines, key);
    // Before its first layout the workspace holds no flash.exe yet; the one that a layout
    // copies there says how it will start.
    const QString sourceRoot = fileops::CurrentFolder();
    const QString laidOutFrom = sourceRoot.isEmpty() ? QString() : sourceRoot + kFlashProgramCopy.source;
    return fileops::DescribeCommand(kFlashProgram, FlashArguments(startAddress), laidOutFrom);
}

} // namespace flashing

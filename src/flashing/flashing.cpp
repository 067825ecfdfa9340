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

std::optional<QString> notDone(const std::optional<QString>& failure)
{
    if (!failure)
        return std::nullopt;
    return NotDoneStatus(*failure);
}

bool sidesChosen(const FlashChoice& choice)
{
    return choice.model != kNotChosen && choice.version != kNotChosen;
}

} // namespace

std::optional<QString> Flash(RunState& state, fileops::Desktop& desktop, const FlashChoice& choice,
                             const QStringList& tableLines)
{
    if (!ActionAllowed(state) || !sidesChosen(choice))
        return std::nullopt;
    const QString sourceRoot = fileops::CurrentFolder();
    const QString key = catalogue::SelectionKey(choice.model, choice.version);
    if (state.PreparedKey() != key) {
        if (const auto failure = LayOutWorkspace(desktop, sourceRoot, FlashWorkspaceFiles(choice)))
            return NotDoneStatus(*failure);
    }
    state.SetPreparedKey(key);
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
    if (const auto failure = LayOutWorkspace(desktop, sourceRoot, DefaultWorkspaceFiles()))
        return NotDoneStatus(*failure);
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

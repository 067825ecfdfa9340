/*
 * Loads the table at start-up and saves it on a click, the two linked by the state's unread flag:
 * a failed load sets it, and a save then asks before replacing the file.
 */
#include "address_table/table_actions.h"

#include "address_table/table_file.h"
#include "file_ops/file_ops.h"

namespace addresstable {

QString TableFilePath(const QString& startDir)
{
    return startDir + QStringLiteral("\\cfg\\efladr.txt");
}

std::optional<QString> LoadTableAtStart(RunState& state, base::Desktop& desktop)
{
    const QString path = TableFilePath(state.StartDir());
    state.setTableUnread(false);
    // LoadTableFile reports a missing file as a failure, so absence is tested first to keep it
    // from raising the error box.
    if (!fileops::FilePresent(path))
        return std::nullopt;
    Outcome<QString> load = LoadTableFile(path);
    if (!load) {
        desktop.showError(load.reason());
        state.setTableUnread(true);
        return std::nullopt;
    }
    return *load;
}

std::optional<StatusUpdate> SaveClick(RunState& state, base::Desktop& desktop, const QString& memoText)
{
    if (!ActionAllowed(state))
        return std::nullopt;
    if (const auto moved = RefusedWhenProgramFolderMoved(state))
        return moved;
    const QString path = TableFilePath(state.StartDir());
    // What could not be read is nowhere else: it is replaced only once the user says so.
    if (state.tableUnread() && !desktop.confirm(ReplaceUnreadTableQuestion(path)))
        return std::nullopt;
    // The flag clears only on success, so after a failed save the next click asks again.
    if (const Outcome<> saved = SaveTableFile(path, memoText); !saved)
        desktop.showError(saved.reason());
    else
        state.setTableUnread(false);
    return std::nullopt;
}

} // namespace addresstable

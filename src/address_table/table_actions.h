#pragma once

#include "base/desktop.h"
#include "run_state/run_state.h"
#include "run_state/status_text.h"

#include <QString>

#include <optional>

// The address table as the window meets it: its load at start-up and the save button.
namespace addresstable {

// The program folder's table file: startDir + "\cfg\efladr.txt".
QString TableFilePath(const QString& startDir);

// Start-up's load of StartDir's table file: the text it holds, for the memo. When the file is
// not there, none, and the memo keeps the default table. When it is there but cannot be read,
// none as well: the error box says so and the state marks the table unread.
std::optional<QString> LoadTableAtStart(RunState& state, base::Desktop& desktop);

// The save button: replaces StartDir's table file with the memo text. Does nothing while the
// run refuses file actions, and refuses while the program folder has moved. A table file that
// could not be read at start-up is replaced only once the user says so, and a save marks it
// read. A failed save leaves the previous file and is told in the error box. Only the refusal
// has words for the status line: none leaves the line as it is, whatever the save did.
std::optional<StatusUpdate> SaveClick(RunState& state, base::Desktop& desktop, const QString& memoText);

} // namespace addresstable

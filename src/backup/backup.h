#pragma once

#include "base/desktop.h"
#include "launch/tool_launcher.h"
#include "run_state/run_state.h"
#include "run_state/status_text.h"

#include <QString>

#include <optional>

// The workspace's one saved copy: c:\e_nk and c:\e_fl beside c:\nk_files and c:\flasher.
// There is no record of it but the disk, so every call looks at the folders anew.
namespace backup {

// What a click leaves on the window.
struct BackupReport {
    StatusUpdate status;
    std::optional<QString> caption; // the backup button's new caption; none: it stays
};

// "RESTORE!" when both backup folders are there, else "CREATE!".
QString CaptionFromDisk();

// The backup button: brings a complete backup back as the workspace, else backs up a
// complete workspace, else reports that there is none. Every click it lets through makes
// the next flash lay the workspace out again. The copies run beside the window's events, as a
// flash's layout does (see RunOnTheWorker): the progress window's Cancel stops them as a failed
// copy would. No words and no caption while the run refuses file actions; refused while a copy
// or a tool runs on drive C or another window changes it, and when drive C cannot be had (see
// fileops::FindDriveC), saying why.
BackupReport BackupClick(RunState& state, base::Desktop& desktop, launch::ToolLauncher& launcher);

// The delete button: moves every backup folder that is there to the trash.
// No words and no caption while the run refuses file actions; refused while a tool runs on
// drive C or another window changes it, and when drive C cannot be had, saying why.
BackupReport DeleteClick(const RunState& state, base::Desktop& desktop, launch::ToolLauncher& launcher);

} // namespace backup

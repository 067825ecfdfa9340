#pragma once

#include "desktop.h"
#include "flash_choice.h"
#include "run_state.h"

#include <QString>
#include <QStringList>

#include <optional>

// The three workspace actions of the window. Each returns the status line's new text, or
// nothing to leave the status line as it is.
namespace flashing {

// "FLASH!": unless the run refuses file actions or a side is not chosen yet, lays the
// workspace out for the choice when it is not already prepared for its model and version,
// then starts c:\flasher\flash.exe with the start address that tableLines give for the
// selection (no argument when there is none). A failed layout is not marked prepared and
// starts nothing; it and a failed start give the NOT DONE text of the first failure.
std::optional<QString> Flash(RunState& state, fileops::Desktop& desktop, const FlashChoice& choice,
                             const QStringList& tableLines);

// "RUN!": starts c:\flasher\flasher.com with no argument, on whatever the workspace holds.
std::optional<QString> RunTool(RunState& state, fileops::Desktop& desktop);

// The default workspace's "CREATE!": marks the workspace as not prepared for any selection,
// then rebuilds it with the default set of files. Reports DONE only when every step worked.
std::optional<QString> CreateDefaultWorkspace(RunState& state, fileops::Desktop& desktop);

// The command a flash click would start now, for the flash button's tooltip; empty while a
// side is not chosen.
QString FlashCommandTooltip(const FlashChoice& choice, const QStringList& tableLines);

} // namespace flashing

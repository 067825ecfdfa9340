#pragma once

#include "desktop.h"
#include "flash_choice.h"
#include "run_state.h"
#include "status_text.h"

#include <QString>
#include <QStringList>

// The three workspace actions of the window, and the end of the tool they start. Each tells
// what it leaves on the status line.
namespace flashing {

// "FLASH!": unless the run refuses file actions or a side is not chosen yet, lays the
// workspace out for the choice unless its manifest on disk shows it laid out for this model,
// version, loader and boot image from this program folder and unchanged since, then starts
// c:\flasher\flash.exe with the start address that tableText gives for the selection (no
// argument when there is none). A failed layout leaves the workspace prepared for nothing and
// starts nothing; it and a failed start give the NOT DONE text of the first failure. Refused
// while a tool runs on drive C (whoever started it) or another window changes the workspace,
// and when the program folder is no longer the one the window opened. Meanwhile drive C is
// held, so that no other window changes the workspace before the tool's console has it.
StatusUpdate Flash(RunState& state, fileops::Desktop& desktop, const FlashChoice& choice,
                   const QString& tableText);

// "RUN!": starts c:\flasher\flasher.com with no argument, on whatever the workspace holds.
// Refused as FLASH! is.
StatusUpdate RunTool(RunState& state, fileops::Desktop& desktop);

// The default workspace's "CREATE!": marks the workspace as not prepared for any selection,
// then rebuilds it with the default set of files. Reports DONE only when every step worked.
// Refused as FLASH! is.
StatusUpdate CreateDefaultWorkspace(RunState& state, fileops::Desktop& desktop);

// A started tool has ended: the workspace is free again, and the status line says how it
// ended ("Quorlin: FLASH.EXE ENDED, EXIT STATUS 0").
StatusUpdate ToolEnded(RunState& state, const fileops::ProgramEnd& end);

// The command a flash click would start now, for the flash button's tooltip; empty while a
// side is not chosen.
QString FlashCommandTooltip(const FlashChoice& choice, const QString& tableText);

// The same for the tool-run button.
QString RunCommandTooltip();

} // namespace flashing

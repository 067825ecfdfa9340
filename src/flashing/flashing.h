#pragma once

#include "base/desktop.h"
#include "flashing/flash_choice.h"
#include "launch/tool_launcher.h"
#include "run_state/run_state.h"
#include "run_state/status_text.h"

#include <QString>
#include <QStringList>

// The three workspace actions of the window, and the end of the tool they start. Each tells
// what it leaves on the status line.
namespace flashing {

// "FLASH!": unless the run refuses file actions or a side is not chosen yet, lays the
// workspace out for the choice unless the manifest on disk proves it laid out for this model,
// version, loader and boot image from this program folder, byte for byte as then, from sources
// unchanged since (ProveWorkspace), then starts c:\flasher\flash.exe with the start address
// that tableText gives for the selection (no argument when there is none). The proof and the
// layout run beside the window's events, with a progress window once they take long. What is
// at the manifest's place and is no plain file of the user's refuses the flash, saying why. A
// failed layout leaves the workspace prepared for nothing and starts nothing; it and a failed
// start give the NOT DONE text of the first failure; a tool started without a window to show in
// (there is no terminal for it) leaves on the line where what it prints goes ("Quorlin: FLASH.EXE
// RUNS WITHOUT A WINDOW, ITS OUTPUT IN /home/u/.local/state/quorlin/tool-output.log"), a tool
// started in a window nothing. Refused while a tool runs on drive C
// (whoever started it) or another window changes the workspace, and when the program folder
// is no longer the one the window opened. Meanwhile drive C is held, so that no other window
// changes the workspace before the tool's console has it, and no console starts the tool before
// the new layout's manifest stands.
StatusUpdate Flash(RunState& state, base::Desktop& desktop, launch::ToolLauncher& launcher,
                   const FlashChoice& choice, const QString& tableText);

// "RUN!": starts c:\flasher\flasher.com with no argument, on whatever the workspace holds, and
// tells what FLASH! tells of it. Refused as FLASH! is.
StatusUpdate RunTool(RunState& state, launch::ToolLauncher& launcher);

// The default workspace's "CREATE!": marks the workspace as not prepared for any selection,
// then rebuilds it with the default set of files. Reports DONE only when every step worked.
// Refused as FLASH! is.
StatusUpdate CreateDefaultWorkspace(RunState& state, base::Desktop& desktop, launch::ToolLauncher& launcher);

// A started tool has ended: the workspace is free again, and the status line says how it
// ended ("Quorlin: FLASH.EXE ENDED, EXIT STATUS 0").
StatusUpdate ToolEnded(RunState& state, const launch::ProgramEnd& end);

// The command a flash click would start now, for the flash button's tooltip; empty while a
// side is not chosen.
QString FlashCommandTooltip(const FlashChoice& choice, const QString& tableText);

// The same for the tool-run button.
QString RunCommandTooltip();

} // namespace flashing

#pragma once

#include "desktop.h"
#include "outcome.h"
#include "run_state.h"

#include <QString>
#include <QStringList>

// Starting the flashing tool's two programs from the workspace, one at a time.
namespace flashing {

inline const QString kFlashProgram = QStringLiteral("c:\\flasher\\flash.exe");
inline const QString kToolProgram = QStringLiteral("c:\\flasher\\flasher.com");

// The flash program's arguments: the start address as one argument, as it stands, or none
// when the table has no address.
QStringList FlashArguments(const QString& startAddress);

// Starts a workspace program without waiting for it, in the current directory (the program
// folder), and notes it as running; fails with why ("can't start \"c:\\flasher\\flash.exe\": why!",
// "flash.exe needs wine32: why!").
Outcome<> StartTool(RunState& state, fileops::Desktop& desktop, const QString& program,
                    const QStringList& arguments);

} // namespace flashing

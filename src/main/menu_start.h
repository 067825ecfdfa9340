#pragma once

#include "desktop.h"
#include "outcome.h"

#include <QSettings>

#include <filesystem>

// A start through the desktop entry with no folder named, where the current directory is
// whatever the menu left (the home folder, most often) and nobody reads standard error.
namespace menustart {

// The title of the folder chooser.
inline const QString kChooseFolderTitle = QStringLiteral("Choose the program folder");

// Enters the last program folder remembered in `settings`, while it can still be entered;
// else asks for one with the desktop's folder chooser and enters the choice, checked as a
// folder named on the command line is. A cancelled chooser leaves the current directory
// as it was, and is no failure. Fails, with the reason in the command line's words, when the
// chosen folder cannot be entered.
Outcome<> EnterFolderFromMenu(fileops::Desktop& desktop, QSettings& settings);

// Remembers the current directory in `settings` as the last program folder, when the window
// opened on it as a complete one (its "\cfg\info.txt" is there, where startDir names it), so
// that a start from the menu never lands on a folder that is not one. The folder is kept as
// its own bytes, so any name comes back as it was.
void RememberProgramFolder(QSettings& settings, const QString& startDir);

} // namespace menustart

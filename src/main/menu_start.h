#pragma once

#include "base/desktop.h"
#include "base/outcome.h"

#include <QSettings>

#include <filesystem>

// A start through the desktop entry with no folder named, where the current directory is
// whatever the menu left (the home folder, most often) and nobody reads standard error. The
// settings are those of fileops::SettingsFile().
namespace menustart {

// The title of the folder chooser.
inline const QString kChooseFolderTitle = QStringLiteral("Choose the program folder");

// Enters the last program folder remembered in `settings` while it is still a complete one
// (its "\cfg\info.txt" is there), and takes the Wine prefix it was used with: WINEPREFIX is set
// as it was then, or unset where it was unset. Else, the current directory as it was, asks for
// a folder with the desktop's folder chooser and enters the choice, checked as a folder named
// on the command line is, with the Wine prefix as the environment names it. A cancelled
// chooser leaves the current directory as it was, and is no failure. Fails, with the reason in
// the command line's words, when the chosen folder cannot be entered.
// Where nothing is remembered yet, the last program folder in the settings file of earlier
// versions (quorlin.ini, in the same configuration folder) is carried over, once: that file
// goes.
Outcome<> EnterFolderFromMenu(base::Desktop& desktop, QSettings& settings);

// Remembers the current directory in `settings` as the last program folder, with the Wine
// prefix it is used with (WINEPREFIX, or none), when the window opened on it as a complete one
// (its "\cfg\info.txt" is there, where startDir names it), so that a start from the menu never
// lands on a folder that is not one. The folder and the prefix are kept as their own bytes, so
// any name comes back as it was. Written at once; fails, saying why, when it cannot be.
Outcome<> RememberProgramFolder(QSettings& settings, const QString& startDir);

} // namespace menustart

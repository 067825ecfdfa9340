#pragma once

#include "base/outcome.h"

#include <QSettings>
#include <QString>

namespace fileops {

// Quorlin's one settings file, which keeps the port mappings and the last program folder with
// its Wine prefix: quorlin/quorlin.conf in the user's configuration folder ($XDG_CONFIG_HOME,
// or ~/.config; on Windows the user's local application data). Every setting is read from it
// as QSettings(SettingsFile(), QSettings::IniFormat) reads it.
QString SettingsFile();

// Writes what changed in `settings` (opened on SettingsFile()) to the file, with QSettings'
// own atomic write (a temporary file renamed over the old one, so a failed write leaves the old
// file whole), for the user alone: its folder, where it is made, has mode 0700, and the file is
// never writable by group or others (one that was loses those bits first). Fails, naming the
// file, when it could not be written.
Outcome<> SaveSettings(QSettings& settings);

} // namespace fileops

#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/terminal.h is inside launch"
#endif

#include <QString>
#include <QStringList>

// The terminal window a tool's console shows in on a Wine host, and the display it needs.
namespace launch::terminal {

// Whether there is a display to show a window on: X (DISPLAY) or Wayland (WAYLAND_DISPLAY).
bool DisplayPresent();

// The terminal program the tool's console shows in (x-terminal-emulator, then xterm), or empty
// when there is none or no display to show it on.
QString Program();

// The terminal's arguments that run `words`, the console and its own words: each reaches the
// terminal as a word of its own after -e, since a single word there is run by some terminals
// through a shell when it cannot be executed.
QStringList Arguments(const QStringList& words);

} // namespace launch::terminal

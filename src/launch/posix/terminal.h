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

// The terminal program the tool's console shows in, for the display there is, as PATH finds it
// (see fileops::FindProgram); empty when there is none, or no display.
// - On X (DISPLAY set): x-terminal-emulator, then xterm.
// - On Wayland: x-terminal-emulator where the terminal it leads to (through the alternatives'
//   links) is one of the Wayland terminals below, then foot, alacritty and konsole, in that
//   order. Without X, a terminal that needs it (xterm and its kin, also behind
//   x-terminal-emulator) is never chosen: it could only fail.
QString Program();

// The terminal's arguments that run `words`, the console and its own words: each reaches the
// terminal as a word of its own after -e, since a single word there is run by some terminals
// through a shell when it cannot be executed. Every terminal Program() chooses takes them so:
// x-terminal-emulator by Debian's policy for it, xterm, alacritty and konsole by -e taking the
// rest of the words as the command, foot by taking them after its -e, which it ignores.
QStringList Arguments(const QStringList& words);

} // namespace launch::terminal

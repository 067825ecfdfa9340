#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/window_report.h is inside launch"
#endif

#include <string>

// The console's word to the window that started it: one line on a local socket of the window's
// tool watch, when the tool has ended or could not start.
namespace console {

// The socket to the window, or -1: without it the tool still runs, the window just does not hear
// of it (it reads the lock's report instead).
int ConnectReport(const std::string& path);

// Sends one line, "exited 3" say; nothing when there is no socket or the window has gone.
void SendLine(int socket, const std::string& line);

} // namespace console

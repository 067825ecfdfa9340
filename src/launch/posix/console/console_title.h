#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/console_title.h is inside launch"
#endif

#include <string>

namespace console {

// Titles the terminal window the console runs in, when it runs in one, as the terminal may be
// given it: a control character in the title would end the title's escape sequence early and
// have the terminal read the rest as its own commands, so each shows as "?".
void SetTitle(const std::string& title);

} // namespace console

#pragma once

// Inside launch: other modules use its public headers.
#ifndef QUORLIN_INSIDE_LAUNCH
#error "launch/posix/console/console_title.h is inside launch"
#endif

#include <string>

namespace console {

// Titles the terminal window the console runs in, when it runs in one, as every terminal may be
// given it: in printable ASCII alone, each other byte shown as "?". A control character in the
// title would end the title's escape sequence early and have the terminal read the rest as its
// own commands; so would a byte 0x80-0x9F in a terminal that reads 8-bit controls, and every
// character beyond ASCII holds such bytes in UTF-8.
void SetTitle(const std::string& title);

} // namespace console

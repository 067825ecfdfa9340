/*
 * Sends a non-empty title to stdout as a single escape sequence when stdout is a terminal.
 */
#include "launch/posix/console/console_title.h"

#include <cstdio>

#include <unistd.h>

namespace console {

void SetTitle(const std::string& title)
{
    if (title.empty() || !::isatty(STDOUT_FILENO))
        return;
    std::string shown;
    for (const unsigned char c : title)
        shown += c >= 0x20 && c < 0x7F ? char(c) : '?';
    std::printf("\033]0;%s\007", shown.c_str());
    // The sequence has no newline, so a line-buffered stdout would hold it back.
    std::fflush(stdout);
}

} // namespace console

/*
 * Turns what a DOSBox run leaves behind into the tool's end, and clears the run's folder. A
 * negative wait status or a signal decides first, then the number in the status file, and DOSBox's
 * own exit status only when that file gives none.
 */
#include "launch/posix/console/dosbox_end.h"

#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace console {

int StatusWritten(const std::string& statusFile)
{
    FILE* in = std::fopen(statusFile.c_str(), "r");
    if (!in)
        return -1;
    char line[32] = "";
    const bool whole = std::fgets(line, sizeof line, in) && std::strchr(line, '\n');
    std::fclose(in);
    int status = -1;
    // "3" with its newline gives 3; "300", an empty line or a line still without its newline gives
    // -1.
    if (!whole || std::sscanf(line, "%d", &status) != 1 || status < 0 || status > 255)
        return -1;
    return status;
}

RunEnd EndOfDosBoxRun(const std::string& name, int status, int execError, const std::string& statusFile)
{
    const int dosStatus = StatusWritten(statusFile);
    // WEXITSTATUS below has a meaning only after a normal exit, so these cases must leave first.
    if (status < 0 || WIFSIGNALED(status))
        return EndOfRun(name, status, execError);
    if (dosStatus >= 0)
        return ExitedWith(name, dosStatus);
    if (WEXITSTATUS(status) == 0)
        return {"closed", '\n' + name + "'s window was closed while it ran.\n"};
    const std::string why = "DOSBox ended with exit status " + std::to_string(WEXITSTATUS(status));
    return {"failed " + why, '\n' + name + " could not be started: " + why + ".\n"};
}

void RemoveRunFolder(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + '/' + name;
        struct stat status {};
        // lstat looks at the link itself, so a link to a folder is unlinked, not entered.
        if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            RemoveRunFolder(path);
        else
            ::unlink(path.c_str());
    }
    ::closedir(listing);
    ::rmdir(folder.c_str());
}

} // namespace console

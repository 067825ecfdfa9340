/*
 * Puts a COM port on a device in a Wine prefix and takes it off again, running Wine's own reg for
 * the registry and changing the dosdevices link with plain system calls. Neither MapPort nor
 * UnmapPort waits for Wine, so the caller runs SettleWine first and goes on only if it returns an
 * empty string. Both change the registry before the link and stop at the first failure, which can
 * leave the registry changed and the link as it was.
 */
#include "launch/posix/wine_prefix_ports.h"

#include "launch/posix/console/program_run.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace launch::wineports {

namespace {

// Tries of Wine's device manager, 100 ms apart: a prefix made anew takes seconds.
constexpr int kSettleTries = 300;
// 300 pauses of 100 ms make 30 s, and the time each sc run takes comes on top.
constexpr long kSettlePauseNs = 100'000'000;

const char* const kPortsKey = "HKLM\\Software\\Wine\\Ports";

// Runs one of Wine's programs with what it prints kept, in `printed`: whether it ended well.
bool runWine(const std::string& wine, std::vector<std::string> words, std::string& printed)
{
    // The pointers lead into `wine` and `words`, which both outlive the call; the null entry ends
    // the list.
    std::vector<char*> command{const_cast<char*>(wine.c_str())};
    for (std::string& word : words)
        command.push_back(word.data());
    command.push_back(nullptr);
    int execError = 0;
    const int status = console::RunQuietly(command, printed, execError);
    if (status < 0)
        printed = wine + " could not be started: " + std::strerror(execError);
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// "what: Wine's last line", or "what" where it said nothing.
std::string failed(const std::string& what, const std::string& printed)
{
    // Line ends at the tail go first, or the last line would come out empty: "one\ntwo\r\n" gives
    // "two".
    std::string said = printed;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
        said.pop_back();
    const std::size_t lastLine = said.find_last_of('\n');
    if (lastLine != std::string::npos)
        said = said.substr(lastLine + 1);
    return said.empty() ? what : what + ": " + said;
}

std::string linkOf(const std::string& dosdevices, const std::string& port)
{
    std::string name = port;
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return dosdevices + '/' + name;
}

// Where the link leads, or empty where it is no link.
std::string targetOf(const std::string& link)
{
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length < 0 ? std::string() : std::string(target, std::size_t(length));
}

} // namespace

std::string SettleWine(const std::string& wine)
{
    std::string printed;
    for (int attempt = 0; attempt < kSettleTries; ++attempt) {
        // A stopped service can be queried successfully too, so the exit status alone does not
        // settle it.
        if (runWine(wine, {"sc", "query", "MountMgr"}, printed)
            && printed.find("RUNNING") != std::string::npos)
            return {};
        const timespec pause{0, kSettlePauseNs};
        ::nanosleep(&pause, nullptr);
    }
    return failed("Wine's device manager did not start", printed);
}

std::string MapPort(const std::string& wine, const std::string& dosdevices, const std::string& port,
                    const std::string& device)
{
    std::string printed;
    if (!runWine(wine, {"reg", "add", kPortsKey, "/v", port, "/d", device, "/f"}, printed))
        return failed("the Wine prefix's registry can't be written", printed);
    const std::string link = linkOf(dosdevices, port);
    if (targetOf(link) == device)
        return {};
    // symlink() does not replace an existing name, but rename() does so in one step, so the port
    // is never without a link in between. The process id keeps two consoles from sharing the
    // temporary name.
    const std::string made = link + "-quorlin-" + std::to_string(::getpid());
    ::unlink(made.c_str());
    if (::symlink(device.c_str(), made.c_str()) != 0)
        return link + " can't be made: " + std::strerror(errno);
    if (::rename(made.c_str(), link.c_str()) != 0) {
        // Kept now, since unlink() and lstat() may overwrite errno before the reason is written.
        const int error = errno;
        ::unlink(made.c_str());
        struct stat status {};
        if (::lstat(link.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            return link + " is a folder";
        return link + " can't be replaced: " + std::strerror(error);
    }
    return {};
}

std::string UnmapPort(const std::string& wine, const std::string& dosdevices, const std::string& port,
                      const std::string& device)
{
    std::string printed;
    // A port never mapped there has no value to delete.
    if (runWine(wine, {"reg", "query", kPortsKey, "/v", port}, printed)
        && !runWine(wine, {"reg", "delete", kPortsKey, "/v", port, "/f"}, printed))
        return failed("the Wine prefix's registry can't be written", printed);
    const std::string link = linkOf(dosdevices, port);
    // The link's text is compared as written, so another path to the same device does not match
    // and that link stays.
    if (!device.empty() && targetOf(link) == device && ::unlink(link.c_str()) != 0)
        return link + " can't be removed: " + std::strerror(errno);
    return {};
}

} // namespace launch::wineports

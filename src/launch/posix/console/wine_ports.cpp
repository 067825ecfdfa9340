#include "launch/posix/console/wine_ports.h"

#include "launch/posix/console/program_run.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace console {

namespace {

// Maps the tool's COMn onto a device in the Wine prefix's registry, where a running
// wineserver sees it; false (with why printed) when wine could not.
bool mapWinePort(const char* wine, const std::string& mapping)
{
    const std::size_t equals = mapping.find('=');
    std::string port = mapping.substr(0, equals);
    std::string device = equals == std::string::npos ? std::string() : mapping.substr(equals + 1);
    std::printf("%s is %s.\n", port.c_str(), device.c_str());
    std::fflush(stdout);
    std::string key = "HKLM\\Software\\Wine\\Ports";
    std::string value = "/v", data = "/d", force = "/f", reg = "reg", add = "add";
    std::vector<char*> command{
        const_cast<char*>(wine), reg.data(),   add.data(), key.data(), value.data(), port.data(), data.data(),
        device.data(),           force.data(), nullptr};
    int execError = 0;
    const int status = RunCommand(command, execError);
    if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    std::printf("\n%s could not be mapped onto %s in the Wine prefix.\n", port.c_str(), device.c_str());
    return false;
}

// Whether Wine's device links already put each COMn on its DEVICE: Wine makes them from the
// registry when its server starts, and keeps them while it runs.
bool portsLive(const std::vector<std::string>& mappings)
{
    const char* prefix = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    const std::string devices =
        (prefix && *prefix ? std::string(prefix) : std::string(home ? home : "") + "/.wine") + "/dosdevices/";
    for (const std::string& mapping : mappings) {
        const std::size_t equals = mapping.find('=');
        std::string link = mapping.substr(0, equals);
        for (char& c : link)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        char target[4096];
        const ssize_t length = ::readlink((devices + link).c_str(), target, sizeof target - 1);
        if (length < 0 || std::string(target, std::size_t(length)) != mapping.substr(equals + 1))
            return false;
    }
    return true;
}

// Waits, up to a bound, for the running Wine server to end by itself (it does a few seconds
// after its last program), so that the tool's start makes a new one that reads the mapping.
bool waitForWineServer(const char* wine)
{
    std::string server = wine;
    server = server.substr(0, server.rfind('/') + 1) + "wineserver";
    std::string waitFlag = "-w";
    std::printf("Waiting for Wine to take the COM ports over.\n");
    std::fflush(stdout);
    int execError = 0;
    const pid_t child = StartCommand({server.data(), waitFlag.data(), nullptr}, execError);
    if (child < 0 || execError != 0)
        return false;
    for (int tenths = 0; tenths < 300; ++tenths) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ::usleep(100'000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
}

} // namespace

std::string MapWinePorts(const char* wine, const std::vector<std::string>& mappings)
{
    for (const std::string& port : mappings) {
        if (!mapWinePort(wine, port))
            return port.substr(0, port.find('=')) + " could not be mapped";
    }
    // A mapping the running Wine has not taken would leave the tool on another device.
    if (!mappings.empty() && !portsLive(mappings) && !waitForWineServer(wine))
        return "COM ports could not be mapped";
    return {};
}

} // namespace console

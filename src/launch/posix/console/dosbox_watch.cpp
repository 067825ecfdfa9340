#include "launch/posix/console/dosbox_watch.h"

#include "launch/posix/console/dosbox_end.h"
#include "launch/posix/console/kept_names.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace console {

namespace {

// How often the status file and DOSBox's end are looked at while DOSBox prints nothing.
constexpr int kLookMs = 50;

// A pseudo-terminal for DOSBox's output: the side read here, and DOSBox's side, its standard
// output and error. Both -1 where there is none: DOSBox then prints where the console does, and
// what it says of the ports goes unread.
struct OutputTerminal {
    int ours = -1;
    int dosbox = -1;
};

OutputTerminal openOutputTerminal()
{
    const int ours = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (ours < 0 || ::grantpt(ours) != 0 || ::unlockpt(ours) != 0
        || ::ptsname_r(ours, name, sizeof name) != 0) {
        if (ours >= 0)
            ::close(ours);
        return {};
    }
    const int dosbox = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (dosbox < 0) {
        ::close(ours);
        return {};
    }
    // Passed on as it comes: no line end rewritten, nothing echoed back.
    termios settings{};
    if (::tcgetattr(dosbox, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(dosbox, TCSANOW, &settings);
    }
    ::fcntl(ours, F_SETFL, ::fcntl(ours, F_GETFL) | O_NONBLOCK);
    return {ours, dosbox};
}

// The COM port whose device DOSBox says it could not open, from a line of its output
// ("Serial1: Serial Port "ttyUSB0" could not be opened."): its number, or 0 for any other line.
int portNotOpened(const std::string& line)
{
    int number = 0;
    if (line.find("could not be opened") == std::string::npos
        || std::sscanf(line.c_str(), "Serial%d:", &number) != 1)
        return 0;
    return number >= 1 && number <= 9 ? number : 0;
}

RunEnd portFailed(const std::string& name, int number, const std::vector<std::string>& ports)
{
    const std::string port = "COM" + std::to_string(number);
    const std::string why = port + ": DOSBox could not open the device";
    std::string told = why, said = why;
    for (const std::string& mapping : ports) {
        if (mapping.compare(0, port.size() + 1, port + '=') == 0) {
            told += ": " + KeptAsWritten(mapping.substr(port.size() + 1));
            said += ": " + mapping.substr(port.size() + 1);
        }
    }
    return {"failed " + told, '\n' + name + " was stopped: " + said + ".\n", 126};
}

} // namespace

void RunDosBox(const std::vector<char*>& command, const std::string& name, const std::string& statusFile,
               const std::vector<std::string>& ports, const std::vector<int>& kept,
               const std::function<void(const RunEnd&)>& toolEnded)
{
    const OutputTerminal output = openOutputTerminal();
    int execError = 0;
    const pid_t dosbox = StartCommand(command, execError, kept, output.dosbox);
    if (output.dosbox >= 0)
        ::close(output.dosbox);
    int ours = output.ours;
    if (dosbox < 0 || execError != 0) {
        if (ours >= 0)
            ::close(ours);
        if (dosbox > 0)
            ::waitpid(dosbox, nullptr, 0);
        toolEnded(EndOfRun(name, -1, execError));
        return;
    }
    bool told = false;
    const auto tell = [&](const RunEnd& end) {
        told = true;
        toolEnded(end);
    };
    std::string line;
    const auto passOutputOn = [&] {
        char buffer[4096];
        while (ours >= 0) {
            const ssize_t got = ::read(ours, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && errno == EAGAIN)
                break;
            if (got <= 0) {
                // EIO: DOSBox's side is closed, DOSBox has ended.
                ::close(ours);
                ours = -1;
                break;
            }
            std::fwrite(buffer, 1, std::size_t(got), stdout);
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] != '\n') {
                    if (line.size() < sizeof buffer)
                        line += buffer[i];
                    continue;
                }
                if (const int port = portNotOpened(line); port > 0 && !told) {
                    ::kill(dosbox, SIGTERM);
                    tell(portFailed(name, port, ports));
                }
                line.clear();
            }
        }
        std::fflush(stdout);
    };
    int status = 0;
    for (;;) {
        if (ours >= 0) {
            pollfd ready{ours, POLLIN, 0};
            ::poll(&ready, 1, kLookMs);
        } else {
            ::usleep(kLookMs * 1000);
        }
        passOutputOn();
        if (const int exitStatus = told ? -1 : StatusWritten(statusFile); exitStatus >= 0)
            tell(ExitedWith(name, exitStatus));
        const pid_t ended = ::waitpid(dosbox, &status, WNOHANG);
        if (ended == dosbox || (ended < 0 && errno != EINTR))
            break;
    }
    passOutputOn();
    if (ours >= 0)
        ::close(ours);
    if (!told)
        tell(EndOfDosBoxRun(name, status, 0, statusFile));
}

} // namespace console

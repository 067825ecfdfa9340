#include "launch/posix/console/window_report.h"

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace console {

int ConnectReport(const std::string& path)
{
    if (path.empty())
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

void SendLine(int socket, const std::string& line)
{
    if (socket < 0)
        return;
    const std::string text = line + '\n';
    // Quorlin may have closed meanwhile; the tool's end is printed all the same.
    [[maybe_unused]] const ssize_t written = ::write(socket, text.data(), text.size());
}

} // namespace console

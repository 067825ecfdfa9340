#include "launch/posix/console/wine_ports.h"

#include "launch/posix/wine_prefix_ports.h"

#include <cstdio>
#include <cstdlib>

namespace console {

namespace {

// The folder of Wine's device links: $WINEPREFIX/dosdevices, or ~/.wine/dosdevices.
std::string deviceLinks()
{
    const char* prefix = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    return (prefix && *prefix ? std::string(prefix) : std::string(home ? home : "") + "/.wine")
        + "/dosdevices";
}

} // namespace

std::string PrepareWine(const char* wine, const std::vector<std::string>& mappings)
{
    // Without ports to map, a Wine that does not settle is the tool's own to meet.
    if (const std::string why = launch::wineports::SettleWine(wine); !why.empty() && !mappings.empty())
        return "COM ports could not be mapped: " + why;
    for (const std::string& mapping : mappings) {
        const std::size_t equals = mapping.find('=');
        const std::string port = mapping.substr(0, equals);
        const std::string device = equals == std::string::npos ? std::string() : mapping.substr(equals + 1);
        std::printf("%s is %s.\n", port.c_str(), device.c_str());
        std::fflush(stdout);
        if (const std::string why = launch::wineports::MapPort(wine, deviceLinks(), port, device);
            !why.empty())
            return port + " could not be mapped: " + why;
    }
    return {};
}

} // namespace console

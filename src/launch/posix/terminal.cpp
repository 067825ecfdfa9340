#include "launch/posix/terminal.h"

#include "file_ops/posix/program_lookup.h"

#include <QFileInfo>

namespace launch::terminal {

namespace {

// Terminals that open on Wayland without X, in the order they are looked for.
const QStringList kWaylandTerminals{QStringLiteral("foot"), QStringLiteral("alacritty"),
                                    QStringLiteral("konsole")};

// Whether the terminal at `path` is one that opens on Wayland: the program the links lead to
// (x-terminal-emulator, through /etc/alternatives) is what runs.
bool opensOnWayland(const QString& path)
{
    return kWaylandTerminals.contains(QFileInfo(QFileInfo(path).canonicalFilePath()).fileName());
}

} // namespace

bool DisplayPresent()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString Program()
{
    const bool x = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    QStringList names;
    if (x || wayland)
        names << QStringLiteral("x-terminal-emulator");
    if (x)
        names << QStringLiteral("xterm");
    if (wayland)
        names << kWaylandTerminals;
    for (const QString& name : names) {
        const QString found = fileops::FindProgram(name);
        if (!found.isEmpty() && (x || opensOnWayland(found)))
            return found;
    }
    return {};
}

QStringList Arguments(const QStringList& words)
{
    return QStringList{QStringLiteral("-e")} + words;
}

} // namespace launch::terminal

#include "launch/posix/terminal.h"

#include <QStandardPaths>

namespace launch::terminal {

bool DisplayPresent()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString Program()
{
    if (!DisplayPresent())
        return {};
    for (const QString& name : {QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QStringList Arguments(const QStringList& words)
{
    return QStringList{QStringLiteral("-e")} + words;
}

} // namespace launch::terminal

#include "launch/launch_host.h"
#include "launch/port_mappings.h"

#include <QProcess>

#include <qt_windows.h>

// The tool on Windows: a console program in a console window of its own.
namespace launch {

Outcome<> host::StartTool(const HostCommand& command, std::function<void(const ProgramEnd&)> ended,
                          QObject* watchParent)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setWorkingDirectory(command.workingDirectory);
    // The tool is a console program: it gets a console of its own, shown normally, where
    // the user can read it and answer it (a GUI parent would otherwise hide it).
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags &= ~DWORD(CREATE_NO_WINDOW);
        arguments->flags |= CREATE_NEW_CONSOLE;
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_SHOWNORMAL;
    });
    if (!process.startDetached())
        return Failure{process.errorString().toLower()};
    // Its end is not watched here: the workspace is free again at once.
    QMetaObject::invokeMethod(
        watchParent,
        [ended = std::move(ended), name = command.name] {
            ended({name, ProgramEnd::How::Unknown, 0, QString()});
        },
        Qt::QueuedConnection);
    return {};
}

// A tool on Windows holds no lock, so no run is ever found running.
bool host::RunWatched(const QString&, const QObject*)
{
    return false;
}

void host::WatchRun(const RunReport&, std::function<void(const ProgramEnd&)>, QObject*) {}

// Windows's own COM ports are the tool's: there is nothing of ours to take out.
Outcome<> ForgetPortInPrefix(const PortMapping&)
{
    return {};
}

} // namespace launch

#include "launch/program_start.h"
#include "base/kept_names.h"
#include "file_ops/drive_paths.h"
#include "file_ops/host_roots.h"
#include "file_ops/posix/program_lookup.h"
#include "file_ops/posix/wine_prefix.h"
#include "launch/launch_host.h"
#include "launch/port_mappings.h"
#include "launch/posix/dosbox_run.h"
#include "launch/posix/port_devices.h"
#include "launch/posix/program_kind.h"
#include "launch/posix/terminal.h"
#include "launch/posix/wine_support.h"

#include <QFileInfo>
#include <QRegularExpression>

// Programs on a Wine host: native ones as they are and Windows ones through wine, in a terminal
// window where there is one; DOS ones in DOSBox's own window.
namespace launch {

using fileops::DisplayPath;
using fileops::HostPath;
using fileops::WinePrefixMade;

namespace {

// "flash.exe needs wine32: why", the reason a program cannot start here for want of something.
Failure needs(const QString& windowsProgram, const QString& what, const QString& why)
{
    return Failure{QStringLiteral("%1 needs %2: %3").arg(windowsProgram.section(u'\\', -1), what, why)};
}

Failure cannotStart(const QString& windowsProgram, const QString& why)
{
    return Failure{QStringLiteral("can't start \"%1\": %2").arg(windowsProgram, why)};
}

// The drive C the mappings are remembered for, by its bytes.
QByteArray driveCName()
{
    return fileops::NativePath(fileops::DriveCRoot());
}

// A program run in DOSBox by us: C: on drive C, D: the working folder, the mapped ports.
Outcome<HostCommand> planDosStart(HostCommand command, const QList<PortMapping>& ports)
{
    const QString dosbox = fileops::FindProgram(QStringLiteral("dosbox"));
    if (dosbox.isEmpty())
        return needs(command.name, QStringLiteral("dosbox"),
                     QStringLiteral("DOSBox, which runs DOS programs, is not installed"));
    if (!terminal::DisplayPresent())
        return needs(command.name, QStringLiteral("a display"),
                     QStringLiteral("DOSBox shows DOS programs in a window of its own"));
    const Outcome<QString> commandLine = dosbox::DosCommandLine(command.name, command.arguments);
    if (!commandLine)
        return commandLine.failure();
    QStringList serialLines;
    for (const PortMapping& mapping : ports)
        serialLines << dosbox::SerialLine(mapping.number, mapping.device);
    command.dosBox = DosBoxRun{.driveC = fileops::DriveCRoot(),
                               .workingFolder = command.workingDirectory,
                               .commandLine = *commandLine,
                               .toolName = command.name.section(u'\\', -1).toUpper(),
                               .userConfig = dosbox::UserConfig(),
                               .serialLines = serialLines};
    command.program = dosbox;
    command.arguments.clear();
    // Its own window shows the tool; a terminal would show only DOSBox's lines.
    command.terminal.clear();
    return command;
}

// What stops a Windows program of this kind in this Wine prefix, told before the start.
Outcome<> checkPrefix(const QString& windowsProgram, ProgramKind kind)
{
    const wine::PrefixKind prefix = wine::PrefixAbilities();
    const QString moveAside = QStringLiteral("; move it aside and let Quorlin make a new one");
    if (kind == ProgramKind::Windows32 && prefix == wine::PrefixKind::Only64Bit)
        return needs(windowsProgram, QStringLiteral("a new Wine prefix"),
                     QStringLiteral("the Wine prefix was made without 32-bit support") + moveAside);
    if (kind == ProgramKind::Windows64 && prefix == wine::PrefixKind::Only32Bit)
        return needs(windowsProgram, QStringLiteral("a new Wine prefix"),
                     QStringLiteral("the Wine prefix is a 32-bit one, where no 64-bit program runs")
                         + moveAside);
    return {};
}

// A POSIX shell word, so the line can be pasted into one.
QString shellQuoted(const QString& word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString escaped = word;
    escaped.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + escaped + u'\'';
}
} // namespace

namespace host {

Outcome<HostCommand> PlanStart(const QString& windowsProgram, const QStringList& arguments,
                               const QString& workingDirectory, const QString& kindFrom, bool toStart)
{
    const QString hostProgram = HostPath(windowsProgram);
    // What will be copied there decides, where it is named: the click starts that one.
    const bool laidOutFrom = !kindFrom.isEmpty() && QFileInfo(HostPath(kindFrom)).isFile();
    const QString inspected = laidOutFrom ? HostPath(kindFrom) : hostProgram;

    HostCommand command{.name = windowsProgram,
                        .program = hostProgram,
                        .arguments = arguments,
                        .workingDirectory = workingDirectory,
                        .terminal = terminal::Program()};
    const ProgramKind kind = KindOf(inspected, windowsProgram);
    switch (kind) {
    case ProgramKind::Missing:
        return cannotStart(windowsProgram, QStringLiteral("it is missing"));
    case ProgramKind::Other:
        return cannotStart(windowsProgram, QStringLiteral("it is no program this system can start"));
    case ProgramKind::Native:
        return command;
    case ProgramKind::Windows64:
    case ProgramKind::Windows32:
    case ProgramKind::Dos:
    case ProgramKind::WindowsOther:
        break;
    }
    const QList<PortMapping> ports = StoredPortMappings(driveCName());
    if (Outcome<> portsReady = CheckPortDevices(ports, toStart ? PortLook::Opened : PortLook::ByName);
        !portsReady)
        return portsReady.failure();
    for (const PortMapping& mapping : ports)
        command.ports << QStringLiteral("COM%1=%2").arg(mapping.number).arg(mapping.device);
    if (kind == ProgramKind::Dos)
        return planDosStart(command, ports);

    command.program = fileops::FindProgram(QStringLiteral("wine"));
    command.underWine = true;
    if (command.program.isEmpty())
        return needs(windowsProgram, QStringLiteral("wine"), QStringLiteral("Wine is not installed"));
    if (kind == ProgramKind::Windows32 && !wine::Runs32Bit(command.program))
        return needs(windowsProgram, QStringLiteral("wine32"),
                     QStringLiteral("the 32-bit Wine (wine32:i386) is not installed"));
    if (Outcome<> prefixReady = checkPrefix(windowsProgram, kind); !prefixReady)
        return prefixReady.failure();
    // Wine finds c: in the same prefix, so the program keeps its Windows path.
    command.arguments = QStringList{windowsProgram} + arguments;
    // Wine's own debug lines would bury what the tool says, unless the user asked for them.
    if (qEnvironmentVariableIsEmpty("WINEDEBUG"))
        command.environment << QStringLiteral("WINEDEBUG=-all");
    if (!WinePrefixMade())
        command.note =
            QStringLiteral("Wine is setting up drive C for the first time; this takes a few seconds.");
    return command;
}

QString DescribeStart(const Outcome<HostCommand>& plan)
{
    if (!plan)
        return u'\n' + WithoutMarks(plan.reason()) + u'!';
    QString start;
    if (plan->dosBox)
        start =
            QStringLiteral("\nruns here in DOSBox (%1), in DOSBox's own window: %2, with C: on drive C and "
                           "D: the working folder; its last screen stays until a key is pressed")
                .arg(DisplayPath(plan->program), plan->dosBox->commandLine);
    else if (!plan->terminal.isEmpty())
        start =
            QStringLiteral("\nruns here as: %1\nin a terminal window (%2)")
                .arg(JoinedWords(DisplayPath(plan->program), plan->arguments, shellQuoted), plan->terminal);
    else
        start =
            QStringLiteral("\nruns here as: %1\nwithout a window, since there is no terminal program for "
                           "the display (on X x-terminal-emulator or xterm, on Wayland foot, alacritty or "
                           "konsole) or no display: it cannot be answered, and what it prints goes to %2")
                .arg(JoinedWords(DisplayPath(plan->program), plan->arguments, shellQuoted), ToolOutputLog());
    QStringList ports;
    for (const QString& port : plan->ports)
        ports << port.section(u'=', 0, 0) + QStringLiteral(" on ") + port.section(u'=', 1);
    if (!ports.isEmpty())
        start += QStringLiteral("\nits COM ports (quorlin --port): ") + ports.join(QStringLiteral(", "));
    return start;
}

} // namespace host

} // namespace launch

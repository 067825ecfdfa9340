#include "program_start.h"
#include "drive_paths.h"
#include "host_roots.h"
#include "launch_host.h"
#include "wine/wine_prefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

// Programs on a Wine host: native ones as they are, Windows and DOS ones through wine, in a
// terminal window where there is one.
namespace launch {

using fileops::DisplayPath;
using fileops::HostCommand;
using fileops::HostPath;
using fileops::WinePrefixMade;

namespace {

enum class ProgramKind {
    Missing,
    Native,
    Windows64, // a 64-bit Windows program
    Windows32, // a 32-bit Windows program, or a 16-bit one
    Dos,       // a DOS program: "MZ" without a Windows header, or a headerless .com
    WindowsOther,
    Other,
};

// The first bytes of a Windows or DOS program: "MZ", and at the offset it names the "PE"
// header with the machine the program is made for.
ProgramKind windowsKind(QFile& file, const QByteArray& head, bool windowsName)
{
    if (!head.startsWith("MZ"))
        return windowsName ? ProgramKind::Dos : ProgramKind::Other;
    if (!file.seek(0x3C))
        return ProgramKind::Dos;
    const QByteArray offset = file.read(4);
    if (offset.size() != 4)
        return ProgramKind::Dos;
    const quint32 at = quint32(uchar(offset[0])) | quint32(uchar(offset[1])) << 8
        | quint32(uchar(offset[2])) << 16 | quint32(uchar(offset[3])) << 24;
    if (!file.seek(at))
        return ProgramKind::Dos;
    const QByteArray header = file.read(6);
    if (header.startsWith("NE"))
        return ProgramKind::Windows32;
    if (header.size() != 6 || !header.startsWith(QByteArrayLiteral("PE\0\0")))
        return ProgramKind::Dos;
    const int machine = uchar(header[4]) | uchar(header[5]) << 8;
    switch (machine) {
    case 0x8664:
        return ProgramKind::Windows64;
    case 0x014C:
        return ProgramKind::Windows32;
    default:
        return ProgramKind::WindowsOther;
    }
}

ProgramKind kindOf(const QString& hostPath, const QString& name)
{
    const QFileInfo info(hostPath);
    if (!info.isFile())
        return ProgramKind::Missing;
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return ProgramKind::Other;
    const QByteArray head = file.read(4);
    const bool nativeHead = head
            == QByteArrayLiteral("\x7f"
                                 "ELF")
        || head.startsWith("#!");
    if (nativeHead && info.isExecutable())
        return ProgramKind::Native;
    const bool windowsName = name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)
        || name.endsWith(QStringLiteral(".com"), Qt::CaseInsensitive);
    return windowsKind(file, head, windowsName);
}

bool displayPresent()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The terminal the tool's console shows in, or empty when there is none to show.
QString terminalProgram()
{
    if (!displayPresent())
        return {};
    for (const QString& name : {QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Debian's wine runs 64-bit programs only, unless the i386 wine32 has put its loader beside
// the 64-bit one; other builds run both.
bool runs32Bit(const QString& wine)
{
    const QString loaders = QFileInfo(wine).absolutePath() + QStringLiteral("/../lib/wine/");
    return !QFileInfo::exists(loaders + QStringLiteral("wine64"))
        || QFileInfo::exists(loaders + QStringLiteral("wine"));
}

const QString kNoWine32 = QStringLiteral("it needs wine32 (i386), which is not installed");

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

QString ToolOutputLog()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    return (state.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/state") : state)
        + QStringLiteral("/quorlin/tool-output.log");
}

namespace host {

Outcome<HostCommand> PlanStart(const QString& windowsProgram, const QStringList& arguments,
                               const QString& workingDirectory, const QString& kindFrom)
{
    const QString hostProgram = HostPath(windowsProgram);
    const bool notThereYet = !QFileInfo(hostProgram).isFile() && !kindFrom.isEmpty();
    const QString inspected = notThereYet ? HostPath(kindFrom) : hostProgram;

    HostCommand command{windowsProgram, hostProgram, arguments, workingDirectory, terminalProgram(), {}, {}};
    const ProgramKind kind = kindOf(inspected, windowsProgram);
    switch (kind) {
    case ProgramKind::Missing:
        return Failure{QStringLiteral("it is missing")};
    case ProgramKind::Other:
        return Failure{QStringLiteral("it is no program this system can start")};
    case ProgramKind::Native:
        return command;
    case ProgramKind::Windows64:
    case ProgramKind::Windows32:
    case ProgramKind::Dos:
    case ProgramKind::WindowsOther:
        break;
    }
    command.program = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (command.program.isEmpty())
        return Failure{QStringLiteral("it needs wine, which is not installed")};
    if ((kind == ProgramKind::Windows32 || kind == ProgramKind::Dos) && !runs32Bit(command.program))
        return Failure{kNoWine32};
    if (kind == ProgramKind::Dos && QStandardPaths::findExecutable(QStringLiteral("dosbox")).isEmpty())
        return Failure{QStringLiteral("it needs dosbox, which is not installed")};
    // Wine finds c: in the same prefix, so the program keeps its Windows path.
    command.arguments = QStringList{windowsProgram} + arguments;
    // Wine's own debug lines would bury what the tool says, unless the user asked for them.
    if (!qEnvironmentVariableIsSet("WINEDEBUG"))
        command.environment << QStringLiteral("WINEDEBUG=-all");
    if (!WinePrefixMade())
        command.note =
            QStringLiteral("Wine is setting up drive C for the first time; this takes a few seconds.");
    return command;
}

QString DescribeStart(const Outcome<HostCommand>& plan)
{
    if (!plan)
        return QStringLiteral("\ncannot start here: ") + plan.reason();
    const QString hostLine = JoinedWords(DisplayPath(plan->program), plan->arguments, shellQuoted);
    if (!plan->terminal.isEmpty())
        return QStringLiteral("\nruns here as: ") + hostLine
            + QStringLiteral("\nin a terminal window (%1)").arg(plan->terminal);
    return QStringLiteral("\nruns here as: ") + hostLine
        + QStringLiteral("\nwithout a window, since there is no terminal program (x-terminal-emulator, "
                         "xterm) or no display: it cannot be answered, and what it prints goes to %1")
              .arg(ToolOutputLog());
}

} // namespace host

} // namespace launch

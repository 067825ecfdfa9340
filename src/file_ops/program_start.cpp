/*
 * Works out how the host can start a program named in Windows notation, and puts the same plan
 * into words. Off Windows both public functions go through planStart, which reads the file's first
 * bytes, chooses a direct start, wine or a refusal, and then wraps the command in a terminal if
 * one can be shown. PlanProgramStart keeps just the command, while DescribeCommand also prints the
 * reason for a refusal. Nothing is started here, and the disk and the environment are looked at
 * anew on each call, so a description holds for the moment it was made.
 */
#include "program_start.h"

#include "drive_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace fileops {

namespace {

struct StartPlan {
    HostCommand command;
    QString whyNot; // set exactly when command.program is empty
};

StartPlan refused(const QString& why)
{
    return {HostCommand{}, why};
}

#ifndef Q_OS_WIN
enum class ProgramKind { Missing, Native, Dos, Other };

// A folder counts as Missing, since isFile() refuses it, and a file that cannot be opened for
// reading counts as Other, even if its run bit is set.
ProgramKind kindOf(const QString& hostPath)
{
    const QFileInfo info(hostPath);
    if (!info.isFile())
        return ProgramKind::Missing;
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return ProgramKind::Other;
    const QByteArray head = file.read(4);
    // The run bit is not asked for here, because wine is what gets executed and the file is merely
    // its argument.
    if (head.startsWith("MZ"))
        return ProgramKind::Dos;
    // The literal is in two pieces because E is a hex digit, which the escape \x7f would otherwise
    // take in.
    const bool nativeHead = head == QByteArrayLiteral("\x7f" "ELF") || head.startsWith("#!");
    return nativeHead && info.isExecutable() ? ProgramKind::Native : ProgramKind::Other;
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
#endif

StartPlan planStart(const QString& windowsProgram, const QStringList& arguments,
                    const QString& workingDirectory, const QString& kindFrom)
{
#ifdef Q_OS_WIN
    Q_UNUSED(kindFrom);
    if (!QFileInfo(windowsProgram).isFile())
        return refused(windowsProgram + QStringLiteral(" is missing"));
    return {HostCommand{windowsProgram, arguments, workingDirectory}, QString()};
#else
    const QString hostProgram = HostPath(windowsProgram);
    // kindFrom counts only while windowsProgram is not there yet; once it is, its own bytes
    // decide. The planned command names windowsProgram either way, and kindFrom lends just its
    // kind and its name in a refusal.
    const bool standIn = !QFileInfo(hostProgram).isFile() && !kindFrom.isEmpty();
    const QString inspected = standIn ? HostPath(kindFrom) : hostProgram;
    const QString inspectedName = standIn ? kindFrom : windowsProgram;

    HostCommand command{hostProgram, arguments, workingDirectory};
    switch (kindOf(inspected)) {
    case ProgramKind::Missing:
        return refused(inspectedName + QStringLiteral(" is missing"));
    case ProgramKind::Other:
        return refused(inspectedName + QStringLiteral(" is not a program this system can start"));
    case ProgramKind::Native:
        break;
    case ProgramKind::Dos:
        command.program = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (command.program.isEmpty())
            return refused(inspectedName + QStringLiteral(" needs wine, which is not installed"));
        // Wine finds c: in the same prefix, so the program keeps its Windows path.
        command.arguments = QStringList{windowsProgram} + arguments;
        break;
    }

    const QString terminal = terminalProgram();
    if (!terminal.isEmpty()) {
        // This comes after the wine step so that the terminal wraps the finished command: wine
        // c:\flasher\flash.exe /x becomes xterm -e wine c:\flasher\flash.exe /x, with everything
        // after -e being what the terminal runs.
        command.arguments = QStringList{QStringLiteral("-e"), command.program} + command.arguments;
        command.program = terminal;
    }
    return {command, QString()};
#endif
}

// One word of a Windows command line, quoted the way the C runtime splits it again.
QString windowsQuoted(const QString& word)
{
    static const QRegularExpression needsQuotes(QStringLiteral("[ \t\"]"));
    // An empty word has to be quoted, or it would vanish from the line.
    if (!word.isEmpty() && !word.contains(needsQuotes))
        return word;
    QString quoted = QStringLiteral("\"");
    // Backslashes are held back until the next character is known, since they are special only
    // before a quote: there a run of n becomes 2n + 1, so a\"b c turns into "a\\\"b c". Before
    // other characters they are written as they were.
    qsizetype backslashes = 0;
    for (const QChar c : word) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        quoted += QString(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\') + c;
        backslashes = 0;
    }
    return quoted + QString(2 * backslashes, u'\\') + u'"';
}

#ifndef Q_OS_WIN
// One word as a POSIX shell reads it, so the line can be pasted into one.
QString shellQuoted(const QString& word)
{
    // The backslash is not in this set, so a Windows path comes out in single quotes; an empty
    // word does not match either and becomes ''.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString escaped = word;
    // Nothing can be escaped inside single quotes, so each one closes the quoting, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    escaped.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + escaped + u'\'';
}
#endif

QString joinedWords(const QString& program, const QStringList& arguments,
                    QString (*quoted)(const QString&))
{
    QStringList words{quoted(program)};
    for (const QString& argument : arguments)
        words << quoted(argument);
    return words.join(u' ');
}

} // namespace

HostCommand PlanProgramStart(const QString& windowsProgram, const QStringList& arguments,
                             const QString& workingDirectory)
{
    return planStart(windowsProgram, arguments, workingDirectory, QString()).command;
}

QString DescribeCommand(const QString& windowsProgram, const QStringList& arguments,
                        const QString& kindFrom)
{
    const QString windowsLine = joinedWords(windowsProgram, arguments, windowsQuoted);
#ifdef Q_OS_WIN
    Q_UNUSED(kindFrom);
    return windowsLine;
#else
    const StartPlan plan = planStart(windowsProgram, arguments, QString(), kindFrom);
    if (plan.command.program.isEmpty())
        return windowsLine + QStringLiteral("\ncannot start here: ") + plan.whyNot;
    return windowsLine + QStringLiteral("\nruns here as: ")
        + joinedWords(plan.command.program, plan.command.arguments, shellQuoted);
#endif
}

} // namespace fileops

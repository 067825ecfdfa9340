#include "launch/program_start.h"

#include "launch/launch_host.h"

#include <QRegularExpression>

namespace launch {

namespace {

// One word of a Windows command line, quoted the way the C runtime splits it again.
QString windowsQuoted(const QString& word)
{
    static const QRegularExpression needsQuotes(QStringLiteral("[ \t\"]"));
    // An empty word goes on to be quoted, as it would otherwise vanish between two spaces.
    if (!word.isEmpty() && !word.contains(needsQuotes))
        return word;
    QString quoted = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : word) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote, so they are held back until the next
        // character is known: a\"b becomes "a\\\"b", while those in c:\my dir stay single.
        quoted += QString(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\') + c;
        backslashes = 0;
    }
    // Backslashes at the end stand before the closing quote, so they are doubled too.
    return quoted + QString(2 * backslashes, u'\\') + u'"';
}

Outcome<HostCommand> plan(const QString& windowsProgram, const QStringList& arguments,
                          const QString& workingDirectory, const QString& kindFrom, bool toStart)
{
    // A command line ends at a NUL on every system: the program would get a cut-short argument.
    for (const QString& argument : arguments) {
        if (argument.contains(QChar(0)))
            return Failure{QStringLiteral("can't start \"%1\": its argument holds a NUL character, which no "
                                          "program can be given")
                               .arg(windowsProgram)};
    }
    return host::PlanStart(windowsProgram, arguments, workingDirectory, kindFrom, toStart);
}

} // namespace

QString host::JoinedWords(const QString& program, const QStringList& arguments,
                          QString (*quoted)(const QString&))
{
    QStringList words{quoted(program)};
    for (const QString& argument : arguments)
        words << quoted(argument);
    return words.join(u' ');
}

Outcome<HostCommand> PlanProgramStart(const QString& windowsProgram, const QStringList& arguments,
                                      const QString& workingDirectory, const QString& kindFrom)
{
    return plan(windowsProgram, arguments, workingDirectory, kindFrom, true);
}

QString OutputWithoutWindow(const HostCommand& command)
{
    return command.terminal.isEmpty() && !command.dosBox ? ToolOutputLog() : QString();
}

QString DescribeCommand(const QString& windowsProgram, const QStringList& arguments, const QString& kindFrom)
{
    return host::JoinedWords(windowsProgram, arguments, windowsQuoted)
        + host::DescribeStart(plan(windowsProgram, arguments, QString(), kindFrom, false));
}

} // namespace launch

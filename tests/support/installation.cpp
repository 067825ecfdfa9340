#include "installation.h"

#include "launch/program_start.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

bool operator==(const StandInStart& a, const StandInStart& b)
{
    // The process number differs from run to run; what was asked for is compared.
    return a.name == b.name && a.argc == b.argc && a.arguments == b.arguments
        && a.workingFolder == b.workingFolder;
}

StatusUpdate StartedWithoutWindow(const QString& program)
{
    // Both values go into one arg call, so a percent sign in the first is not taken for a place
    // marker. flash.exe reads FLASH.EXE here.
    return StatusUpdate::Passing(QStringLiteral("Quorlin: %1 RUNS WITHOUT A WINDOW, ITS OUTPUT IN %2")
                                     .arg(program.toUpper(), launch::ToolOutputLog()));
}

// QCOMPARE finds this by its name to print a mismatch, and frees the array returned.
char* toString(const StandInStart& start)
{
    return QTest::toString(QStringLiteral("%1 argc=%2 [%3] in %4")
                               .arg(start.name)
                               .arg(start.argc)
                               .arg(start.arguments.join(QStringLiteral("|")), start.workingFolder));
}

QList<StandInStart> ParseRecord(const QByteArray& record)
{
    QList<StandInStart> starts;
    StandInStart current;
    for (const QString& line : QString::fromLocal8Bit(record).split(u'\n')) {
        // Everything after the first equals sign, so an argument such as 32105.31=00260000 keeps
        // its own.
        const QString value = line.section(u'=', 1);
        // Only this line completes a start, so one still being written is not counted.
        if (line == u"end") {
            starts << current;
            current = StandInStart();
        } else if (line.startsWith(u"name=")) {
            current.name = value;
        } else if (line.startsWith(u"argc=")) {
            current.argc = value.toInt();
        } else if (line.startsWith(u"arg")) {
            // Tested after argc=, which begins with the same letters and would otherwise be added
            // as an argument.
            current.arguments << value;
        } else if (line.startsWith(u"cwd=")) {
            current.workingFolder = value;
        } else if (line.startsWith(u"pid=")) {
            current.pid = value.toLongLong();
        }
    }
    return starts;
}

Outcome<> RecordingLauncher::start(const launch::HostCommand& command)
{
    // Noted before the attempt, so refused starts are listed too, while started counts only those
    // that succeeded.
    starts << command;
    Outcome<> result = ToolLauncher::start(command);
    started += result ? 1 : 0;
    return result;
}

Installation::Installation()
{
    // A window made over this launcher hears of the ends as well.
    QObject::connect(&launcher, &launch::ToolLauncher::toolEnded, [this](const launch::ProgramEnd& end) {
        ends << end;
        state.toolEnded(end.name);
    });
    writeProgramFolder();
    qputenv("QUORLIN_STAND_IN_RECORD", recordPath().toLocal8Bit());
    // Without a display the tool starts without a terminal window, so the test sees it run.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        // Only variables that were set are kept, so the destructor does not bring an unset one
        // back as empty.
        if (qEnvironmentVariableIsSet(name))
            m_display.push_back({name, qgetenv(name)});
        qunsetenv(name);
    }
}

void Installation::writeProgramFolder()
{
    for (int n = 1; n <= 7; ++n)
        writeProgramFile(QStringLiteral("cfg/l%1.bin").arg(n));
    for (const char* name : {"cfg/b1.bin", "cfg/b2.bin", "cfg/3210.cfg", "cfg/8890.cfg", "cfg/flasher.cfg",
                             "flashe/3210-531.fls", "flashe/8890-510.fls", "flasher/alias.id"})
        writeProgramFile(QString::fromLatin1(name));
    for (const char* name : {"flasher/flash.exe", "flasher/flasher.com"}) {
        const QString target = program(QString::fromLatin1(name));
        // QFile::copy makes no folders: flasher has to exist by now.
        QFile::copy(QStringLiteral(QUORLIN_STAND_IN_TOOL), target);
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
    }
    QDir::setCurrent(env.programFolder());
}

void Installation::waitUntilToolsRead() const
{
    QElapsedTimer waited;
    waited.start();
    while (launcher.toolsRunning() > 0 && waited.elapsed() < 10000)
        QTest::qWait(10);
    // A console that could not start its tool leaves no record of it.
    const auto notStarted = std::count_if(ends.begin(), ends.end(), [](const launch::ProgramEnd& end) {
        return end.how == launch::ProgramEnd::How::NotStarted;
    });
    // With three starts of which one ended as NotStarted, two records are awaited.
    waitForStarts(launcher.started - notStarted);
}

Installation::~Installation()
{
    // The folder goes with the test: every stand-in started has finished its record first.
    waitUntilToolsRead();
    qunsetenv("QUORLIN_STAND_IN_RECORD");
    for (const auto& [name, value] : m_display)
        qputenv(name, value);
}

QString Installation::programFolderAsSeen() const
{
    // Links are resolved, as in the working folder the system reports to a process.
    return QFileInfo(env.programFolder()).canonicalFilePath();
}

StandInStart Installation::flashStart(const QStringList& arguments) const
{
    return {QStringLiteral("flash.exe"), int(arguments.size()), arguments, programFolderAsSeen()};
}

QList<StandInStart> Installation::waitForStarts(qsizetype count) const
{
    QElapsedTimer waited;
    waited.start();
    QList<StandInStart> starts;
    // Reads at least once, even for a count of 0. After five seconds it returns what there is,
    // possibly fewer than asked, and the caller's comparison shows the lack.
    do {
        starts = ParseRecord(TestEnvironment::readFile(recordPath()));
        if (starts.size() >= count)
            break;
        QTest::qWait(20);
    } while (waited.elapsed() < 5000);
    return starts;
}

void Installation::writeProgramFile(const QString& relative)
{
    // Each file names its own path, so a copy shows which file it came from.
    TestEnvironment::writeFile(program(relative), "contents of " + relative.toUtf8() + '\n');
}

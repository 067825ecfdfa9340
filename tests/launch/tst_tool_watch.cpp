#include "base/kept_names.h"
#include "environment_setting.h"
#include "flashing/flashing.h"
#include "held_tool.h"
#include "installation.h"
#include "launch/drive_c_lock.h"
#include "launch/flash_journal.h"
#include "launch/posix/dosbox_run.h"
#include "launch/program_start.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sched.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using launch::HostCommand;
using launch::ProgramEnd;
using How = ProgramEnd::How;

namespace {

const QString kName = QStringLiteral("c:\\flasher\\flash.exe");

// How a run of the stand-in ends.
enum class Ending { ExitStatus3, ToolKilled, ConsoleKilled, NothingToStart };

} // namespace

Q_DECLARE_METATYPE(How)
Q_DECLARE_METATYPE(Ending)

// The real console of ours and the real launcher, without a terminal window: what the window
// learns of a tool's end, and what stays of the tool when the window goes.
class TestToolWatch : public QObject {
    Q_OBJECT

private slots:
    void endIsTold_data();
    void endIsTold();
    void endIsToldOnceDriveCIsFree();
    void startsLeaveNoHandlesOpen();
    void quittingLeavesTheToolRunning();
    void consoleRunsApartAndIsReaped();
    void terminalGetsSeparateWords();
    void startThatCannotRunFailsAndTheNextRuns();
    void terminalThatEndsFirst_data();
    void terminalThatEndsFirst();
    void failedStartIsToldOnce_data();
    void failedStartIsToldOnce();
    void toolHoldsOnlyItsHandles();
    void consoleSettingsReachTheTool();
    void wineHelpersHoldNothingOfTheRun();
    void winePortRefused_data();
    void winePortRefused();
    void dosToolEnd_data();
    void dosToolEnd();
    void dosBoxOnAPortGone();
    void consoleInATerminal_data();
    void consoleInATerminal();
};

void TestToolWatch::endIsTold_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<How>("how");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("consoleSays");
    QTest::newRow("exit status") << Ending::ExitStatus3 << How::Exited << 3
                                 << u"flash.exe ended, exit status 3."_s;
    QTest::newRow("killed") << Ending::ToolKilled << How::Signalled << int(SIGTERM)
                            << u"flash.exe ended by signal 15"_s;
    // The tool holds drive C's lock on: its end is told when it goes, though nobody saw how.
    QTest::newRow("console gone while the tool runs") << Ending::ConsoleKilled << How::Untold << 0 << u""_s;
    QTest::newRow("nothing to start") << Ending::NothingToStart << How::NotStarted << 0
                                      << u"flash.exe could not be started: No such file or directory."_s;
}

void TestToolWatch::endIsTold()
{
    QFETCH(Ending, ending);
    QFETCH(How, how);
    QFETCH(int, code);
    QFETCH(QString, consoleSays);
    Installation app;
    HeldTool held(app.env, ending == Ending::ExitStatus3 ? "3" : "");
    const QString program =
        ending == Ending::NothingToStart ? app.env.root() + "/gone" : app.program("flasher/flash.exe");
    HostCommand command{.name = kName,
                        .program = program,
                        .arguments = {"00260000"},
                        .workingDirectory = app.env.programFolder()};

    QVERIFY(app.launcher.start(command));
    held.startsDone();
    qint64 tool = 0;
    if (ending != Ending::NothingToStart) {
        const QList<StandInStart> starts = app.waitForStarts(1);
        QCOMPARE(starts.size(), 1);
        tool = starts.first().pid;
        if (ending == Ending::ExitStatus3)
            held.release();
        if (ending == Ending::ToolKilled)
            ::kill(pid_t(tool), SIGTERM);
        if (ending == Ending::ConsoleKilled) {
            ::kill(pid_t(TestEnvironment::parentOf(tool)), SIGKILL);
            QVERIFY2(TestEnvironment::runs(tool), "the tool outlives a console killed under it");
            QTest::qWait(600);
            QVERIFY2(app.ends.isEmpty(), "no end is told while the tool still runs");
            held.release();
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    // A tool that outlived its console reads its release before its folder goes.
    held.release();
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::runs(tool), 10000);
    QCOMPARE(app.ends.first().name, kName);
    QCOMPARE(app.ends.first().how, how);
    QCOMPARE(app.ends.first().code, code);
    QCOMPARE(app.launcher.toolsRunning(), 0);

    const QByteArray log =
        TestEnvironment::readFile(app.env.home() + "/.local/state/quorlin/tool-output.log");
    if (!consoleSays.isEmpty())
        QVERIFY2(log.contains(consoleSays.toUtf8()), log.constData());
    if (ending == Ending::ExitStatus3)
        QVERIFY2(log.contains("Started as: c:\\flasher\\flash.exe 00260000"), log.constData());
}

// The end is told only once the run has given drive C up, so that the window may act on it at
// once (the next FLASH!). The window waits as it does, in its event loop, and its consoles share
// its one processor, so that the console's word wakes it before the console's next step: told a
// moment too soon, the end finds drive C still held. Many runs, for the one whose timing differs.
void TestToolWatch::endIsToldOnceDriveCIsFree()
{
    constexpr int kRuns = 40;
    QList<bool> heldWhenTold;
    Installation app;
    QEventLoop waiting;
    connect(&app.launcher, &launch::ToolLauncher::toolEnded, &waiting, [&] {
        heldWhenTold << launch::LookAtDriveCLock().held;
        waiting.quit();
    });
    QTimer waitedTooLong;
    waitedTooLong.setSingleShot(true);
    connect(&waitedTooLong, &QTimer::timeout, &waiting, &QEventLoop::quit);
    const HostCommand command{.name = kName,
                              .program = app.program("flasher/flash.exe"),
                              .workingDirectory = app.env.programFolder()};
    // Taken by every console started from here on.
    cpu_set_t before;
    QCOMPARE(::sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    QCOMPARE(::sched_setaffinity(0, sizeof one, &one), 0);
    const auto restore = qScopeGuard([&before] { ::sched_setaffinity(0, sizeof before, &before); });

    for (int run = 1; run <= kRuns; ++run) {
        QVERIFY(app.launcher.start(command));
        waitedTooLong.start(10000);
        waiting.exec();
        QCOMPARE(app.ends.size(), run);
        QCOMPARE(app.ends.last().how, How::Exited);
    }
    QCOMPARE(heldWhenTold, QList<bool>(kRuns, false));
}

// A start without a window leaves the window no handle open once its end is told: neither the
// log's, the state folder's nor the journal entry's, nor any of its watch.
void TestToolWatch::startsLeaveNoHandlesOpen()
{
    Installation app;
    const HostCommand command{.name = kName,
                              .program = app.program("flasher/flash.exe"),
                              .workingDirectory = app.env.programFolder(),
                              .journalEntry = R"({"command":"c:\\flasher\\flash.exe"})"};
    // Every kind: files, folders, sockets and pipes.
    const auto openHandles = [] {
        return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    };
    const auto startToTheEnd = [&] {
        const qsizetype before = app.ends.size();
        return app.launcher.start(command)
            && QTest::qWaitFor([&] { return app.ends.size() > before && app.launcher.toolsRunning() == 0; },
                               10000);
    };
    // What the first start makes once, the rest find.
    QVERIFY(startToTheEnd());
    const qsizetype before = openHandles();

    for (int start = 0; start < 10; ++start)
        QVERIFY(startToTheEnd());
    // A console's end is told before the thread that waits for it lets its handle go: the first
    // one's may still be open when counted, the last one's for a moment after.
    QTRY_VERIFY_WITH_TIMEOUT(openHandles() <= before, 10000);
    QCOMPARE(app.ends.size(), 11);
}

void TestToolWatch::quittingLeavesTheToolRunning()
{
    Installation app;
    HeldTool held(app.env, "");
    auto launcher = std::make_unique<launch::ToolLauncher>();
    QVERIFY(launcher->start({.name = kName,
                             .program = app.program("flasher/flash.exe"),
                             .workingDirectory = app.env.programFolder()}));
    held.startsDone();
    const QList<StandInStart> starts = app.waitForStarts(1);
    QCOMPARE(starts.size(), 1);

    launcher.reset();
    QTest::qWait(200);
    QVERIFY2(TestEnvironment::runs(starts.first().pid),
             "the tool goes on when the window's launcher is gone");
    held.release();
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::runs(starts.first().pid), 10000);
}

// The console runs in a session of its own, out of reach of the window's terminal, and once
// it has ended nothing of it stays in the process table.
void TestToolWatch::consoleRunsApartAndIsReaped()
{
    Installation app;
    HeldTool held(app.env, "");
    QVERIFY(app.launcher.start({.name = kName,
                                .program = app.program("flasher/flash.exe"),
                                .workingDirectory = app.env.programFolder()}));
    held.startsDone();
    const QList<StandInStart> starts = app.waitForStarts(1);
    QCOMPARE(starts.size(), 1);
    const qint64 console = TestEnvironment::parentOf(starts.first().pid);
    QVERIFY(TestEnvironment::runs(console));
    QCOMPARE(::getsid(pid_t(console)), pid_t(console));
    QVERIFY(::getsid(pid_t(console)) != ::getsid(0));

    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(TestEnvironment::processStatus(console).isEmpty(), "the console is reaped",
                              10000);
}

// The terminal is given the console and the tool as words of their own after -e, so that no
// terminal hands a single word to a shell; a path full of shell signs arrives as it is.
void TestToolWatch::terminalGetsSeparateWords()
{
    Installation app;
    const QString bin = app.env.root() + "/bin";
    const QString seen = app.env.root() + "/terminal-words";
    TestEnvironment::writeFile(bin + "/xterm",
                               "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$QUORLIN_TERMINAL_WORDS\"\n"
                               "[ \"$1\" = -e ] || exit 2\nshift\nexec \"$@\"\n");
    QFile::setPermissions(bin + "/xterm", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString odd = app.env.root() + "/it's $(touch x) `y` & \"z\"";
    QDir().mkpath(odd);
    QVERIFY(QFile::copy(app.program("flasher/flash.exe"), odd + "/flash.exe"));
    qputenv("QUORLIN_TERMINAL_WORDS", QFile::encodeName(seen));

    QVERIFY(app.launcher.start({.name = kName,
                                .program = odd + "/flash.exe",
                                .arguments = {"0026 0000"},
                                .workingDirectory = app.env.programFolder(),
                                .terminal = bin + "/xterm"}));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    qunsetenv("QUORLIN_TERMINAL_WORDS");
    QCOMPARE(app.ends.first().how, How::Exited);
    QCOMPARE(app.waitForStarts(1), QList<StandInStart>{app.flashStart({"0026 0000"})});
    const QStringList words =
        QString::fromLocal8Bit(TestEnvironment::readFile(seen)).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(words.value(0), QStringLiteral("-e"));
    QCOMPARE(QFileInfo(words.value(1)).fileName(), QStringLiteral("quorlin-console"));
    QCOMPARE(words.mid(words.indexOf("--")), QStringList({"--", odd + "/flash.exe", "0026 0000"}));
    QVERIFY2(!QFileInfo::exists(app.env.programFolder() + "/x"), "no shell read the path");
}

// A terminal that cannot be executed fails the start with the cause and leaves nothing to
// watch; the next start, with a terminal that runs, goes ahead as if nothing had happened.
void TestToolWatch::startThatCannotRunFailsAndTheNextRuns()
{
    Installation app;
    const QString bin = app.env.root() + "/bin";
    TestEnvironment::writeFile(bin + "/not-a-program", "#!/bin/sh\nexec \"$@\"\n");
    QFile::setPermissions(bin + "/not-a-program", QFile::ReadOwner | QFile::WriteOwner);
    TestEnvironment::writeFile(bin + "/xterm", "#!/bin/sh\n[ \"$1\" = -e ] || exit 2\nshift\nexec \"$@\"\n");
    QFile::setPermissions(bin + "/xterm", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto start = [&](const QString& terminal) {
        return app.launcher.start({.name = kName,
                                   .program = app.program("flasher/flash.exe"),
                                   .workingDirectory = app.env.programFolder(),
                                   .terminal = terminal});
    };

    const Outcome<> refused = start(bin + "/not-a-program");
    QVERIFY(!refused);
    QCOMPARE(refused.reason(), QStringLiteral("permission denied"));
    QTest::qWait(200);
    QVERIFY(app.ends.isEmpty());

    QVERIFY(start(bin + "/xterm"));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::Exited);
    QCOMPARE(app.waitForStarts(1).size(), 1);
}

// A terminal that fails before its console has reported did not start the tool, which is told
// at once, with the terminal's last words, and leaves drive C free for the next start. One that
// ends with status 0 has handed the console to a server of its own: it is waited for.
void TestToolWatch::terminalThatEndsFirst_data()
{
    QTest::addColumn<QByteArray>("terminal"); // what the terminal does before it ends
    QTest::addColumn<QString>("told");        // the status line's words of it; empty: the tool ran
    const QString cannotStart = u"Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASH.EXE\": "_s;
    QTest::newRow("exit status 1, its complaint on its errors")
        << QByteArray("echo 'xterm: Xt error: Can'\\''t open display: <b>:99</b>' >&2\nexit 1\n")
        << cannotStart
            + "ITS TERMINAL xterm FAILED: EXIT STATUS 1: xterm: Xt error: Can't open display: <b>:99</b>!";
    QTest::newRow("many lines of complaint: the last three")
        << QByteArray("for n in 1 2 3 4 5 6; do echo \"line $n\" >&2; done\necho >&2\nexit 3\n")
        << cannotStart + "ITS TERMINAL xterm FAILED: EXIT STATUS 3: line 4 / line 5 / line 6!";
    QTest::newRow("killed, without a word")
        << QByteArray("kill -KILL $$\n") << cannotStart + "ITS TERMINAL xterm FAILED: SIGNAL 9!";
    QTest::newRow("status 0, the console opened after it")
        << QByteArray("shift\n(sleep 0.5; exec \"$@\") &\nexit 0\n") << u""_s;
}

void TestToolWatch::terminalThatEndsFirst()
{
    QFETCH(QByteArray, terminal);
    QFETCH(QString, told);
    // Never within the test: what is told is told without waiting for the console.
    const EnvironmentSetting timeout("QUORLIN_CONSOLE_TIMEOUT_MS", "600000");
    Installation app;
    const QString bin = app.env.root() + "/bin";
    TestEnvironment::writeFile(bin + "/xterm", "#!/bin/sh\n" + terminal);
    TestEnvironment::writeFile(bin + "/working/xterm", "#!/bin/sh\nshift\nexec \"$@\"\n");
    for (const QString& program : {bin + "/xterm", bin + "/working/xterm"})
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto start = [&](const QString& in) {
        return app.launcher.start({.name = kName,
                                   .program = app.program("flasher/flash.exe"),
                                   .workingDirectory = app.env.programFolder(),
                                   .terminal = in});
    };

    QVERIFY(start(bin + "/xterm"));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    const StatusUpdate ended = flashing::ToolEnded(app.state, app.ends.first());
    if (told.isEmpty()) {
        QCOMPARE(app.ends.first().how, How::Exited);
        QCOMPARE(app.waitForStarts(1).size(), 1);
        return;
    }
    QCOMPARE(ended.text(), told);
    QVERIFY(!launch::LookAtDriveCLock().held);
    QVERIFY2(TestEnvironment::readFile(app.recordPath()).isEmpty(), "no tool started");

    QVERIFY(start(bin + "/working/xterm"));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 2, 10000);
    QCOMPARE(app.ends.last().how, How::Exited);
    QCOMPARE(app.waitForStarts(1).size(), 1);
}

void TestToolWatch::failedStartIsToldOnce_data()
{
    QTest::addColumn<bool>("driveCHeld"); // by another window until the console's time is up
    QTest::newRow("drive C free") << false;
    QTest::newRow("drive C held past the console's time") << true;
}

// A start whose terminal failed is told once, with the terminal's word: not a second time when
// the console's time is up, nor in that word's place when another window held drive C till then.
void TestToolWatch::failedStartIsToldOnce()
{
    QFETCH(bool, driveCHeld);
    constexpr int kConsoleTimeoutMs = 300;
    const EnvironmentSetting timeout("QUORLIN_CONSOLE_TIMEOUT_MS", QByteArray::number(kConsoleTimeoutMs));
    Installation app;
    const QString xterm = app.env.root() + "/bin/xterm";
    TestEnvironment::writeFile(xterm, "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(xterm, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    launch::DriveCHold changing;
    if (driveCHeld)
        QVERIFY(changing.take());

    QVERIFY(app.launcher.start({.name = kName,
                                .program = app.program("flasher/flash.exe"),
                                .workingDirectory = app.env.programFolder(),
                                .terminal = xterm}));
    QTest::qWait(kConsoleTimeoutMs + 500);
    QCOMPARE(app.ends.size(), driveCHeld ? 0 : 1);
    changing.release();
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::NotStarted);
    QCOMPARE(app.ends.first().reason, "its terminal " + KeptAsWritten("xterm") + " failed: exit status 1");
    QCOMPARE(app.launcher.toolsRunning(), 0);
    QTest::qWait(500);
    QCOMPARE(app.ends.size(), 1);
}

// The tool holds the standard handles and the tool-run lock, and nothing else: not a handle the
// window inherited itself (opened here without close-on-exec), nor one its terminal left open.
void TestToolWatch::toolHoldsOnlyItsHandles()
{
    Installation app;
    const QString windowsOwn = app.env.root() + "/the window's own";
    const QString terminalsOwn = app.env.root() + "/the terminal's own";
    const QString screen = app.env.root() + "/screen";
    const QString xterm = app.env.root() + "/bin/xterm";
    TestEnvironment::writeFile(windowsOwn, "");
    TestEnvironment::writeFile(terminalsOwn, "");
    TestEnvironment::writeFile(
        xterm, "#!/bin/sh\nshift\nexec 7<\"$QUORLIN_TEST_OWN\"\nexec \"$@\" > \"$QUORLIN_TEST_SCREEN\"\n");
    QFile::setPermissions(xterm, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QUORLIN_TEST_OWN", QFile::encodeName(terminalsOwn));
    qputenv("QUORLIN_TEST_SCREEN", QFile::encodeName(screen));
    const int inherited = ::open(QFile::encodeName(windowsOwn).constData(), O_RDONLY);
    QVERIFY(inherited >= 0);
    const auto cleanUp = qScopeGuard([inherited] {
        ::close(inherited);
        qunsetenv("QUORLIN_TEST_OWN");
        qunsetenv("QUORLIN_TEST_SCREEN");
    });

    // The tool lists its own handles: ls, which holds one more, on what it lists.
    QVERIFY(app.launcher.start({.name = kName,
                                .program = "/bin/ls",
                                .arguments = {"-l", "/proc/self/fd"},
                                .workingDirectory = app.env.programFolder(),
                                .terminal = xterm}));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::Exited);
    QStringList held;
    for (const QByteArray& line : TestEnvironment::readFile(screen).split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        const qsizetype arrow = words.indexOf("->");
        if (arrow < 1 || words[arrow - 1].toInt() <= STDERR_FILENO)
            continue;
        const QString target = QString::fromLocal8Bit(words.mid(arrow + 1).join(' '));
        if (!target.endsWith(u"/fd"))
            held << target;
    }
    QCOMPARE(held, QStringList{QFileInfo(launch::ToolRunLockFolder()).canonicalFilePath()});
}

// What the command sets for the tool reaches it: its own environment (WINEDEBUG=-all) and the
// note of a first start, printed first; the log of a run without a window grows with each start.
void TestToolWatch::consoleSettingsReachTheTool()
{
    Installation app;
    const QString tool = app.env.root() + "/tool";
    const QString seen = app.env.root() + "/seen";
    TestEnvironment::writeFile(tool,
                               "#!/bin/sh\necho \"tool says $1\"\nprintf '%s' \"$WINEDEBUG\" > \"$0.env\"\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("WINEDEBUG", "+relay");
    HostCommand command{.name = kName,
                        .program = tool,
                        .arguments = {"first"},
                        .workingDirectory = app.env.programFolder(),
                        .note = "NOTE OF A FIRST START",
                        .environment = {"WINEDEBUG=-all"}};

    QVERIFY(app.launcher.start(command));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    qunsetenv("WINEDEBUG");
    QCOMPARE(TestEnvironment::readFile(tool + ".env"), QByteArray("-all"));
    command.arguments = QStringList{"second"};
    command.note.clear();
    QVERIFY(app.launcher.start(command));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 2, 10000);

    const QByteArray log =
        TestEnvironment::readFile(app.env.home() + "/.local/state/quorlin/tool-output.log");
    const qsizetype note = log.indexOf("NOTE OF A FIRST START\n");
    QVERIFY2(note >= 0 && note < log.indexOf("tool says first"), log.constData());
    QVERIFY2(log.indexOf("tool says first") < log.indexOf("tool says second"), log.constData());
    QCOMPARE(log.count("flash.exe ended, exit status 0."), 2);
}

namespace {

// Wine stands in as a script: Wine's service manager, asked, leaves a process running as
// Wine's server and services do (its number in <root>/server); reg says what Wine's reg says,
// or refuses; the tool itself is the stand-in.
void writeWine(const Installation& app, const QString& regSays, int regStatus)
{
    const QString wine = app.env.root() + "/wine-program";
    TestEnvironment::writeFile(wine,
                               QStringLiteral("#!/bin/sh\ncase \"$1\" in\n"
                                              "sc) sleep 300 & echo $! > '%1/server'\n"
                                              "    echo '        STATE              : 4  RUNNING'; exit 0;;\n"
                                              "reg) echo '%2'; exit %3;;\nesac\nshift\nexec '%4' \"$@\"\n")
                                   .arg(app.env.root(), regSays)
                                   .arg(regStatus)
                                   .arg(app.program("flasher/flash.exe"))
                                   .toUtf8());
    QFile::setPermissions(wine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

HostCommand wineCommand(const Installation& app)
{
    return {.name = kName,
            .program = app.env.root() + "/wine-program",
            .arguments = {kName, "00260000"},
            .workingDirectory = app.env.programFolder(),
            .ports = {"COM5=/dev/ttyQUORLIN5"},
            .underWine = true};
}

} // namespace

// A Windows tool under Wine: its ports are put on their devices in the Wine prefix, Wine's link
// at once, without Wine's word on it shown; and what Wine's helpers leave running holds nothing
// of the run, so that the tool's end is told when the tool ends, also where its console was
// killed and Wine's server and services run on.
void TestToolWatch::wineHelpersHoldNothingOfTheRun()
{
    Installation app;
    HeldTool held(app.env, "");
    writeWine(app, "reg: The operation completed successfully", 0);
    QVERIFY(QDir().mkpath(app.env.root() + "/wine/dosdevices"));

    QVERIFY(app.launcher.start(wineCommand(app)));
    held.startsDone();
    const QList<StandInStart> starts = app.waitForStarts(1);
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().arguments, QStringList({"00260000"}));
    QCOMPARE(QFileInfo(app.env.root() + "/wine/dosdevices/com5").symLinkTarget(), "/dev/ttyQUORLIN5");
    ::kill(pid_t(TestEnvironment::parentOf(starts.first().pid)), SIGKILL);
    held.release();

    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::Untold);
    const qint64 server = TestEnvironment::readFile(app.env.root() + "/server").trimmed().toLongLong();
    QVERIFY2(TestEnvironment::runs(server), "what Wine's helpers left running runs on");
    const QByteArray log =
        TestEnvironment::readFile(app.env.home() + "/.local/state/quorlin/tool-output.log");
    QVERIFY2(log.contains("COM5 is /dev/ttyQUORLIN5.\n"), log.constData());
    QVERIFY2(!log.contains("reg:"), log.constData());
}

// A port that cannot be put on its device starts nothing, and says why at once.
void TestToolWatch::winePortRefused_data()
{
    QTest::addColumn<bool>("registryRefuses"); // else: the link's place is a folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("the registry refuses") << true
                                          << u"com5 could not be mapped: the wine prefix's registry can't be "
                                             "written: reg: access denied"_s;
    QTest::newRow("the link's place is a folder")
        << false << u"com5 could not be mapped: <links>/com5 is a folder"_s;
}

void TestToolWatch::winePortRefused()
{
    QFETCH(bool, registryRefuses);
    QFETCH(QString, reason);
    Installation app;
    writeWine(app, registryRefuses ? "reg: Access denied" : "", registryRefuses ? 1 : 0);
    QVERIFY(QDir().mkpath(app.env.root() + "/wine/dosdevices/com5"));

    QVERIFY(app.launcher.start(wineCommand(app)));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::NotStarted);
    QCOMPARE(app.ends.first().reason,
             reason.replace("<links>", (app.env.root() + "/wine/dosdevices").toLower()));
    QVERIFY(QFileInfo(app.env.root() + "/wine/dosdevices/com5").isDir());
    QVERIFY(!QFileInfo::exists(app.recordPath()));
}

// A DOS tool in DOSBox: its exit status is what our batch wrote, not DOSBox's own, told as soon
// as the batch writes it, while DOSBox still shows the tool's last screen and holds nothing that
// refuses the next start; a window closed under the tool says so, and a port DOSBox says it
// could not open ends the run at once. The run's folder goes once DOSBox has ended, its links as
// links only.
void TestToolWatch::dosToolEnd_data()
{
    QTest::addColumn<QString>("batchWrites"); // empty: nothing, DOSBox closed early
    QTest::addColumn<QString>("dosboxSays");
    QTest::addColumn<bool>("lastScreenStays"); // DOSBox ends only once released
    QTest::addColumn<int>("dosboxStatus");
    QTest::addColumn<How>("how");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::newRow("errorlevel 5") << u"5"_s << u""_s << false << 0 << How::Exited << 5 << u""_s;
    QTest::newRow("errorlevel 0, DOSBox failing after")
        << u"0"_s << u""_s << false << 1 << How::Exited << 0 << u""_s;
    QTest::newRow("told while the last screen stays")
        << u"7"_s << u""_s << true << 0 << How::Exited << 7 << u""_s;
    QTest::newRow("window closed while it ran")
        << u""_s << u""_s << false << 0 << How::ConsoleClosed << 0 << u""_s;
    QTest::newRow("DOSBox could not run it")
        << u""_s << u""_s << false << 134 << How::NotStarted << 0 << u"dosbox ended with exit status 134"_s;
    // As DOSBox 0.74 says it, and then runs the tool on a port that is not there.
    QTest::newRow("a port DOSBox could not open")
        << u""_s
        << u"Serial1: Opening ttyQUORLIN9\nSerial1: Serial Port \"ttyQUORLIN9\" could not be opened.\n"_s
        << true << 0 << How::NotStarted << 0
        << "com1: dosbox could not open the device: " + KeptAsWritten(u"/dev/ttyQUORLIN9"_s);
}

void TestToolWatch::dosToolEnd()
{
    QFETCH(QString, batchWrites);
    QFETCH(QString, dosboxSays);
    QFETCH(bool, lastScreenStays);
    QFETCH(int, dosboxStatus);
    QFETCH(How, how);
    QFETCH(int, code);
    QFETCH(QString, reason);
    Installation app;
    // DOSBox stands in as a script that notes its console, reads our configuration's folder,
    // says what DOSBox would, writes the errorlevel where our batch would, and may wait for a key.
    const QString dosbox = app.env.root() + "/dosbox";
    TestEnvironment::writeFile(
        dosbox,
        QStringLiteral("#!/bin/sh\nfor last; do :; done\nrun=${last%/*}\necho $PPID > \"$run/../console\"\n"
                       "ls \"$run/c/\" > \"$run/../drive-seen\"\nprintf '%3'\n"
                       "[ -z '%1' ] || echo '%1' > \"$run/e/STATUS.TXT\"\n"
                       "while [ %4 = 1 ] && [ ! -e \"$run/../key\" ]; do sleep 0.02; done\n"
                       "exit %2\n")
            .arg(batchWrites)
            .arg(dosboxStatus)
            .arg(dosboxSays, lastScreenStays ? "1" : "0")
            .toUtf8());
    QFile::setPermissions(dosbox, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestEnvironment::writeFile(app.driveC("flasher/flasher.com"), "\xb8\x05\x4c\xcd\x21");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(app.env.root()));
    const launch::DosBoxRun run{.driveC = app.env.driveC(),
                                .workingFolder = app.env.programFolder(),
                                .commandLine = "C:\\FLASHER\\FLASHER.COM",
                                .toolName = "FLASHER.COM"};
    const HostCommand command{.name = "c:\\flasher\\flasher.com",
                              .program = dosbox,
                              .workingDirectory = app.env.programFolder(),
                              .ports = {"COM1=/dev/ttyQUORLIN9"},
                              .dosBox = run,
                              .journalEntry = R"({"command":"c:\\flasher\\flasher.com"})"};

    QVERIFY(app.launcher.start(command));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(app.ends.first().how, how);
    QCOMPARE(app.ends.first().code, code);
    QCOMPARE(app.ends.first().reason, reason);
    QCOMPARE(TestEnvironment::readFile(app.env.root() + "/drive-seen"), QByteArray("flasher\n"));
    const auto runs = [&] {
        return QDir(app.env.root()).entryList({"quorlin-dos-*"}, QDir::AllEntries | QDir::System);
    };
    if (lastScreenStays && how == How::Exited) {
        QCOMPARE(runs().size(), 1);
        const launch::DriveCLockState lock = launch::LookAtDriveCLock();
        QVERIFY(!lock.held && !lock.toolRuns);
        TestEnvironment::writeFile(app.env.root() + "/key", "");
    }
    // The end may be told before DOSBox ends, and its folder goes only then: by the time the
    // console has ended.
    const qint64 console = TestEnvironment::readFile(app.env.root() + "/console").trimmed().toLongLong();
    QVERIFY(console > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::runs(console), 10000);
    QCOMPARE(runs(), QStringList());
    QCOMPARE(app.tree("flasher"), QStringList{"flasher.com"});
    const QByteArray log =
        TestEnvironment::readFile(app.env.home() + "/.local/state/quorlin/tool-output.log");
    QVERIFY2(log.contains(dosboxSays.toUtf8()), log.constData());
    // The mark that keeps the device's path as written is for the status line: what is printed
    // and journalled has the words alone.
    const QByteArray journal =
        TestEnvironment::readFile(app.env.home() + "/.local/state/quorlin/" + launch::kFlashJournalName);
    QVERIFY2(journal.contains("\"event\":\"end\""), journal.constData());
    QVERIFY2(!(log + journal).contains(QString(QChar(0x2068)).toUtf8()), (log + journal).constData());
}

// The real DOSBox, where it is installed, on a port unplugged before it opens it (its link under
// /dev/serial/by-id gone): the run ends at once, saying so, and the tool is not left on a dead
// port.
void TestToolWatch::dosBoxOnAPortGone()
{
    const QString dosbox = QStandardPaths::findExecutable("dosbox");
    if (dosbox.isEmpty())
        QSKIP("DOSBox is not installed");
    Installation app;
    const QString device = app.env.root() + "/serial/by-id/usb-phone-if00-port0";
    // A tool that would wait for a key for ever: only its run's end ends it.
    TestEnvironment::writeFile(app.driveC("flasher/flasher.com"), QByteArray("\xb4\x00\xcd\x16\xeb\xfa", 6));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(app.env.root()));
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
    const launch::DosBoxRun run{.driveC = app.env.driveC(),
                                .workingFolder = app.env.programFolder(),
                                .commandLine = "C:\\FLASHER\\FLASHER.COM",
                                .toolName = "FLASHER.COM",
                                .serialLines = {launch::dosbox::SerialLine(1, device)}};
    const HostCommand command{.name = "c:\\flasher\\flasher.com",
                              .program = dosbox,
                              .workingDirectory = app.env.programFolder(),
                              .ports = {"COM1=" + device},
                              .dosBox = run};

    QVERIFY(app.launcher.start(command));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 30000);
    for (const char* name : {"XDG_RUNTIME_DIR", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"})
        qunsetenv(name);
    QCOMPARE(app.ends.first().how, How::NotStarted);
    const QString reason = app.ends.first().reason;
    QCOMPARE(reason, "com1: dosbox could not open the device: " + KeptAsWritten(device));
    QTRY_COMPARE_WITH_TIMEOUT(
        QDir(app.env.root()).entryList({"quorlin-dos-*"}, QDir::AllEntries | QDir::System), QStringList(),
        30000);
}

// In a terminal the console titles its window with the tool and its argument in printable ASCII
// alone, so that nothing of the title reaches the terminal as a command of its own (a control
// character, or a byte 0x80-0x9F, which a terminal reading 8-bit controls takes for one, as in
// the UTF-8 of any character beyond ASCII); the tool's words, its end and the question follow.
// Keys typed while the tool ran are not taken for the Enter it asks for afterwards.
void TestToolWatch::consoleInATerminal_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("an escape sequence and a bell")
        << QByteArray("0026\x1b]0;x\x07") << QByteArray("0026?]0;x?");
    QTest::newRow("8-bit string terminator") << QByteArray("0026\x9c;x") << QByteArray("0026?;x");
    QTest::newRow("8-bit control sequence") << QByteArray("0026\x9b"
                                                          "2J")
                                            << QByteArray("0026?2J");
    QTest::newRow("beyond ASCII, in UTF-8") << QByteArray("0026\xe2\x82\xac") << QByteArray("0026???");
    QTest::newRow("delete") << QByteArray("0026\x7f") << QByteArray("0026?");
}

void TestToolWatch::consoleInATerminal()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, shown);
    Installation app;
    const QString release = app.env.root() + "/release";
    const QByteArray console = qgetenv("QUORLIN_CONSOLE");
    const QByteArray title = "FLASH.EXE " + argument + " - Quorlin";
    const QByteArray tool = QFile::encodeName(app.program("flasher/flash.exe"));
    // The child's words and environment are made before the fork: this process runs threads
    // (Qt's, the thread checker's, those reaping the consoles of the tests before), and a child
    // of a threaded process that allocates or takes a lock before its exec, as putenv does, may
    // wait for ever on one another thread held at the fork.
    QByteArrayList settings{"QUORLIN_STAND_IN_HOLD=" + QFile::encodeName(release)};
    for (char** setting = environ; *setting; ++setting)
        settings << QByteArray(*setting);
    std::vector<char*> environment;
    for (QByteArray& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);
    QByteArrayList words{console, "--title", title, "--wait", "--", tool, "00260000"};
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    QVERIFY(child >= 0);
    if (child == 0) {
        ::execve(argv[0], argv.data(), environment.data());
        ::_exit(127);
    }
    const auto ended = [child] { return ::waitpid(child, nullptr, WNOHANG) == child; };
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    QByteArray screen;
    const auto readUntil = [&](const QByteArray& text) {
        QElapsedTimer timer;
        timer.start();
        while (!screen.contains(text) && timer.elapsed() < 10000) {
            char buffer[512];
            const ssize_t got = ::read(terminal, buffer, sizeof buffer);
            if (got > 0)
                screen.append(buffer, got);
            else
                QTest::qWait(20);
        }
        return screen.contains(text);
    };
    const bool started = readUntil("Working folder:");
    // Typed while the tool runs, which reads nothing.
    [[maybe_unused]] const ssize_t typed = ::write(terminal, "\n\n", 2);
    QTest::qWait(100);
    TestEnvironment::writeFile(release, "");
    const bool asked = readUntil("Press Enter");
    QTest::qWait(300);
    const bool waited = !ended();
    [[maybe_unused]] const ssize_t entered = ::write(terminal, "\n", 1);
    QElapsedTimer timer;
    timer.start();
    bool gone = false;
    while (!(gone = ended()) && timer.elapsed() < 10000)
        QTest::qWait(20);
    if (!gone) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ::close(terminal);
    QVERIFY2(started && asked, screen.constData());
    QVERIFY2(screen.startsWith("\x1b]0;FLASH.EXE " + shown + " - Quorlin\x07"), screen.constData());
    QVERIFY2(screen.contains("flash.exe ended, exit status 0."), screen.constData());
    QVERIFY2(waited, "the keys typed while the tool ran did not close the console");
    QVERIFY2(gone, "Enter typed after the question closes it");
}

QTEST_MAIN(TestToolWatch)
#include "tst_tool_watch.moc"

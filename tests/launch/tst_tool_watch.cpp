#include "installation.h"
#include "program_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include <csignal>
#include <sys/types.h>

using fileops::HostCommand;
using fileops::ProgramEnd;
using How = ProgramEnd::How;

namespace {

const QString kName = QStringLiteral("c:\\flasher\\flash.exe");

bool alive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// The process that started pid: the console the tool runs in.
qint64 parentOf(qint64 pid)
{
    const QByteArray stat = TestEnvironment::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // "pid (name) state ppid ...": the name may hold blanks, so count from its end.
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

} // namespace

Q_DECLARE_METATYPE(How)

// The real console of ours and the real desktop, without a terminal window: what the window
// learns of a tool's end, and what stays of the tool when the window goes.
class TestToolWatch : public QObject {
    Q_OBJECT

private slots:
    void endIsTold_data();
    void endIsTold();
    void quittingLeavesTheToolRunning();
    void terminalGetsSeparateWords();
};

void TestToolWatch::endIsTold_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<How>("how");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("consoleSays");
    QTest::newRow("exit status") << "exit 3" << How::Exited << 3 << "flash.exe ended, exit status 3.";
    QTest::newRow("killed") << "kill tool" << How::Signalled << int(SIGTERM)
                            << "flash.exe ended by signal 15";
    QTest::newRow("console gone while the tool runs") << "kill console" << How::ConsoleClosed << 0 << "";
    QTest::newRow("nothing to start")
        << "missing" << How::NotStarted << 0 << "flash.exe could not be started: No such file or directory.";
}

void TestToolWatch::endIsTold()
{
    QFETCH(QString, ending);
    QFETCH(How, how);
    QFETCH(int, code);
    QFETCH(QString, consoleSays);
    Installation app;
    const QString release = app.env.root() + "/release";
    qputenv("QUORLIN_STAND_IN_HOLD", QFile::encodeName(release));
    const QString program = ending == "missing" ? app.env.root() + "/gone" : app.program("flasher/flash.exe");
    HostCommand command{kName, program, {"00260000"}, app.env.programFolder(), {}, {}, {}};
    if (ending == "exit 3")
        TestEnvironment::writeFile(release, "3");

    QVERIFY(app.desktop.startProgram(command));
    qunsetenv("QUORLIN_STAND_IN_HOLD");
    if (ending != "missing") {
        const QList<StandInStart> starts = app.waitForStarts(1);
        QCOMPARE(starts.size(), 1);
        const qint64 tool = starts.first().pid;
        if (ending == "kill tool")
            ::kill(pid_t(tool), SIGTERM);
        if (ending == "kill console") {
            ::kill(pid_t(parentOf(tool)), SIGKILL);
            QVERIFY2(alive(tool), "the tool outlives a console killed under it");
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    TestEnvironment::writeFile(release, "");
    QCOMPARE(app.ends.first().name, kName);
    QCOMPARE(app.ends.first().how, how);
    QCOMPARE(app.ends.first().code, code);
    QCOMPARE(app.desktop.programsRunning(), 0);

    const QByteArray log =
        TestEnvironment::readFile(app.env.home() + "/.local/state/quorlin/tool-output.log");
    if (!consoleSays.isEmpty())
        QVERIFY2(log.contains(consoleSays.toUtf8()), log.constData());
    if (ending == "exit 3")
        QVERIFY2(log.contains("Started as: c:\\flasher\\flash.exe 00260000"), log.constData());
}

void TestToolWatch::quittingLeavesTheToolRunning()
{
    Installation app;
    const QString release = app.env.root() + "/release";
    qputenv("QUORLIN_STAND_IN_HOLD", QFile::encodeName(release));
    auto desktop = std::make_unique<ScriptedDesktop>();
    QVERIFY(desktop->startProgram(
        {kName, app.program("flasher/flash.exe"), {}, app.env.programFolder(), {}, {}, {}}));
    qunsetenv("QUORLIN_STAND_IN_HOLD");
    const QList<StandInStart> starts = app.waitForStarts(1);
    QCOMPARE(starts.size(), 1);

    desktop.reset();
    QTest::qWait(200);
    QVERIFY2(alive(starts.first().pid), "the tool goes on when the window's desktop is gone");
    TestEnvironment::writeFile(release, "");
    QTRY_VERIFY_WITH_TIMEOUT(!alive(starts.first().pid), 10000);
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

    QVERIFY(app.desktop.startProgram(
        {kName, odd + "/flash.exe", {"0026 0000"}, app.env.programFolder(), bin + "/xterm", {}, {}}));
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

QTEST_MAIN(TestToolWatch)
#include "tst_tool_watch.moc"

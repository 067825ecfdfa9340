#include "address_table/default_table.h"
#include "flash_choices.h"
#include "flashing/flashing.h"
#include "flashing/tool_start.h"
#include "held_tool.h"
#include "installation.h"
#include "launch/drive_c_lock.h"
#include "launch/flash_journal.h"
#include "launch/program_start.h"
#include "status_printing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

using flashing::FlashChoice;
using How = base::ProgramEnd::How;

namespace {

const FlashChoice k3210 = choiceOf("3210", "5.31", kNormal, true);

// Another Quorlin window, a process of its own on the same drive C and program folder.
class OtherWindow {
public:
    explicit OtherWindow(const QStringList& arguments)
    {
        m_process.setProgram(QStringLiteral(QUORLIN_ACTOR));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~OtherWindow()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    // The lines it printed, once there are `count` of them or it has ended.
    QStringList lines(qsizetype count)
    {
        QElapsedTimer waited;
        waited.start();
        while (m_lines.size() < count && waited.elapsed() < 20000) {
            if (!m_process.waitForReadyRead(100) && m_process.state() == QProcess::NotRunning)
                break;
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        }
        m_lines << QString::fromUtf8(m_process.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return m_lines;
    }
    bool ended() { return m_process.waitForFinished(20000) && m_process.exitCode() == 0; }

private:
    QProcess m_process;
    QStringList m_lines;
};

// What another window's click leaves on its status line.
QString clickInOtherWindow(const QStringList& arguments)
{
    OtherWindow window(arguments);
    const QString status = window.lines(1).value(0);
    return window.ended() ? status : QStringLiteral("(the other window failed: %1)").arg(status);
}

QList<QJsonObject> journalRecords(const Installation& app)
{
    QList<QJsonObject> records;
    const QByteArray journal =
        TestEnvironment::readFile(app.env.home() + "/.local/state/quorlin/" + launch::kFlashJournalName);
    for (const QByteArray& line : journal.split('\n')) {
        if (!line.isEmpty())
            records << QJsonDocument::fromJson(line).object();
    }
    return records;
}

// What makes the state folder one the journal and the tool's log may not go into.
enum class StateFault { OthersMayWrite, FolderIsALink, LogIsALink, LogIsAFolder, AnotherUsers };

} // namespace

Q_DECLARE_METATYPE(StateFault)

// One tool at a time on a drive C, whichever window or run of Quorlin started it, and a layout
// skipped only when the disk shows the workspace is what the window shows: with real consoles,
// real tools, other windows as processes of their own, and real locks.
class TestDriveCGuard : public QObject {
    Q_OBJECT

private slots:
    void otherWindowRefusedWhileToolRuns_data();
    void otherWindowRefusedWhileToolRuns();
    void otherWindowsLayoutIsNotSkipped();
    void workspaceBeingChangedInAnotherWindow();
    void restartedWindowSeesTheRunningTool();
    void consoleKilledUnderTheTool();
    void toolRunningPastTheConsoleTimeout();
    void consoleOpeningTooLateStartsNothing();
    void noReportSocket();
    void workspaceDeletedByHandIsLaidOutAgain();
    void workspaceChangedBeforeTheConsoleStarts();
    void journalRecordsEachStart();
    void stateFolderNotOursStopsTheStart_data();
    void stateFolderNotOursStopsTheStart();
};

void TestDriveCGuard::otherWindowRefusedWhileToolRuns_data()
{
    QTest::addColumn<QStringList>("click"); // the other window's words for it
    QTest::addColumn<bool>("startsATool");
    QTest::newRow("FLASH! of another model") << QStringList{"flash", "8890", "5.10"} << true;
    QTest::newRow("the default CREATE!") << QStringList{"default"} << false;
    QTest::newRow("the backup's CREATE!") << QStringList{"backup"} << false;
    QTest::newRow("RUN!") << QStringList{"run"} << true;
}

// Case: two windows on one drive C; the second one's click changes nothing under the first
// one's tool, and starts nothing beside it; once the tool has ended it goes through.
void TestDriveCGuard::otherWindowRefusedWhileToolRuns()
{
    QFETCH(QStringList, click);
    QFETCH(bool, startsATool);
    Installation app;
    HeldTool held(app.env);
    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, addresstable::DefaultTableText()),
             StatusUpdate::None());
    held.startsDone();
    QCOMPARE(app.waitForStarts(1).size(), 1);
    const QStringList nkBefore = app.tree("nk_files");

    QCOMPARE(clickInOtherWindow(click), kStillRunning.text());
    QCOMPARE(app.tree("nk_files"), nkBefore);
    QVERIFY(!QFileInfo::exists(app.driveC("e_nk")));
    QCOMPARE(journalRecords(app).size(), 1);

    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!launch::LookAtDriveCLock().toolRuns, 10000);
    QVERIFY(!clickInOtherWindow(click).contains("NOT DONE"));
    app.waitForStarts(startsATool ? 2 : 1);
    QTRY_VERIFY_WITH_TIMEOUT(!launch::LookAtDriveCLock().toolRuns, 10000);
}

// Case: this window flashed 3210, another one 8890 since; the same 3210 flashed here again is
// laid out again, not started on the other one's image and configuration.
void TestDriveCGuard::otherWindowsLayoutIsNotSkipped()
{
    Installation app;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, table), StatusUpdate::None());
    app.waitUntilToolsRead();
    QCOMPARE(clickInOtherWindow({"flash", "8890", "5.10"}), QStringLiteral("(none)"));
    QCOMPARE(app.waitForStarts(2).size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!launch::LookAtDriveCLock().toolRuns, 10000);
    QVERIFY(app.tree("nk_files").contains("8890-510.fls"));

    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, table), StatusUpdate::None());
    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);
    QCOMPARE(app.workspaceFile("flasher/flasher.cfg"), app.programFile("cfg/3210.cfg"));
    QCOMPARE(app.waitForStarts(3).value(2), app.flashStart({"00260000"}));
}

// While one window changes the workspace (its backup copied, say), another changes nothing.
void TestDriveCGuard::workspaceBeingChangedInAnotherWindow()
{
    Installation app;
    launch::DriveCHold changing;
    QVERIFY(changing.take());
    QCOMPARE(clickInOtherWindow({"flash", "3210", "5.31"}),
             QStringLiteral("Quorlin: NOT DONE! DRIVE C IS IN USE!"));
    QVERIFY(!QFileInfo::exists(app.driveC("nk_files")));

    changing.release();
    QCOMPARE(clickInOtherWindow({"flash", "3210", "5.31"}), QStringLiteral("(none)"));
    QCOMPARE(app.waitForStarts(1).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!launch::LookAtDriveCLock().toolRuns, 10000);
}

// Case: Quorlin closed while its tool runs and started again: the new window knows the tool
// runs, refuses, and tells its end when it comes.
void TestDriveCGuard::restartedWindowSeesTheRunningTool()
{
    Installation app;
    HeldTool held(app.env, "4");
    {
        // The first run of Quorlin, closed while its tool runs.
        ScriptedDesktop firstRun;
        RunState firstState;
        QCOMPARE(flashing::Flash(firstState, firstRun, k3210, addresstable::DefaultTableText()),
                 StatusUpdate::None());
        held.startsDone();
        QCOMPARE(app.waitForStarts(1).size(), 1);
    }
    OtherWindow restarted({"flash", "3210", "5.31", "--watch"});
    QCOMPARE(restarted.lines(2), QStringList({kStillRunning.text(), "running: flash.exe"}));
    QCOMPARE(app.waitForStarts(1).size(), 1);

    held.release();
    QCOMPARE(restarted.lines(3).value(2), QStringLiteral("ended: Quorlin: FLASH.EXE ENDED, EXIT STATUS 4"));
    QVERIFY(restarted.ended());
}

// Case: the console killed with SIGKILL while its tool runs: the tool holds the guard on until
// it ends itself, and its end is told then.
void TestDriveCGuard::consoleKilledUnderTheTool()
{
    Installation app;
    HeldTool held(app.env);
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, table), StatusUpdate::None());
    held.startsDone();
    const QList<StandInStart> starts = app.waitForStarts(1);
    QCOMPARE(starts.size(), 1);
    QCOMPARE(::kill(pid_t(TestEnvironment::parentOf(starts.first().pid)), SIGKILL), 0);

    QTest::qWait(800);
    QVERIFY2(app.ends.isEmpty(), "no end is told while the tool still runs");
    QCOMPARE(flashing::Flash(app.state, app.desktop, choiceOf("8890", "5.10", kNormal, true), table),
             kStillRunning);
    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);

    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::Untold);
    QCOMPARE(flashing::ToolEnded(app.state, app.ends.first()),
             StatusUpdate::Passing("Quorlin: FLASH.EXE ENDED, EXIT STATUS UNKNOWN"));
    QCOMPARE(flashing::Flash(app.state, app.desktop, choiceOf("8890", "5.10", kNormal, true), table),
             StatusUpdate::None());
    QCOMPARE(app.waitForStarts(2).size(), 2);
}

// A tool that runs longer than its console had to open stays guarded, and its end is told as it
// was, not as a console that never opened.
void TestDriveCGuard::toolRunningPastTheConsoleTimeout()
{
    qputenv("QUORLIN_CONSOLE_TIMEOUT_MS", "300");
    const auto timeout = qScopeGuard([] { qunsetenv("QUORLIN_CONSOLE_TIMEOUT_MS"); });
    Installation app;
    HeldTool held(app.env, "5");
    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, addresstable::DefaultTableText()),
             StatusUpdate::None());
    held.startsDone();
    QCOMPARE(app.waitForStarts(1).size(), 1);

    QTest::qWait(900);
    QVERIFY2(app.ends.isEmpty(), "the tool still runs");
    QCOMPARE(flashing::RunTool(app.state, app.desktop), kStillRunning);
    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::Exited);
    QCOMPARE(app.ends.first().code, 5);
}

// Case: a terminal that opens after the console's time is up. The window said the tool did not
// start; so it does not, when the console comes at last.
void TestDriveCGuard::consoleOpeningTooLateStartsNothing()
{
    qputenv("QUORLIN_CONSOLE_TIMEOUT_MS", "300");
    const auto timeout = qScopeGuard([] { qunsetenv("QUORLIN_CONSOLE_TIMEOUT_MS"); });
    Installation app;
    const QString bin = app.env.root() + "/bin";
    const QString go = app.env.root() + "/terminal-may-open";
    const QString closed = app.env.root() + "/terminal-closed";
    // A terminal that opens only once told to, and notes when its console has gone.
    TestEnvironment::writeFile(bin + "/x-terminal-emulator",
                               "#!/bin/sh\nwhile [ ! -e \"$QUORLIN_TEST_GO\" ]; do sleep 0.02; done\n"
                               "shift\n\"$@\" < /dev/null\necho $? > \"$QUORLIN_TEST_CLOSED\"\n");
    QFile::setPermissions(bin + "/x-terminal-emulator",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    qputenv("DISPLAY", ":99");
    qputenv("QUORLIN_TEST_GO", QFile::encodeName(go));
    qputenv("QUORLIN_TEST_CLOSED", QFile::encodeName(closed));
    const auto restore = qScopeGuard([&path, &go] {
        TestEnvironment::writeFile(go, "");
        qputenv("PATH", path);
        qunsetenv("DISPLAY");
    });

    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, addresstable::DefaultTableText()),
             StatusUpdate::None());
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(flashing::ToolEnded(app.state, app.ends.first()),
             StatusUpdate::Passing("Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASH.EXE\": "
                                   "ITS CONSOLE DID NOT OPEN!"));

    TestEnvironment::writeFile(go, "");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(closed), 10000);
    QCOMPARE(TestEnvironment::readFile(closed).trimmed(), QByteArray("126"));
    QVERIFY2(app.waitForStarts(1).isEmpty(), "the late console started no tool");
    QVERIFY(journalRecords(app).isEmpty());
}

// Case: no socket for the console's report (the runtime folder's path too long for one): the
// lock says how the tool runs and how it ended, and the guard goes with it.
void TestDriveCGuard::noReportSocket()
{
    Installation app;
    const QString runtime = app.env.root() + '/' + QString(120, u'r');
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const auto restore = qScopeGuard([&oldRuntime] { qputenv("XDG_RUNTIME_DIR", oldRuntime); });
    HeldTool held(app.env, "3");
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, table), StatusUpdate::None());
    held.startsDone();
    QCOMPARE(app.waitForStarts(1).size(), 1);
    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop), kStillRunning);

    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::Exited);
    QCOMPARE(app.ends.first().code, 3);
    QCOMPARE(flashing::Flash(app.state, app.desktop, choiceOf("8890", "5.10", kNormal, true), table),
             StatusUpdate::None());
    QCOMPARE(app.waitForStarts(2).size(), 2);
}

// Case: the workspace deleted by hand after a flash: the same choice lays it out again.
void TestDriveCGuard::workspaceDeletedByHandIsLaidOutAgain()
{
    Installation app;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, table), StatusUpdate::None());
    app.waitUntilToolsRead();
    std::filesystem::remove_all(QFile::encodeName(app.driveC("flasher")).toStdString());

    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, table), StatusUpdate::None());
    QCOMPARE(app.tree("flasher"), QStringList({"alias.id", "flash.exe", "flasher.cfg", "flasher.com"}));
    QCOMPARE(app.waitForStarts(2).value(1), app.flashStart({"00260000"}));
}

// The workspace changed between the window's layout and the moment its console takes drive C:
// the console does not start the tool on it.
void TestDriveCGuard::workspaceChangedBeforeTheConsoleStarts()
{
    Installation app;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, table), StatusUpdate::None());
    app.waitUntilToolsRead();
    const QString staleToken = launch::WorkspaceToken();
    QCOMPARE(clickInOtherWindow({"default"}), QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));

    base::HostCommand command =
        *launch::PlanProgramStart(flashing::kToolProgram, {}, app.env.programFolder());
    command.workspaceToken = staleToken;
    QVERIFY(app.desktop.startProgram(command));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 2, 10000);
    QCOMPARE(app.ends.last().how, How::NotStarted);
    QCOMPARE(app.ends.last().reason, QStringLiteral("the workspace changed before it started"));
    QCOMPARE(app.waitForStarts(1).size(), 1);
}

// Every start is one record of its own, and its end another; a refused start writes nothing.
void TestDriveCGuard::journalRecordsEachStart()
{
    Installation app;
    const QString table = addresstable::DefaultTableText();
    {
        HeldTool held(app.env, "2");
        FlashChoice choice = choiceOf("3210", "5.31", kNormal, true);
        choice.loaderSelected = {false, false, false, true, false, false, false};
        choice.boot1Selected = false;
        QCOMPARE(flashing::Flash(app.state, app.desktop, choice, table), StatusUpdate::None());
        held.startsDone();
        QCOMPARE(app.waitForStarts(1).size(), 1);
        QCOMPARE(flashing::RunTool(app.state, app.desktop), kStillRunning);
        QCOMPARE(journalRecords(app).size(), 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);

    const QList<QJsonObject> records = journalRecords(app);
    QCOMPARE(records.size(), 2);
    const QJsonObject start = records[0];
    QCOMPARE(start.value("event").toString(), QStringLiteral("start"));
    QCOMPARE(start.value("model").toString(), QStringLiteral("3210"));
    QCOMPARE(start.value("version").toString(), QStringLiteral("5.31"));
    QCOMPARE(start.value("loader").toString(), QStringLiteral("\\cfg\\l7.bin"));
    QCOMPARE(start.value("boot").toString(), QStringLiteral("\\cfg\\b2.bin"));
    QCOMPARE(start.value("command").toString(), QStringLiteral("c:\\flasher\\flash.exe"));
    QCOMPARE(start.value("arguments").toArray(), QJsonArray({"00260000"}));
    QCOMPARE(start.value("programFolder").toString(), app.env.programFolder());
    QCOMPARE(start.value("driveC").toString(), app.env.driveC());
    QCOMPARE(
        start.value("firmwareSha256").toString().toLatin1(),
        QCryptographicHash::hash(app.programFile("flashe/3210-531.fls"), QCryptographicHash::Sha256).toHex());
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$")
                 .match(start.value("time").toString())
                 .hasMatch(),
             qPrintable(start.value("time").toString()));
    const QJsonObject end = records[1];
    QCOMPARE(end.value("event").toString(), QStringLiteral("end"));
    QCOMPARE(end.value("run").toString(), start.value("run").toString());
    QCOMPARE(end.value("ended").toString(), QStringLiteral("exited 2"));

    QStringList warnings;
    const QStringList table2 =
        launch::JournalTable(
            TestEnvironment::readFile(app.env.home() + "/.local/state/quorlin/" + launch::kFlashJournalName),
            warnings)
            .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(table2.size(), 2);
    QVERIFY2(table2[1].contains("exit status 2") && table2[1].contains("c:\\flasher\\flash.exe 00260000"),
             qPrintable(table2[1]));
    QVERIFY(warnings.isEmpty());

    // The marks beside drive C and the journal are the user's alone.
    for (const QString& file : {launch::DriveCLockPath(), launch::WorkspaceManifestPath(),
                                app.env.home() + "/.local/state/quorlin/" + launch::kFlashJournalName}) {
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        QCOMPARE(QFileInfo(file).permissions() & 0x0077, QFile::Permissions());
    }
    QCOMPARE(QFileInfo(launch::DriveCLockPath()).path(), QFileInfo(app.env.driveC()).path());
}

void TestDriveCGuard::stateFolderNotOursStopsTheStart_data()
{
    QTest::addColumn<StateFault>("fault");
    QTest::addColumn<QString>("why"); // after the path named
    QTest::newRow("others may write to the state folder")
        << StateFault::OthersMayWrite << u"\": OTHERS CAN WRITE TO IT!"_s;
    QTest::newRow("the state folder a link")
        << StateFault::FolderIsALink << u"\": IT IS A LINK OR NO FOLDER!"_s;
    QTest::newRow("the log a link") << StateFault::LogIsALink << u"/TOOL-OUTPUT.LOG\": IT IS A LINK!"_s;
    QTest::newRow("the log a folder")
        << StateFault::LogIsAFolder << u"/TOOL-OUTPUT.LOG\": IT IS NO PLAIN FILE!"_s;
    QTest::newRow("the state folder another user's")
        << StateFault::AnotherUsers << u"\": IT BELONGS TO ANOTHER USER!"_s;
}

// The journal and the tool's log go only into a state folder of the user's alone, never through
// a link; otherwise nothing starts, the reason names the file, and no guard is left behind.
void TestDriveCGuard::stateFolderNotOursStopsTheStart()
{
    QFETCH(StateFault, fault);
    QFETCH(QString, why);
    if (fault == StateFault::AnotherUsers && ::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    Installation app;
    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop).text(),
             QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));
    const QString base = app.env.root() + "/state";
    const QString state = base + "/quorlin";
    const QString elsewhere = app.env.root() + "/elsewhere";
    QDir().mkpath(elsewhere);
    QDir().mkpath(fault == StateFault::FolderIsALink ? base : state);
    const QFile::Permissions ours = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    switch (fault) {
    case StateFault::OthersMayWrite:
        QFile::setPermissions(state, ours | QFile::WriteOther | QFile::ReadOther | QFile::ExeOther);
        break;
    case StateFault::FolderIsALink:
        QVERIFY(QFile::link(elsewhere, state));
        break;
    case StateFault::LogIsALink:
        QVERIFY(QFile::link(elsewhere + "/chosen-by-another", state + "/tool-output.log"));
        break;
    case StateFault::LogIsAFolder:
        QDir().mkpath(state + "/tool-output.log");
        break;
    case StateFault::AnotherUsers:
        QCOMPARE(::chown(QFile::encodeName(state).constData(), 65534, 65534), 0);
        break;
    }
    qputenv("XDG_STATE_HOME", QFile::encodeName(base));
    const auto restore = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });

    const bool logFault = fault == StateFault::LogIsALink || fault == StateFault::LogIsAFolder;
    const QString named = logFault ? QStringLiteral("ITS LOG CAN'T BE WRITTEN: CAN'T OPEN \"")
                                   : QStringLiteral("CAN'T USE THE STATE FOLDER \"");
    QCOMPARE(flashing::RunTool(app.state, app.desktop),
             StatusUpdate::Passing("Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASHER.COM\": " + named
                                   + state.toUpper() + why));
    QCOMPARE(app.state.runningTool(), QString());
    QVERIFY(QDir(elsewhere).isEmpty());
    QVERIFY(!QFileInfo::exists(state + "/" + launch::kFlashJournalName));

    // Mended, the next start goes: the failed one left no tool noted as running.
    std::filesystem::remove_all(QFile::encodeName(state).toStdString());
    QCOMPARE(flashing::Flash(app.state, app.desktop, k3210, addresstable::DefaultTableText()),
             StatusUpdate::None());
    QCOMPARE(app.waitForStarts(1).size(), 1);
    QCOMPARE(QFileInfo(state).permissions() & 0x0077, QFile::Permissions());
}

QTEST_MAIN(TestDriveCGuard)
#include "tst_drive_c_guard.moc"

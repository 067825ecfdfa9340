#include "address_table/default_table.h"
#include "environment_setting.h"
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
#include <cstring>
#include <filesystem>
#include <memory>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using flashing::FlashChoice;
using How = launch::ProgramEnd::How;

namespace {

const FlashChoice k3210 = choiceOf("3210", "5.31", kNormal, true);

// Another Quorlin window, a process of its own on the same drive C and program folder.
class OtherWindow {
public:
    explicit OtherWindow(const QStringList& arguments,
                         const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProgram(QStringLiteral(QUORLIN_ACTOR));
        m_process.setArguments(arguments);
        m_process.setProcessEnvironment(environment);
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

// The journal entries handed to a console that are still in the state folder.
QStringList entryFiles(const Installation& app)
{
    return QDir(app.env.home() + "/.local/state/quorlin")
        .entryList({"entry-*"}, QDir::AllEntries | QDir::System);
}

// What makes the state folder one the journal and the tool's log may not go into.
enum class StateFault {
    OthersMayWrite,
    GroupMayWrite,
    FolderIsALink,
    LogIsALink,
    LogIsAFolder,
    AnotherUsers
};

// The files of a shared place that a run opens, and what may stand at their names instead.
enum class SharedFile { DriveCLock, Journal, ToolLog, Manifest };
enum class InTheWay { Fifo, Socket, Folder, AnotherUsersFile, Link };

QString pathOf(SharedFile file, const Installation& app)
{
    const QString state = app.env.home() + "/.local/state/quorlin/";
    switch (file) {
    case SharedFile::DriveCLock:
        return launch::DriveCLockPath();
    case SharedFile::Journal:
        return state + launch::kFlashJournalName;
    case SharedFile::ToolLog:
        return state + "tool-output.log";
    case SharedFile::Manifest:
        break;
    }
    return launch::WorkspaceManifestPath();
}

// Where a link in the way leads: a file of the user's beside it, which nothing may write through it.
QString linkTarget(const QString& path)
{
    return path + QStringLiteral(".target");
}
const QByteArray kLinkTargetText = QByteArrayLiteral("the user's own\n");

// Puts what is in the way at path, in place of whatever was there.
void putInTheWay(InTheWay what, const QString& path)
{
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray name = QFile::encodeName(path);
    switch (what) {
    case InTheWay::Fifo:
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        break;
    case InTheWay::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(std::size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()) + 1);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(socket >= 0);
        const int bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(socket);
        QCOMPARE(bound, 0);
        break;
    }
    case InTheWay::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case InTheWay::AnotherUsersFile:
        TestEnvironment::writeFile(path, "");
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        break;
    case InTheWay::Link:
        TestEnvironment::writeFile(linkTarget(path), kLinkTargetText);
        QVERIFY(QFile::link(linkTarget(path), path));
        break;
    }
}

// What a click in another window leaves on its status line, and with --watch how the tool it
// started ended; or, for no click, what the window says of a start of the workspace program
// that this one makes by itself.
QStringList click(Installation& app, const QStringList& words)
{
    if (!words.isEmpty()) {
        OtherWindow window(words);
        const QStringList lines = window.lines(words.contains("--watch") ? 2 : 1);
        return window.ended() ? lines : lines + QStringList{"(the other window failed)"};
    }
    launch::HostCommand command =
        *launch::PlanProgramStart(flashing::kToolProgram, {}, app.env.programFolder());
    command.workspaceToken = QStringLiteral("none");
    const qsizetype before = app.ends.size();
    if (!app.launcher.start(command))
        return {"(not started)"};
    if (!QTest::qWaitFor([&] { return app.ends.size() > before; }, 10000))
        return {"(no end told)"};
    return {"ended: " + flashing::ToolEnded(app.state, app.ends.last()).text()};
}

} // namespace

Q_DECLARE_METATYPE(StateFault)
Q_DECLARE_METATYPE(SharedFile)
Q_DECLARE_METATYPE(InTheWay)
Q_DECLARE_METATYPE(How)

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
    void consoleOpeningTooLateStartsNothing_data();
    void consoleOpeningTooLateStartsNothing();
    void noReportSocket();
    void workspaceDeletedByHandIsLaidOutAgain();
    void workspaceChangedBeforeTheConsoleStarts();
    void workspaceTokenReadsTheManifestAsJson_data();
    void workspaceTokenReadsTheManifestAsJson();
    void compactManifestStartsTheTool();
    void journalRecordsEachStart();
    void stateFolderNotOursStopsTheStart_data();
    void stateFolderNotOursStopsTheStart();
    void sharedFileNotPlainIsRefused_data();
    void sharedFileNotPlainIsRefused();
    void lockFileGoneWhileToolRuns_data();
    void lockFileGoneWhileToolRuns();
    void fileSystemThatCannotLock_data();
    void fileSystemThatCannotLock();
    void readOnlyPrefix_data();
    void readOnlyPrefix();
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
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, addresstable::DefaultTableText()),
             StartedWithoutWindow());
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
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, table), StartedWithoutWindow());
    app.waitUntilToolsRead();
    QCOMPARE(clickInOtherWindow({"flash", "8890", "5.10"}), StartedWithoutWindow().text());
    QCOMPARE(app.waitForStarts(2).size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!launch::LookAtDriveCLock().toolRuns, 10000);
    QVERIFY(app.tree("nk_files").contains("8890-510.fls"));

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, table), StartedWithoutWindow());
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
    QCOMPARE(clickInOtherWindow({"flash", "3210", "5.31"}), StartedWithoutWindow().text());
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
        launch::ToolLauncher firstLauncher;
        RunState firstState;
        QCOMPARE(
            flashing::Flash(firstState, firstRun, firstLauncher, k3210, addresstable::DefaultTableText()),
            StartedWithoutWindow());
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
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, table), StartedWithoutWindow());
    held.startsDone();
    const QList<StandInStart> starts = app.waitForStarts(1);
    QCOMPARE(starts.size(), 1);
    QCOMPARE(::kill(pid_t(TestEnvironment::parentOf(starts.first().pid)), SIGKILL), 0);

    QTest::qWait(800);
    QVERIFY2(app.ends.isEmpty(), "no end is told while the tool still runs");
    QCOMPARE(
        flashing::Flash(app.state, app.desktop, app.launcher, choiceOf("8890", "5.10", kNormal, true), table),
        kStillRunning);
    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);

    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::Untold);
    QCOMPARE(flashing::ToolEnded(app.state, app.ends.first()),
             StatusUpdate::Passing("Quorlin: FLASH.EXE ENDED, EXIT STATUS UNKNOWN"));
    QCOMPARE(
        flashing::Flash(app.state, app.desktop, app.launcher, choiceOf("8890", "5.10", kNormal, true), table),
        StartedWithoutWindow());
    QCOMPARE(app.waitForStarts(2).size(), 2);
}

// A tool that runs longer than its console had to open stays guarded, and its end is told as it
// was, not as a console that never opened.
void TestDriveCGuard::toolRunningPastTheConsoleTimeout()
{
    const EnvironmentSetting timeout("QUORLIN_CONSOLE_TIMEOUT_MS", "300");
    Installation app;
    HeldTool held(app.env, "5");
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, addresstable::DefaultTableText()),
             StartedWithoutWindow());
    held.startsDone();
    QCOMPARE(app.waitForStarts(1).size(), 1);

    QTest::qWait(900);
    QVERIFY2(app.ends.isEmpty(), "the tool still runs");
    QCOMPARE(flashing::RunTool(app.state, app.launcher), kStillRunning);
    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::Exited);
    QCOMPARE(app.ends.first().code, 5);
}

void TestDriveCGuard::consoleOpeningTooLateStartsNothing_data()
{
    QTest::addColumn<bool>("journalled");         // a FLASH!; else a start without a journal entry
    QTest::addColumn<QByteArray>("reportBefore"); // in the lock's file before the start; empty: none
    QTest::addColumn<bool>("driveCHeld");         // by another window when the console's time is up
    QTest::newRow("FLASH!, drive C free") << true << QByteArray() << false;
    // With no entry to miss, as for a console that read its entry just before the window gave it
    // up, the window's word in the lock alone stops it: written over a longer report, whole.
    QTest::newRow("no journal entry, over a longer report of a run before")
        << false << QByteArray("4194303-1767225600000-12\nflash.exe\nsignalled 15\n") << false;
    // The run is given up once drive C is free: until then, nothing is told.
    QTest::newRow("FLASH!, while another window changes the workspace") << true << QByteArray() << true;
}

// Case: a terminal that opens after the console's time is up. The window said the tool did not
// start; so it does not, when the console comes at last.
void TestDriveCGuard::consoleOpeningTooLateStartsNothing()
{
    QFETCH(bool, journalled);
    QFETCH(QByteArray, reportBefore);
    QFETCH(bool, driveCHeld);
    const EnvironmentSetting timeout("QUORLIN_CONSOLE_TIMEOUT_MS", "300");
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
    if (!reportBefore.isEmpty())
        TestEnvironment::writeFile(launch::DriveCLockPath(), reportBefore);
    const QString program = journalled ? flashing::kFlashProgram : flashing::kToolProgram;

    if (journalled) {
        QCOMPARE(
            flashing::Flash(app.state, app.desktop, app.launcher, k3210, addresstable::DefaultTableText()),
            StatusUpdate::None());
    } else {
        QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher).text(),
                 QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));
        launch::HostCommand command = *launch::PlanProgramStart(program, {}, app.env.programFolder());
        command.workspaceToken = launch::WorkspaceToken();
        QVERIFY(app.launcher.start(command));
    }
    if (driveCHeld) {
        launch::DriveCHold changing;
        QVERIFY(changing.take());
        QTest::qWait(900);
        QVERIFY2(app.ends.isEmpty(), "nothing is told while another holds drive C");
    }
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(flashing::ToolEnded(app.state, app.ends.first()),
             StatusUpdate::Passing("Quorlin: NOT DONE! CAN'T START \"" + program.toUpper()
                                   + "\": ITS CONSOLE DID NOT OPEN!"));

    QCOMPARE(entryFiles(app), QStringList());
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
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, table), StartedWithoutWindow());
    held.startsDone();
    QCOMPARE(app.waitForStarts(1).size(), 1);
    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher), kStillRunning);

    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, How::Exited);
    QCOMPARE(app.ends.first().code, 3);
    QCOMPARE(
        flashing::Flash(app.state, app.desktop, app.launcher, choiceOf("8890", "5.10", kNormal, true), table),
        StartedWithoutWindow());
    QCOMPARE(app.waitForStarts(2).size(), 2);
}

// Case: the workspace deleted by hand after a flash: the same choice lays it out again.
void TestDriveCGuard::workspaceDeletedByHandIsLaidOutAgain()
{
    Installation app;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, table), StartedWithoutWindow());
    app.waitUntilToolsRead();
    std::filesystem::remove_all(QFile::encodeName(app.driveC("flasher")).toStdString());

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, table), StartedWithoutWindow());
    QCOMPARE(app.tree("flasher"), QStringList({"alias.id", "flash.exe", "flasher.cfg", "flasher.com"}));
    QCOMPARE(app.waitForStarts(2).value(1), app.flashStart({"00260000"}));
}

// The workspace changed between the window's layout and the moment its console takes drive C:
// the console does not start the tool on it.
void TestDriveCGuard::workspaceChangedBeforeTheConsoleStarts()
{
    Installation app;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, table), StartedWithoutWindow());
    app.waitUntilToolsRead();
    const QString staleToken = launch::WorkspaceToken();
    QCOMPARE(clickInOtherWindow({"default"}), QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));

    launch::HostCommand command =
        *launch::PlanProgramStart(flashing::kToolProgram, {}, app.env.programFolder());
    command.workspaceToken = staleToken;
    QVERIFY(app.launcher.start(command));
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 2, 10000);
    QCOMPARE(app.ends.last().how, How::NotStarted);
    QCOMPARE(app.ends.last().reason, QStringLiteral("the workspace changed before it started"));
    QCOMPARE(app.waitForStarts(1).size(), 1);
}

void TestDriveCGuard::workspaceTokenReadsTheManifestAsJson_data()
{
    QTest::addColumn<QByteArray>("manifest"); // empty: none there
    QTest::addColumn<QString>("token");
    const QJsonObject written{{"model", "3210"}, {"layout", "id-1"}, {"files", QJsonArray{QJsonObject{}}}};
    QTest::newRow("as Qt indents it") << QJsonDocument(written).toJson(QJsonDocument::Indented) << u"id-1"_s;
    QTest::newRow("compact") << QJsonDocument(written).toJson(QJsonDocument::Compact) << u"id-1"_s;
    QTest::newRow("other spacing, layout last")
        << QByteArray("{ \"files\" :\t[ {\"layout\": \"inner\"} ] ,\r\n\"layout\"\n:\"id-1\" }") << u"id-1"_s;
    QTest::newRow("escapes in the id")
        << QByteArray(R"({"layout":"a\"b\\c\u00e9\ud83d\ude00"})") << u"a\"b\\c\u00e9\U0001F600"_s;
    QTest::newRow("a layout only inside a file's entry")
        << QByteArray(R"({"files": [{"layout": "inner"}]})") << u"none"_s;
    QTest::newRow("a layout that is no text")
        << QByteArray(R"({"layout": 7, "files": [{"name": "layout", "layout": "inner"}]})") << u"none"_s;
    QTest::newRow("an empty layout") << QByteArray(R"({"layout":""})") << u"none"_s;
    QTest::newRow("cut short") << QByteArray(R"({"layout": "id-1")") << u"none"_s;
    QTest::newRow("more after the object") << QByteArray(R"({"layout": "id-1"} {})") << u"none"_s;
    QTest::newRow("an array") << QByteArray(R"([{"layout": "id-1"}])") << u"none"_s;
    QTest::newRow("no manifest") << QByteArray() << u"none"_s;
}

// The workspace's token, which the console compares with the one the window read, is the
// layout's id in the manifest read as JSON: however the manifest is spaced, never a look-alike.
void TestDriveCGuard::workspaceTokenReadsTheManifestAsJson()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QString, token);
    Installation app;
    QVERIFY(QDir().mkpath(app.env.driveC()));
    if (!manifest.isEmpty())
        TestEnvironment::writeFile(launch::WorkspaceManifestPath(), manifest);
    QCOMPARE(launch::WorkspaceToken(), token);
}

// Case: the manifest written without indentation, as any JSON writer may: the console still
// finds the layout the window proved, starts the tool, and journals the firmware's digest.
void TestDriveCGuard::compactManifestStartsTheTool()
{
    Installation app;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, table), StartedWithoutWindow());
    app.waitUntilToolsRead();
    const QString manifest = launch::WorkspaceManifestPath();
    const QJsonDocument laidOut = QJsonDocument::fromJson(TestEnvironment::readFile(manifest));
    QVERIFY(laidOut.isObject());
    TestEnvironment::writeFile(manifest, laidOut.toJson(QJsonDocument::Compact));

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, table), StartedWithoutWindow());
    app.waitUntilToolsRead();
    QCOMPARE(flashing::RunTool(app.state, app.launcher), StartedWithoutWindow(QStringLiteral("flasher.com")));
    QCOMPARE(app.waitForStarts(3).size(), 3);
    app.waitUntilToolsRead();
    QVERIFY2(app.env.trashedFrom(app.driveC("nk_files")).isEmpty(), "the compact manifest proved the layout");
    const QByteArray firmware =
        QCryptographicHash::hash(app.programFile("flashe/3210-531.fls"), QCryptographicHash::Sha256).toHex();
    QStringList started;
    for (const QJsonObject& record : journalRecords(app)) {
        if (record.value("event").toString() == u"start")
            started << record.value("command").toString() + ' ' + record.value("firmwareSha256").toString();
    }
    QCOMPARE(started,
             QStringList({"c:\\flasher\\flash.exe " + firmware, "c:\\flasher\\flash.exe " + firmware,
                          "c:\\flasher\\flasher.com " + firmware}));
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
        QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, choice, table),
                 StartedWithoutWindow());
        held.startsDone();
        QCOMPARE(app.waitForStarts(1).size(), 1);
        QCOMPARE(flashing::RunTool(app.state, app.launcher), kStillRunning);
        QCOMPARE(journalRecords(app).size(), 1);
        // The entry reached the console in a file of the user's, which the console took: its
        // command line, which every user may read, names nothing of it.
        const qint64 console = TestEnvironment::parentOf(app.waitForStarts(1).first().pid);
        const QByteArray commandLine =
            TestEnvironment::readFile(QStringLiteral("/proc/%1/cmdline").arg(console));
        QVERIFY2(commandLine.contains("quorlin-console"), commandLine.constData());
        QVERIFY2(!commandLine.contains(QFile::encodeName(app.env.programFolder())), commandLine.constData());
        QVERIFY2(!commandLine.contains("\"model\""), commandLine.constData());
        QCOMPARE(entryFiles(app), QStringList());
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
    QTest::newRow("the state folder's group may write to it (0770)")
        << StateFault::GroupMayWrite << u"\": OTHERS CAN WRITE TO IT!"_s;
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
    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher).text(),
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
    case StateFault::GroupMayWrite:
        QFile::setPermissions(state, ours | QFile::WriteGroup | QFile::ReadGroup | QFile::ExeGroup);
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
    const EnvironmentSetting restore("XDG_STATE_HOME", QFile::encodeName(base));

    const bool logFault = fault == StateFault::LogIsALink || fault == StateFault::LogIsAFolder;
    const QString named = logFault ? QStringLiteral("ITS LOG CAN'T BE WRITTEN: CAN'T OPEN \"")
                                   : QStringLiteral("CAN'T USE THE STATE FOLDER \"");
    QCOMPARE(flashing::RunTool(app.state, app.launcher),
             StatusUpdate::Passing("Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASHER.COM\": " + named
                                   + state.toUpper() + why));
    QCOMPARE(app.state.runningTool(), QString());
    QVERIFY(QDir(elsewhere).isEmpty());
    QVERIFY(!QFileInfo::exists(state + "/" + launch::kFlashJournalName));

    // Mended, the next start goes: the failed one left no tool noted as running.
    std::filesystem::remove_all(QFile::encodeName(state).toStdString());
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, addresstable::DefaultTableText()),
             StartedWithoutWindow());
    QCOMPARE(app.waitForStarts(1).size(), 1);
    QCOMPARE(QFileInfo(state).permissions() & 0x0077, QFile::Permissions());
}

void TestDriveCGuard::sharedFileNotPlainIsRefused_data()
{
    QTest::addColumn<SharedFile>("file");
    QTest::addColumn<InTheWay>("inTheWay");
    QTest::addColumn<QStringList>("words"); // the other window's; none: a start made here
    QTest::addColumn<QStringList>("said");  // <PATH>: the file's path
    const QStringList flash{"flash", "3210", "5.31"};
    const QStringList flashWatched{"flash", "3210", "5.31", "--watch"};
    const QStringList runWatched{"run", "--watch"};
    const QString lockRefused = u"Quorlin: NOT DONE! CAN'T USE THE LOCK OF DRIVE C: "_s;
    const QString runRefused = u"ended: Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASHER.COM\": "_s;
    const QString flashRefused = u"ended: Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASH.EXE\": "_s;
    // What the start said of the tool, which runs without a window.
    const QString flashStarted = u"<flash.exe started>"_s;
    const QString runStarted = u"<flasher.com started>"_s;

    QTest::newRow("drive C's lock a FIFO, FLASH!") << SharedFile::DriveCLock << InTheWay::Fifo << flash
                                                   << QStringList{lockRefused + "IT IS NO PLAIN FILE!"};
    QTest::newRow("drive C's lock a FIFO, RUN!")
        << SharedFile::DriveCLock << InTheWay::Fifo << runWatched
        << QStringList{runStarted, runRefused + "DRIVE C'S LOCK <PATH> CAN'T BE USED: IT IS NO PLAIN FILE!"};
    QTest::newRow("drive C's lock a socket, FLASH!") << SharedFile::DriveCLock << InTheWay::Socket << flash
                                                     << QStringList{lockRefused + "IT IS NO PLAIN FILE!"};
    QTest::newRow("drive C's lock a link, FLASH!")
        << SharedFile::DriveCLock << InTheWay::Link << flash << QStringList{lockRefused + "IT IS A LINK!"};
    QTest::newRow("drive C's lock a link, RUN!")
        << SharedFile::DriveCLock << InTheWay::Link << runWatched
        << QStringList{runStarted, runRefused + "DRIVE C'S LOCK <PATH> CAN'T BE USED: IT IS A LINK!"};
    QTest::newRow("drive C's lock another user's, FLASH!")
        << SharedFile::DriveCLock << InTheWay::AnotherUsersFile << flash
        << QStringList{lockRefused + "IT BELONGS TO ANOTHER USER!"};
    QTest::newRow("drive C's lock another user's, RUN!")
        << SharedFile::DriveCLock << InTheWay::AnotherUsersFile << runWatched
        << QStringList{runStarted,
                       runRefused + "DRIVE C'S LOCK <PATH> CAN'T BE USED: IT BELONGS TO ANOTHER USER!"};
    QTest::newRow("the journal a FIFO, FLASH!")
        << SharedFile::Journal << InTheWay::Fifo << flashWatched
        << QStringList{flashStarted,
                       flashRefused + "THE JOURNAL <PATH> CAN'T BE WRITTEN: IT IS NO PLAIN FILE!"};
    QTest::newRow("the journal a link, FLASH!")
        << SharedFile::Journal << InTheWay::Link << flashWatched
        << QStringList{flashStarted, flashRefused + "THE JOURNAL <PATH> CAN'T BE WRITTEN: IT IS A LINK!"};
    QTest::newRow("the journal a folder, RUN!")
        << SharedFile::Journal << InTheWay::Folder << runWatched
        << QStringList{runStarted, runRefused + "THE JOURNAL <PATH> CAN'T BE WRITTEN: IT IS NO PLAIN FILE!"};
    QTest::newRow("the tool's log a FIFO, FLASH!")
        << SharedFile::ToolLog << InTheWay::Fifo << flash
        << QStringList{"Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASH.EXE\": ITS LOG CAN'T BE WRITTEN: "
                       "CAN'T OPEN \"<PATH>\": IT IS NO PLAIN FILE!"};
    QTest::newRow("the workspace's manifest a FIFO, read by the console")
        << SharedFile::Manifest << InTheWay::Fifo << QStringList{}
        << QStringList{runRefused + "THE WORKSPACE'S MANIFEST <PATH> CAN'T BE READ: IT IS NO PLAIN FILE!"};
}

// Case: a FIFO, a socket, a folder, another user's file or a link where a run opens a file of a
// shared place. Nothing waits on it (each window is a process of its own, given a time of its
// own to answer), nothing is written through it, the start is refused with the reason, no lock
// is left behind, and the same click goes through once the file is put right.
void TestDriveCGuard::sharedFileNotPlainIsRefused()
{
    QFETCH(SharedFile, file);
    QFETCH(InTheWay, inTheWay);
    QFETCH(QStringList, words);
    QFETCH(QStringList, said);
    if (inTheWay == InTheWay::AnotherUsersFile && ::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    Installation app;
    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher).text(),
             QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));
    const QString path = pathOf(file, app);
    putInTheWay(inTheWay, path);
    const auto putRight =
        qScopeGuard([&path] { std::filesystem::remove_all(QFile::encodeName(path).toStdString()); });

    said.replaceInStrings(u"<PATH>"_s, path.toUpper());
    for (const QString& program : {u"flash.exe"_s, u"flasher.com"_s})
        said.replaceInStrings(u'<' + program + u" started>"_s, StartedWithoutWindow(program).text());
    QCOMPARE(click(app, words), said);
    QVERIFY2(TestEnvironment::readFile(app.recordPath()).isEmpty(), "no tool started");
    QVERIFY(!launch::LookAtDriveCLock().held);
    if (inTheWay == InTheWay::Link)
        QCOMPARE(TestEnvironment::readFile(linkTarget(path)), kLinkTargetText);

    std::filesystem::remove_all(QFile::encodeName(path).toStdString());
    const QStringList mended = click(app, words);
    QVERIFY2(!mended.join(u'\n').contains("NOT DONE"), qPrintable(mended.join(u'\n')));
    QCOMPARE(app.waitForStarts(1).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!launch::LookAtDriveCLock().held, 10000);
}

void TestDriveCGuard::lockFileGoneWhileToolRuns_data()
{
    QTest::addColumn<QByteArray>("replacedBy"); // empty: only deleted
    QTest::addColumn<bool>("consoleKilled");
    QTest::addColumn<How>("how");
    QTest::newRow("deleted") << QByteArray() << false << How::Exited;
    QTest::newRow("replaced by an ended run's report")
        << QByteArray("1-2-3\nflash.exe\nexited 0\n") << false << How::Exited;
    // Only the tool holds the run on: its end is told when it goes, though nobody saw how.
    QTest::newRow("deleted, and the console killed") << QByteArray() << true << How::Untold;
}

// Case: the file of drive C's lock deleted or replaced while a tool runs (a clean-up of the
// Wine prefix, say). Neither another window nor Quorlin started again lays the workspace out or
// starts a second tool beside the first; the run's end is told as before, and then the next
// start goes.
void TestDriveCGuard::lockFileGoneWhileToolRuns()
{
    QFETCH(QByteArray, replacedBy);
    QFETCH(bool, consoleKilled);
    QFETCH(How, how);
    Installation app;
    HeldTool held(app.env, "6");
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, addresstable::DefaultTableText()),
             StartedWithoutWindow());
    held.startsDone();
    const QList<StandInStart> starts = app.waitForStarts(1);
    QCOMPARE(starts.size(), 1);
    const QStringList nkBefore = app.tree("nk_files");

    QVERIFY(QFile::remove(launch::DriveCLockPath()));
    if (!replacedBy.isEmpty())
        TestEnvironment::writeFile(launch::DriveCLockPath(), replacedBy);
    if (consoleKilled) {
        const qint64 console = TestEnvironment::parentOf(starts.first().pid);
        QCOMPARE(::kill(pid_t(console), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::runs(console), 10000);
    }
    for (const QStringList& words : {QStringList{"flash", "8890", "5.10"}, QStringList{"run"}})
        QCOMPARE(clickInOtherWindow(words), QStringLiteral("Quorlin: NOT DONE! DRIVE C IS IN USE!"));
    QCOMPARE(app.tree("nk_files"), nkBefore);
    QCOMPARE(ParseRecord(TestEnvironment::readFile(app.recordPath())).size(), 1);
    QVERIFY2(app.ends.isEmpty(), "no end is told while the tool still runs");

    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, how);
    QTRY_VERIFY_WITH_TIMEOUT(!launch::LookAtDriveCLock().held, 10000);
    QCOMPARE(clickInOtherWindow({"flash", "8890", "5.10"}), StartedWithoutWindow().text());
    QCOMPARE(app.waitForStarts(2).size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!launch::LookAtDriveCLock().held, 10000);
}

void TestDriveCGuard::fileSystemThatCannotLock_data()
{
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("said");
    const QString why = u"DRIVE C'S FILE SYSTEM CANNOT LOCK FILES!"_s;
    const QString runStarted = u"<flasher.com started>"_s;
    for (const QByteArray& error : {QByteArray("ENOLCK"), QByteArray("EOPNOTSUPP")}) {
        QTest::addRow("%s, FLASH!", error.constData())
            << error << QStringList{"flash", "3210", "5.31"} << QStringList{"Quorlin: NOT DONE! " + why};
        QTest::addRow("%s, RUN!", error.constData())
            << error << QStringList{"run", "--watch"}
            << QStringList{runStarted,
                           "ended: Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASHER.COM\": " + why};
    }
}

// Case: drive C on a file system where flock fails. That is said, not that drive C is in use;
// nothing is laid out or started, and on a drive C that can lock the same click goes. (No file
// system a test can mount fails to lock a folder, so the failure is the kernel's answer as a
// preloaded library gives it, in the other window and the console it starts.)
void TestDriveCGuard::fileSystemThatCannotLock()
{
    QFETCH(QByteArray, error);
    QFETCH(QStringList, words);
    QFETCH(QStringList, said);
    Installation app;
    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher).text(),
             QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));
    const QStringList flasherBefore = app.tree("flasher");
    for (const QString& program : {u"flash.exe"_s, u"flasher.com"_s})
        said.replaceInStrings(u'<' + program + u" started>"_s, StartedWithoutWindow(program).text());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", QStringLiteral(QUORLIN_NO_FILE_LOCKS));
    environment.insert("QUORLIN_TEST_FLOCK_ERROR", QString::fromLatin1(error));
    {
        OtherWindow window(words, environment);
        QCOMPARE(window.lines(said.size()), said);
        QVERIFY(window.ended());
    }
    QCOMPARE(app.tree("flasher"), flasherBefore);
    QVERIFY2(TestEnvironment::readFile(app.recordPath()).isEmpty(), "no tool started");

    OtherWindow window(words);
    const QStringList mended = window.lines(said.size());
    QVERIFY2(!mended.join(u'\n').contains("NOT DONE"), qPrintable(mended.join(u'\n')));
    QVERIFY(window.ended());
    QCOMPARE(app.waitForStarts(1).size(), 1);
}

// Case: the Wine prefix on a disk that is read-only: the lock says so, in the status line's words.
void TestDriveCGuard::readOnlyPrefix_data()
{
    QTest::addColumn<QString>("mounted"); // below the test's root, made read-only
    QTest::addColumn<QString>("status");
    QTest::newRow("the Wine prefix")
        << u"wine"_s << u"Quorlin: NOT DONE! CAN'T USE THE LOCK OF DRIVE C: THE DISK IS READ-ONLY!"_s;
    QTest::newRow("drive_c alone")
        << u"wine/drive_c"_s << u"Quorlin: NOT DONE! CAN'T DELETE \"C:\\FLASHER\": THE DISK IS READ-ONLY!"_s;
}

// A read-only disk says so, whether it holds the lock or only the workspace.
void TestDriveCGuard::readOnlyPrefix()
{
    QFETCH(QString, mounted);
    QFETCH(QString, status);
    Installation app;
    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher).text(),
             QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));
    const QStringList flasherBefore = app.tree("flasher");
    const QByteArray folder = QFile::encodeName(app.env.root() + u'/' + mounted);
    if (::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP("a folder can't be mounted read-only for this test: it needs the right to mount, as root has");
    const auto unmount = qScopeGuard([&folder] { ::umount2(folder.constData(), MNT_DETACH); });
    QCOMPARE(::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210, addresstable::DefaultTableText()),
             StatusUpdate::Passing(status));
    QCOMPARE(app.tree("flasher"), flasherBefore);
    QVERIFY(!launch::LookAtDriveCLock().held);
}

QTEST_MAIN(TestDriveCGuard)
#include "tst_drive_c_guard.moc"

/*
 * Checks how the program answers its command line, in two ways. Some cases start the built binary
 * as a child process with a controlled environment and compare its exit code, standard output and
 * standard error; others call TakeCommandLine inside the test process and inspect the outcome it
 * returns, along with the current folder it leaves behind. The slots ending in _data fill tables
 * of inputs and expected answers, and the slot of the same name runs once for each row. Child runs
 * work in a fresh folder tree with its own home and Wine prefix, so settings and journals come
 * from there. The current folder belongs to the whole process, so an in-process case that depends
 * on it sets it first.
 */
#include "main/command_line.h"
#include "temporary_folder.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A folder of its own for each case: a program folder, a plain file, a folder nobody may
// enter and a link that points at itself.
struct ArgumentWorld {
    // Child runs use this as their working directory, so relative names in the tables, such as
    // "file" or "missing", are looked up here.
    TemporaryFolder root;

    // The "wine" folder that worldEnvironment() names is deliberately absent from this list: a run
    // that creates it can then be noticed.
    ArgumentWorld()
    {
        QDir(root.path()).mkdir(QStringLiteral("program"));
        QDir(root.path()).mkdir(QStringLiteral("home"));
        TestEnvironment::writeFile(path("file"), "not a folder");
        QDir(root.path()).mkdir(QStringLiteral("locked"));
        // An empty set takes away even the owner's right to enter. It has to follow mkdir, which
        // creates the folder with ordinary permissions.
        QFile::setPermissions(path("locked"), {});
        // The target is stored as the relative name "loop", which is resolved next to the link and
        // so leads back to the link itself without end.
        QFile::link(QStringLiteral("loop"), path("loop"));
    }

    // Only joins the names: the entry need not exist, and callers also use it for files and
    // folders they are about to create.
    QString path(const char* name) const { return root.path() + u'/' + QLatin1String(name); }
};

// Whether this user enters a folder whatever its permissions say (root does).
bool entersAnyFolder(const QString& locked)
{
    // Really tries to enter instead of asking for the user id, so the answer comes from the
    // system's own check. The current folder is put back afterwards, because the attempt moves the
    // whole test process when it succeeds.
    const QString before = QDir::currentPath();
    const bool entered = QDir::setCurrent(locked);
    QDir::setCurrent(before);
    return entered;
}

// No display at all, and the X11 platform asked for: a window attempted would end the process
// with Qt's abort instead of the answer. Home, settings and Wine prefix are the world's own.
QProcessEnvironment worldEnvironment(const ArgumentWorld& world)
{
    // Starts from the session's variables so that the binary still finds its libraries and locale;
    // only what could lead to a display or to the user's own files is changed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // With this unset, settings fall back to .config under HOME, which is where
    // portsAreRemembered() looks for them.
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), world.path("home"));
    environment.insert(QStringLiteral("WINEPREFIX"), world.path("wine"));
    return environment;
}

// Where the journal is read from.
enum class JournalPlace { Ours, OthersMayWrite, Fifo, HomeForARelativeStateHome };

// The default status of -1 matches no row's expected status, so a run that never finished fails
// the comparison. Output stays as bytes because holdsRawControls() has to see malformed UTF-8,
// which decoding would already have replaced.
struct PrintedJournal {
    int status = -1;
    QByteArray output;
    QString error;
};

// `quorlin --journal` with XDG_STATE_HOME set to `stateHome`, without a display, from the
// world's folder with the world's home.
PrintedJournal printJournal(const ArgumentWorld& world, const QString& stateHome)
{
    QProcess quorlin;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), world.path("home"));
    // Passed on exactly as given, even when relative, because one case tests how a relative value
    // is treated.
    environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    quorlin.setProcessEnvironment(environment);
    quorlin.setWorkingDirectory(world.root.path());
    quorlin.start(QStringLiteral(QUORLIN_BINARY), {QStringLiteral("--journal")});
    // Also false when the binary could not be started. The second wait collects the killed child
    // before the QProcess goes away, and the empty result carries status -1.
    if (!quorlin.waitForFinished(60000)) {
        quorlin.kill();
        quorlin.waitForFinished();
        return {};
    }
    return {quorlin.exitCode(), quorlin.readAllStandardOutput(),
            QString::fromUtf8(quorlin.readAllStandardError())};
}

// What a terminal would obey or could not show: a control character other than the line's end
// (C0, DEL, C1), or bytes that are not UTF-8.
bool holdsRawControls(const QByteArray& output)
{
    // Decoding replaces malformed bytes with U+FFFD, which encodes to three other bytes: a lone E9
    // comes back as EF BF BD and differs. A genuine U+FFFD in the output survives the round trip
    // and is accepted.
    if (QString::fromUtf8(output).toUtf8() != output)
        return true;
    for (const QChar character : QString::fromUtf8(output)) {
        // Looking at single UTF-16 units is enough: surrogates start at 0xD800, far above both
        // ranges. A tab (0x09) counts as a control here; the second range takes in DEL and C1
        // together.
        const char16_t code = character.unicode();
        if ((code < 0x20 && code != u'\n') || (code >= 0x7f && code <= 0x9f))
            return true;
    }
    return false;
}

} // namespace

// Lets the enum be a column type for addColumn and QFETCH. It specialises a Qt template, so it
// must stand outside the unnamed namespace and after the enum is complete.
Q_DECLARE_METATYPE(JournalPlace)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by name alone, so renaming one of a pair means renaming
    // the other. Slots run in the order they are declared.
    void answeredBeforeAnyWindow_data();
    void answeredBeforeAnyWindow();
    void portsAreRemembered();
    void portsAloneOpenNoWindow();
    void readOnlyCommandsMakeNothing_data();
    void readOnlyCommandsMakeNothing();
    void folderBecomesTheCurrentDirectory_data();
    void folderBecomesTheCurrentDirectory();
    void journalPrintedAsATable_data();
    void journalPrintedAsATable();
    void hostileNamesStayText_data();
    void hostileNamesStayText();
    void folderNamedInBytesThatAreNotText();
    void fromTheMenu_data();
    void fromTheMenu();
};

// Rows with status 0 expect text on standard output alone, rows with status 2 on standard error
// alone. The expected texts are only beginnings, so a message may be cut where its rest depends on
// the system.
void TestCommandLine::answeredBeforeAnyWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // What standard output and standard error begin with; empty: nothing at all.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    const QString usage = QStringLiteral("Usage: quorlin [options] [FOLDER]\n");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
    // Help wins over a bad folder: the same "missing" gives status 2 when it stands alone further
    // down.
    QTest::newRow("-h, before a folder that is not there")
        << QStringList{"-h", "missing"} << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << QStringLiteral("Quorlin " QUORLIN_VERSION "\n") << QString();
    // Qt's GUI application class would take this option for itself, so the expected refusal also
    // shows that the arguments are judged before such an object can swallow it.
    QTest::newRow("unknown option") << QStringList{"--platform", "offscreen"} << 2 << QString()
                                    << QStringLiteral("quorlin: Unknown option 'platform'.\n");
    QTest::newRow("two folders") << QStringList{"program", "program"} << 2 << QString()
                                 << QStringLiteral("quorlin: one program folder at most, 2 given\n");
    QTest::newRow("missing folder") << QStringList{"missing"} << 2 << QString()
                                    << QStringLiteral(
                                           "quorlin: the program folder \"missing\" does not exist\n");
    QTest::newRow("a file, not a folder")
        << QStringList{"file"} << 2 << QString() << QStringLiteral("quorlin: \"file\" is not a folder\n");
    // The text stops after the colon because the reason that follows is left unchecked.
    QTest::newRow("a folder without permissions")
        << QStringList{"locked"} << 2 << QString()
        << QStringLiteral("quorlin: cannot enter the program folder \"locked\": ");
    QTest::newRow("a link to itself")
        << QStringList{"loop"} << 2 << QString()
        << QStringLiteral("quorlin: cannot enter the program folder \"loop\": ");
    // There is no "=" in the value, so no port can be split off and the message quotes the value
    // whole. The folder is a good one, leaving the port as the only mistake.
    QTest::newRow("--port without a COM port")
        << QStringList{"--port", "ttyUSB0", "program"} << 2 << QString()
        << QStringLiteral("quorlin: --port takes COMn=DEVICE, n from 1 to 9, not \"ttyUSB0\"\n");
    // Two equals signs: the first ends the option's name and the second belongs to the value, so
    // the message must quote "COM10=/dev/ttyS0" in full.
    QTest::newRow("--port COM10") << QStringList{"--port=COM10=/dev/ttyS0"} << 2 << QString()
                                  << QStringLiteral("quorlin: --port takes COMn=DEVICE, n from 1 to 9, not "
                                                    "\"COM10=/dev/ttyS0\"\n");
    // Just below the allowed range of 1 to 9, as COM10 is just above it.
    QTest::newRow("--port COM0") << QStringList{"--port", "COM0=/dev/ttyS0"} << 2 << QString()
                                 << QStringLiteral("quorlin: --port takes COMn=DEVICE, n from 1 to 9, not "
                                                   "\"COM0=/dev/ttyS0\"\n");
    QTest::newRow("--port with a relative device")
        << QStringList{"--port", "COM1=ttyUSB0"} << 2 << QString()
        << QStringLiteral(
               "quorlin: --port COM1 takes a device path such as /dev/ttyUSB0, without blanks, not "
               "\"ttyUSB0\"\n");
    QTest::newRow("--port with a blank in its device")
        << QStringList{"--port", "COM1=/dev/tty S0"} << 2 << QString()
        << QStringLiteral("quorlin: --port COM1 takes a device path");
    // A line break counts as a blank here: the expected message is the same as for the space in
    // the row before.
    QTest::newRow("--port with a line break in its device")
        << QStringList{"--port", "COM1=/dev/tty\nS0"} << 2 << QString()
        << QStringLiteral("quorlin: --port COM1 takes a device path");
    // Port names are compared without regard to case, so com1 repeats COM1 although the devices
    // differ, and the message uses the capital form.
    QTest::newRow("the same COM port twice")
        << QStringList{"--port", "COM1=/dev/ttyS0", "--port", "com1=/dev/ttyUSB0"} << 2 << QString()
        << QStringLiteral("quorlin: --port COM1 is given twice\n");
}

// Each --port is remembered for its drive C until changed or removed; --ports shows them.
void TestCommandLine::portsAreRemembered()
{
    // One world serves all the runs below, so each expected list builds on what the earlier runs
    // stored. Reordering or removing a run changes the answers after it.
    const ArgumentWorld world;
    // Gives standard output on success, and "failed: " with standard error otherwise, so a failed
    // comparison shows the program's own complaint.
    const auto run = [&](const QStringList& arguments) {
        QProcess quorlin;
        quorlin.setProcessEnvironment(worldEnvironment(world));
        quorlin.setWorkingDirectory(world.root.path());
        quorlin.start(QStringLiteral(QUORLIN_BINARY), arguments);
        if (!quorlin.waitForFinished(60000) || quorlin.exitCode() != 0)
            return QStringLiteral("failed: ") + QString::fromLocal8Bit(quorlin.readAllStandardError());
        return QString::fromLocal8Bit(quorlin.readAllStandardOutput());
    };
    const QString shown = "COM ports of the tool on drive C (" + world.path("wine") + "/drive_c): ";
    QCOMPARE(run({"--ports"}), shown + "none\n");
    // Given as 9 then 2 and printed as 2 then 9: the list is ordered by port, not by argument, and
    // the lower-case com2 is shown in capitals.
    QCOMPARE(run({"--port", "COM9=/dev/ttyQUORLIN9", "--port", "com2=/dev/ttyQUORLIN2"}),
             shown + "COM2 on /dev/ttyQUORLIN2, COM9 on /dev/ttyQUORLIN9\n");
    // Naming a port again replaces its device, while COM9, not mentioned, keeps the one from the
    // run before.
    QCOMPARE(run({"--port", "COM2=/dev/ttyQUORLIN3", "--ports"}),
             shown + "COM2 on /dev/ttyQUORLIN3, COM9 on /dev/ttyQUORLIN9\n");
    // A command line refused changes nothing, not even the port named once.
    QVERIFY(run({"--port", "COM3=/dev/ttyQUORLIN1", "--port", "COM2=", "--port", "COM2=/dev/ttyQUORLIN4"})
                .startsWith("failed: quorlin: --port COM2 is given twice"));
    // An empty device removes the mapping. That COM2 still has ttyQUORLIN3 and COM3 is missing
    // proves that the refused run above stored none of its three requests.
    QCOMPARE(run({"--port", "COM9="}), shown + "COM2 on /dev/ttyQUORLIN3\n");
    // The mappings outlive each process through this file, found by way of the world's HOME.
    QVERIFY(QFileInfo(world.path("home") + "/.config/quorlin/quorlin.conf").isFile());
}

// --port maps and prints, and a window opens with it only on a folder named.
void TestCommandLine::portsAloneOpenNoWindow()
{
    const TestEnvironment env;
    const QString shown =
        "COM ports of the tool on drive C (" + env.driveC() + "): COM1 on /dev/ttyQUORLIN1\n";
    // A set exitStatus means the process should end with that status; an unset one means a window
    // may open. Ports without a folder must therefore give 0, not an empty optional.
    const CommandLineOutcome alone = TakeCommandLine({"quorlin", "--port", "COM1=/dev/ttyQUORLIN1"});
    QCOMPARE(alone.exitStatus, std::optional(0));
    QCOMPARE(alone.output, shown);
    // Removing COM2, which was never mapped, is no error, and COM1 is still listed from the call
    // before. Coming from the menu does not turn a ports-only command into a window.
    const CommandLineOutcome fromMenu = TakeCommandLine({"quorlin", "--from-menu", "--port", "COM2="});
    QCOMPARE(fromMenu.exitStatus, std::optional(0));
    QCOMPARE(fromMenu.output, shown);

    // The folder goes in as encoded bytes because TakeCommandLine takes raw arguments. The port
    // list is still put in the output although the program goes on to its window.
    const CommandLineOutcome withFolder = TakeCommandLine(
        {"quorlin", "--port", "COM1=/dev/ttyQUORLIN1", QFile::encodeName(env.programFolder())});
    QVERIFY(!withFolder.exitStatus);
    QVERIFY(withFolder.folderEntered);
    QCOMPARE(withFolder.output, shown);
}

// What only reads makes nothing: no drive C, no state folder, no settings file.
void TestCommandLine::readOnlyCommandsMakeNothing_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("output");
    // <wine> stands for a path that is unknown while the table is built; the test fills it in once
    // its world exists.
    QTest::newRow("--ports") << u"--ports"_s
                             << u"COM ports of the tool on drive C (<wine>/drive_c): none\n"_s;
    // Without a journal only the table's header is printed; its first word is enough to recognise
    // it.
    QTest::newRow("--journal") << u"--journal"_s << u"Started"_s;
}

void TestCommandLine::readOnlyCommandsMakeNothing()
{
    QFETCH(QString, option);
    QFETCH(QString, output);
    const ArgumentWorld world;
    // Listed after the world has made its own entries, so a difference at the end comes from the
    // run itself.
    const QStringList before = TestEnvironment::tree(world.root.path());
    QProcess quorlin;
    QProcessEnvironment environment = worldEnvironment(world);
    // A value inherited from the session would send the journal lookup outside the world, where
    // the comparison of the two listings could not notice anything.
    environment.remove(QStringLiteral("XDG_STATE_HOME"));
    quorlin.setProcessEnvironment(environment);
    quorlin.setWorkingDirectory(world.root.path());
    quorlin.start(QStringLiteral(QUORLIN_BINARY), {option});
    QVERIFY(quorlin.waitForFinished(60000));
    QCOMPARE(quorlin.exitCode(), 0);
    const QString printed = QString::fromLocal8Bit(quorlin.readAllStandardOutput());
    // replace() edits the fetched copy in place and returns it; the --journal row holds no
    // placeholder and passes through unchanged.
    QVERIFY2(printed.startsWith(output.replace("<wine>", world.path("wine"))), qPrintable(printed));
    QCOMPARE(TestEnvironment::tree(world.root.path()), before);
}

void TestCommandLine::answeredBeforeAnyWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);
    const ArgumentWorld world;
    // Only the row with the locked folder is skipped, since its expected error cannot occur for
    // such a user. The attempt is made only when the row names that folder.
    if (arguments.contains("locked") && entersAnyFolder(world.path("locked")))
        QSKIP("this user enters a folder whatever its permissions (root): no folder is locked to it; run as "
              "nobody by tst_command_line_unprivileged");

    QProcess quorlin;
    quorlin.setProcessEnvironment(worldEnvironment(world));
    quorlin.setWorkingDirectory(world.root.path());
    quorlin.start(QStringLiteral(QUORLIN_BINARY), arguments);
    QVERIFY(quorlin.waitForFinished(60000));

    const QString printed = QString::fromLocal8Bit(quorlin.readAllStandardOutput());
    const QString complained = QString::fromLocal8Bit(quorlin.readAllStandardError());
    // Comes before the exit code, which means nothing after a crash. An abort by Qt for want of a
    // display would show here.
    QCOMPARE(quorlin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quorlin.exitCode(), status);
    // Every text starts with the empty string, so startsWith() alone would accept stray output
    // where none is expected. Comparing the two isEmpty() results closes that gap: with output ""
    // and printed "x" the first half holds and the second fails.
    QVERIFY2(printed.startsWith(output) && printed.isEmpty() == output.isEmpty(), qPrintable(printed));
    QVERIFY2(complained.startsWith(error) && complained.isEmpty() == error.isEmpty(), qPrintable(complained));
}

void TestCommandLine::folderBecomesTheCurrentDirectory_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("current");

    // "root" is a marker for the environment's root itself; in the other rows the second column is
    // a folder's name below it.
    QTest::newRow("no folder: the current directory stays") << QString() << QString("root");
    QTest::newRow("absolute") << QString("%root/program") << QString("program");
    QTest::newRow("relative to the current directory") << QString("program/../program") << QString("program");
    QTest::newRow("named like an option, after --") << QString("-reverse") << QString("-reverse");
    // One string holds two arguments; the test splits it at the blank.
    QTest::newRow("--from-menu before it") << QString("--from-menu program") << QString("program");
}

void TestCommandLine::folderBecomesTheCurrentDirectory()
{
    QFETCH(QString, folder);
    QFETCH(QString, current);
    const TestEnvironment env;
    QDir(env.root()).mkdir(QStringLiteral("-reverse"));
    // TakeCommandLine moves this very process, so the starting point is set anew for each row; the
    // relative rows and the one without a folder depend on it.
    QDir::setCurrent(env.root());
    QByteArrayList arguments{"quorlin"};
    // Only a single leading dash gets the "--" separator. "--from-menu program" has to stay an
    // option followed by a folder, and a separator would turn the option into a folder name.
    if (folder.startsWith(u'-') && !folder.startsWith(QStringLiteral("--")))
        arguments << "--";
    // Works on a copy, because the checks below still need the row's original text. An empty row
    // yields no words, leaving only the program's name.
    for (const QString& word :
         QString(folder).replace(QStringLiteral("%root"), env.root()).split(u' ', Qt::SkipEmptyParts))
        arguments << word.toLocal8Bit();

    const CommandLineOutcome outcome = TakeCommandLine(arguments);
    QVERIFY(!outcome.exitStatus);
    QCOMPARE(outcome.folderEntered, !folder.isEmpty());
    QCOMPARE(outcome.fromMenu, folder.startsWith(QStringLiteral("--from-menu")));
    QVERIFY(outcome.output.isEmpty() && outcome.error.isEmpty());
    const QString expected = current == "root" ? env.root() : env.root() + u'/' + current;
    // The system reports the current folder with links resolved, so the expected path must be
    // resolved too, or a temporary folder reached through a link would fail the test.
    QCOMPARE(QDir::currentPath(), QFileInfo(expected).canonicalFilePath());
}

void TestCommandLine::journalPrintedAsATable_data()
{
    QTest::addColumn<QByteArray>("journal"); // empty: no journal yet
    QTest::addColumn<JournalPlace>("place");
    QTest::addColumn<int>("status");
    // The number of lines must match exactly, header included, while each line is compared only by
    // its beginning.
    QTest::addColumn<QStringList>("lines"); // each printed line, cut to its first columns
    QTest::addColumn<QString>("error");     // <STATE>: the state folder

    const QString header = QStringLiteral("Started");
    QTest::newRow("no journal yet: the header alone")
        << QByteArray() << JournalPlace::Ours << 0 << QStringList{header} << QString();
    // The adjacent literals join into one line, as a journal record must be. No line break is
    // included: rows with further records add their own, and two rows use it bare, so a last line
    // without an ending has to be read too.
    const QByteArray first =
        R"({"run":"a","time":"2026-12-24 10:00:00 +0100","event":"start","model":"3210","version":"5.31",)"
        R"("loader":"\cfg\l7.bin","boot":"\cfg\b2.bin","command":"c:\flasher\flash.exe",)"
        R"("arguments":["00260000"],"firmwareSha256":"ab12","programFolder":"/p","driveC":"/c"})";
    const QByteArray second =
        R"({"run":"b","time":"2026-12-24 11:00:00 +0100","event":"start","model":"8890","version":"5.10",)"
        R"("command":"c:\flasher\flash.exe","arguments":[]})";
    QTest::newRow("two starts, one end, a damaged line between")
        << first + "\n{\"run\":\"a\",\"time\n" + second + "\n"
            + R"({"run":"a","time":"2026-12-24 10:05:00 +0100","event":"end","ended":"exited 3"})" + "\n"
        << JournalPlace::Ours << 0
        << QStringList{header, "2026-12-24 10:00:00 +0100  2026-12-24 10:05:00 +0100  exit status 3",
                       "2026-12-24 11:00:00 +0100  -                          not recorded"}
        << QStringLiteral("quorlin: flash-journal.jsonl: line 2 is no journal record; it is left out\n");
    // A record needs its run: a start without one can be matched to no end.
    QTest::newRow("a start without a run id: a warning, no row")
        << QByteArray(R"({"time":"2026-12-24 09:00:00 +0100","event":"start","model":"3210"})") + "\n" + first
            + "\n"
        << JournalPlace::Ours << 0 << QStringList{header, "2026-12-24 10:00:00 +0100  -"}
        << QStringLiteral("quorlin: flash-journal.jsonl: line 1 is no journal record; it is left out\n");
    // The journal itself is sound; the folder's permissions alone lead to status 1 and no table at
    // all, not even the header.
    QTest::newRow("a state folder others may write")
        << first << JournalPlace::OthersMayWrite << 1 << QStringList{}
        << QStringLiteral("quorlin: can't use the state folder ");
    // The XDG base folders are absolute: a relative one names none, and the home's is read.
    QTest::newRow("a relative XDG_STATE_HOME: the one in the home")
        << first << JournalPlace::HomeForARelativeStateHome << 0
        << QStringList{header, "2026-12-24 10:00:00 +0100  -"} << QString();
    // Read without waiting for a writer that never comes.
    QTest::newRow("the journal a FIFO")
        << QByteArray() << JournalPlace::Fifo << 1 << QStringList{}
        << QStringLiteral(
               "quorlin: can't open \"<STATE>/quorlin/flash-journal.jsonl\": it is no plain file\n");
}

// --journal needs no display, and no line of the journal stops it.
void TestCommandLine::journalPrintedAsATable()
{
    QFETCH(QByteArray, journal);
    QFETCH(JournalPlace, place);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    const ArgumentWorld world;
    const auto makeStateFolder = [](const QString& folder, QFile::Permissions others) {
        // Permissions are set explicitly after creation, so the process's umask does not decide
        // whether others may write.
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | others);
    };
    const bool relative = place == JournalPlace::HomeForARelativeStateHome;
    // For the relative case the journal is placed at the fallback location under the world's home,
    // which the program is expected to read.
    const QString state = relative ? world.path("home") + "/.local/state" : world.path("state");
    error.replace(QStringLiteral("<STATE>"), state);
    makeStateFolder(state + "/quorlin",
                    place == JournalPlace::OthersMayWrite ? QFile::WriteOther : QFile::Permissions());
    // An empty journal writes no file. The FIFO row relies on this, since mkfifo fails when the
    // name is already taken.
    if (!journal.isEmpty())
        TestEnvironment::writeFile(state + "/quorlin/flash-journal.jsonl", journal);
    // An ordinary open for reading would block here until a writer appeared. The run would then
    // reach its time limit and give status -1 instead of the expected 1.
    if (place == JournalPlace::Fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(state + "/quorlin/flash-journal.jsonl").constData(), 0600), 0);
    // Another journal where the relative name points from the current folder.
    if (relative) {
        // The child runs in the world's root, so a relative "state" would lead to this folder. Its
        // record is dated 2000-01-01, and a program that followed it would fail the row expecting
        // 2026-12-24.
        makeStateFolder(world.path("state/quorlin"), {});
        TestEnvironment::writeFile(world.path("state/quorlin/flash-journal.jsonl"),
                                   R"({"run":"z","time":"2000-01-01 00:00:00 +0000","event":"start"})"
                                   "\n");
    }

    const PrintedJournal journalRun = printJournal(world, relative ? QStringLiteral("state") : state);
    QCOMPARE(journalRun.status, status);
    const QStringList printed = QString::fromUtf8(journalRun.output).split(u'\n', Qt::SkipEmptyParts);
    // Must precede the loop: it leaves the test on a mismatch, which keeps printed[i] within
    // range.
    QCOMPARE(printed.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(printed[i].startsWith(lines[i]), qPrintable(printed[i]));
    const QString& complained = journalRun.error;
    QVERIFY2(complained.startsWith(error) && complained.isEmpty() == error.isEmpty(), qPrintable(complained));
}

void TestCommandLine::hostileNamesStayText_data()
{
    QTest::addColumn<QByteArray>("fields"); // of the start record, as JSON
    QTest::addColumn<QByteArray>("ended");  // the end record's "ended", as JSON
    QTest::addColumn<QString>("shown");     // in the run's row

    const QByteArray exited = R"("exited 0")";
    QTest::newRow("ESC and BEL: a terminal title in the model")
        << QByteArray(R"("model":"3210\u001b]0;owned\u0007")") << exited << u"3210\\e]0;owned\\x07"_s;
    QTest::newRow("CSI erasing the screen in the program folder")
        << QByteArray(R"("programFolder":"/p/\u001b[2J\u001b[H")") << exited << u"/p/\\e[2J\\e[H"_s;
    // The version of the firmware file "3210-\e[2.fls" as its caption reads it.
    QTest::newRow("the firmware file 3210-ESC[2.fls")
        << QByteArray(R"("version":"\u001b.[2")") << exited << u"  \\e.[2  "_s;
    QTest::newRow("BEL after a backslash and DEL in the loader")
        << QByteArray(R"("loader":"\\cfg\\\u0007l7\u007f.bin")") << exited << u"\\cfg\\\\\\x07l7\\x7f.bin"_s;
    QTest::newRow("C1 controls in the boot image")
        << QByteArray(R"("boot":"\u0080\u009b2J\u009f")") << exited << u"\\u0080\\u009b2J\\u009f"_s;
    QTest::newRow("CSI in an argument")
        << QByteArray(R"("command":"c:\\flasher\\flash.exe","arguments":["\u001b[2J"])") << exited
        << u"c:\\flasher\\flash.exe \\e[2J"_s;
    // The start record gets no extra fields here; the hostile text travels in the end record,
    // behind the word "failed".
    QTest::newRow("C1 in how the start failed")
        << QByteArray() << QByteArray(R"("failed \u009b31m")") << u"could not start: \\u009b31m"_s;
    // The text field has lost the original byte to U+FFFD. The expected \xe9 can come only from
    // the field with the bytes, which must therefore take precedence.
    QTest::newRow("a program folder whose name is not UTF-8")
        << QByteArray(R"("programFolder":"/p/caf\ufffd","programFolderBytes":"2f702f636166e9")") << exited
        << u"/p/caf\\xe9"_s;
    QTest::newRow("drive C with C1 and ESC bytes, not UTF-8")
        << QByteArray(R"("driveC":"/w/\ufffd2J\u001b\ufffd","driveCBytes":"2f772f9b324a1bff")") << exited
        << u"/w/\\x9b2J\\e\\xff"_s;
    // With no field of bytes there is nothing better than the text, so U+FFFD is printed unchanged
    // and not as an escape.
    QTest::newRow("an older journal's folder: its replacement character as it stands")
        << QByteArray(R"("programFolder":"/p/caf\ufffd")") << exited << u"/p/caf\ufffd"_s;
    QTest::newRow("a name that reads like escapes is told from them")
        << QByteArray(R"("programFolder":"/p/a\\x07\\e\\")") << exited << u"/p/a\\\\x07\\\\e\\"_s;
}

// No name in the journal reaches the terminal as something it obeys, and every one can be told
// from the others: control characters and bytes that are not UTF-8 are shown as escapes.
void TestCommandLine::hostileNamesStayText()
{
    QFETCH(QByteArray, fields);
    QFETCH(QByteArray, ended);
    QFETCH(QString, shown);
    const ArgumentWorld world;
    const QString state = world.path("state");
    QDir().mkpath(state + "/quorlin");
    // Without write access for others, since a folder they may write to is refused with status 1
    // before any name is shown.
    QFile::setPermissions(state + "/quorlin", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The comma is added only when there are fields; a trailing one would make the record invalid
    // JSON.
    const QByteArray start =
        R"({"run":"a","time":"t0","event":"start")" + (fields.isEmpty() ? "" : "," + fields) + "}\n";
    const QByteArray end = R"({"run":"a","time":"t1","event":"end","ended":)" + ended + "}\n";
    TestEnvironment::writeFile(state + "/quorlin/flash-journal.jsonl", start + end);

    const PrintedJournal journalRun = printJournal(world, state);
    QCOMPARE(journalRun.status, 0);
    QVERIFY2(journalRun.error.isEmpty(), qPrintable(journalRun.error));
    // Checks the whole output, header included. On failure the message is percent-encoded, so that
    // the very controls it reports do not act on the tester's terminal.
    QVERIFY2(!holdsRawControls(journalRun.output), journalRun.output.toPercentEncoding(" \n\\/").constData());
    const QStringList printed = QString::fromUtf8(journalRun.output).split(u'\n', Qt::SkipEmptyParts);
    // Start and end share run id "a" and make one row; with the header that is two lines, so the
    // row is at index 1.
    QCOMPARE(printed.size(), 2);
    QVERIFY2(printed[1].contains(shown), qPrintable(printed[1]));
}

void TestCommandLine::folderNamedInBytesThatAreNotText()
{
    // A Latin-1 e-acute, a byte that is not UTF-8 text: `cd` enters such a folder.
    const TestEnvironment env;
    // Standard library paths carry the bytes through unchanged on this platform, whereas a QString
    // could not hold a lone E9.
    const std::filesystem::path root(env.root().toStdString());
    const std::string name = "program-\xe9";
    std::filesystem::create_directory(root / name);
    std::ofstream(root / "file-\xe9") << "not a folder";
    std::filesystem::current_path(root);

    // The argument is built from the same bytes as the folder's name, without passing through
    // text.
    const CommandLineOutcome entered = TakeCommandLine({"quorlin", QByteArray::fromStdString(name)});
    QVERIFY(!entered.exitStatus);
    QCOMPARE(std::filesystem::current_path(), root / name);

    // The real binary reads its arguments as bytes too: with the name read as text first, it
    // would find no such file at all, instead of a file that is not a folder.
    std::filesystem::current_path(root);
    // QProcess takes its arguments as text, so the shell makes the byte instead: octal 351 is 3*64
    // + 5*8 + 1 = 233, or E9. The binary's path arrives as $0, and exec replaces the shell, so the
    // exit code is the program's own.
    QProcess quorlin;
    quorlin.setWorkingDirectory(env.root());
    quorlin.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'file-\\351')\""),
                   QStringLiteral(QUORLIN_BINARY)});
    QVERIFY(quorlin.waitForFinished(60000));
    QCOMPARE(quorlin.exitCode(), kCommandLineError);
    const QString complained = QString::fromLocal8Bit(quorlin.readAllStandardError());
    // Only the two ends of the message are compared; how the odd byte is shown between them is
    // left open.
    QVERIFY2(complained.startsWith(QStringLiteral("quorlin: \"file-"))
                 && complained.endsWith(QStringLiteral("\" is not a folder\n")),
             qPrintable(complained));
}

void TestCommandLine::fromTheMenu_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    // What the message box says; empty: the window opens.
    QTest::addColumn<QString>("box");

    QTest::newRow("no folder") << QByteArrayList{"quorlin", "--from-menu"} << QString();
    QTest::newRow("a missing folder") << QByteArrayList{"quorlin", "--from-menu", "missing"}
                                      << QStringLiteral("the program folder \"missing\" does not exist");
    QTest::newRow("two folders") << QByteArrayList{"quorlin", "--from-menu", "a", "b"}
                                 << QStringLiteral("one program folder at most, 2 given");
    QTest::newRow("an unknown option") << QByteArrayList{"quorlin", "--from-menu", "--frobnicate"}
                                       << QStringLiteral("Unknown option 'frobnicate'.");
    // The same mistake as in the second row but without --from-menu: no text for a box, although
    // the program still ends with a status.
    QTest::newRow("from a terminal, a missing folder") << QByteArrayList{"quorlin", "missing"} << QString();
}

void TestCommandLine::fromTheMenu()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, box);
    const TestEnvironment env;
    // Makes the relative names in the table refer to this environment, whatever folder an earlier
    // case left behind.
    QDir::setCurrent(env.root());
    const CommandLineOutcome outcome = TakeCommandLine(arguments);
    QCOMPARE(outcome.fromMenu, arguments.contains("--from-menu"));
    QCOMPARE(outcome.errorForBox, box);
    // Standard error says it as well, for a terminal or the session's log.
    if (!box.isEmpty())
        QVERIFY2(outcome.error.contains(box), qPrintable(outcome.error));
    // A status is expected when there is a box to show, or when a terminal call has anything
    // beyond the program's name. This fits the present rows only: a terminal row with a usable
    // folder would have an argument and yet no status.
    QCOMPARE(bool(outcome.exitStatus), !box.isEmpty() || (!outcome.fromMenu && arguments.size() > 1));
    // No row names a folder that could be entered, so this holds for the accepted call without a
    // folder as well as for the refusals.
    QVERIFY(!outcome.folderEntered);
}

// Creates only a core application, so the tests themselves run without a display. The include
// after it brings in the meta-object code that a Q_OBJECT class defined in a source file needs.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"

/*
 * Checks how a DOS or Windows path and its arguments become a command this host can run, or a
 * refusal with its reason. The tests build a temporary world, put fake programs on PATH, write a
 * tool whose first bytes decide its kind, and compare what PlanProgramStart or DescribeCommand
 * returns; the tools planned here are not run. Further tests take the parts below that directly:
 * the look at serial devices, the folder prepared for a DOSBox run and the filtering of the user's
 * DOSBox settings. Environment variables are shared by the whole process, so a FakeHost has to
 * stay alive until its test has its answer.
 */
#include "file_ops/drive_paths.h"
#include "file_ops/host_roots.h"
#include "launch/port_mappings.h"
#include "launch/posix/dosbox_run.h"
#include "launch/posix/port_devices.h"
#include "launch/program_start.h"
#include "run_state/status_text.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

using namespace fileops;
using launch::DescribeCommand;
using launch::DosBoxRun;
using launch::HostCommand;
using launch::PlanProgramStart;

namespace {

// An ELF header of the class and machine given: the start of a program.
QByteArray elf(char elfClass, quint16 machine)
{
    // The literal is in two pieces because E is a hex digit: written together, "\x7fE" would be
    // read as one longer escape.
    QByteArray bytes = QByteArrayLiteral("\x7f"
                                         "ELF");
    bytes += elfClass;
    // The first of these eleven bytes is the byte order, where 1 means little-endian, and the type
    // and machine below are written low byte first to match. They end the 16 bytes that identify
    // the file.
    bytes += QByteArray(11, '\x01');
    bytes += char(2); // an executable
    bytes += char(0);
    bytes += char(machine & 0xFF);
    bytes += char(machine >> 8);
    // Fills the header up to 64 bytes, the size of a 64-bit one: 16 + 2 + 2 + 44.
    return bytes + QByteArray(44, '\0');
}

const QByteArray kElf = elf(2, 0x3E);   // x86-64
const QByteArray kElf32 = elf(1, 0x03); // i386
// Tests also compare a row's program with this value to decide whether its file gets the run bit.
const QByteArray kScript = QByteArrayLiteral("#!/bin/sh\necho tool\n");
// A DOS .com has no header at all: its first bytes are code.
const QByteArray kDosCom = QByteArrayLiteral("\xb4\x4c\xcd\x21");
// Ten bytes, so the file ends long before 0x3C, where a Windows program has the offset of its PE
// header.
const QByteArray kDosExe = QByteArrayLiteral("MZ\x90\x00\x03\x00\x00\x00\x04\x00");

// "MZ", at 0x3C the offset 0x40 of the "PE" header, and there the machine it is made for.
QByteArray windowsProgram(quint16 machine)
{
    // All zero at first, so setting the one byte at 0x3C is enough to make the four-byte
    // little-endian offset read 0x40, the place where the PE header is then appended.
    QByteArray bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x40;
    bytes += QByteArrayLiteral("PE\0\0");
    // Low byte first: 0x8664 becomes 64 86.
    bytes += char(machine & 0xFF);
    bytes += char(machine >> 8);
    return bytes + QByteArray(16, '\0');
}

const QByteArray kWindows64 = windowsProgram(0x8664);
const QByteArray kWindows32 = windowsProgram(0x014C);

// The run bit is added to the permissions the file already has. With runBit false they stay as
// writeFile left them.
void writeProgram(const QString& hostPath, const QByteArray& content, bool runBit)
{
    TestEnvironment::writeFile(hostPath, content);
    if (runBit)
        QFile::setPermissions(hostPath, QFile::permissions(hostPath) | QFile::ExeOwner);
}

// How wine is laid out on a host of our making: Debian's start script naming its loaders in
// a folder of their own (the 32-bit one only with wine32), or the upstream packages' two loaders
// side by side, wine itself the 32-bit one.
enum class WineLayout { Debian64, Debian, Upstream, Upstream64 };

// A host of our making: PATH holds only the named fake programs (never run, only found), wine
// laid out as asked, and the display and WINEDEBUG variables set as asked. Everything is put
// back afterwards.
class FakeHost {
public:
    FakeHost(const TestEnvironment& env, const QStringList& programs, WineLayout wine, const QString& display,
             const QString& waylandDisplay = QString(), const QString& wineDebug = QString())
        : m_bin(env.root() + QStringLiteral("/usr/bin")), m_driveC(env.driveC())
    {
        // The old values are taken before anything is changed. An optional keeps a variable that
        // was not set apart from one set to an empty value, so that both can be put back as they
        // were.
        for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY", "WINEDEBUG"})
            m_saved.push_back(
                {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        for (const QString& program : programs)
            writeProgram(m_bin + u'/' + program, "#!/bin/sh\nexit 1\n", true);
        // Runs after the loop because it replaces the plain placeholder the loop wrote for wine
        // with one of the real layouts.
        if (programs.contains(QStringLiteral("wine")))
            layOutWine(env, wine);
        // With no programs asked for, nothing above has made the folder, and PATH should still
        // name one that exists.
        QDir().mkpath(m_bin);
        // PATH is replaced and not extended, so a wine, DOSBox or terminal installed on the
        // machine running the tests cannot change a result.
        qputenv("PATH", m_bin.toLocal8Bit());
        setOrUnset("DISPLAY", display);
        setOrUnset("WAYLAND_DISPLAY", waylandDisplay);
        setOrUnset("WINEDEBUG", wineDebug);
    }
    // Tests declare the host after their TestEnvironment, so this runs before the temporary world
    // is taken down.
    ~FakeHost()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    // A copy would put the variables back a second time, at the end of its own life.
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // "<wine>", "<dosbox>", "<xterm>", "<x-terminal-emulator>" stand for the fake programs, "<program>"
    // for the program's place in the test's drive C.
    QString expand(const QString& word, const QString& program) const
    {
        // Takes the part after the last backslash: "c:\flasher\flash.exe" gives "flash.exe" in
        // drive C's flasher folder.
        if (word == u"<program>")
            return m_driveC + QStringLiteral("/flasher/") + program.section(u'\\', -1);
        // Works on a whole word only: "<wine>" gives the path of wine in the fake bin folder,
        // while "(<wine>)" would come back unchanged.
        if (word.startsWith(u'<') && word.endsWith(u'>'))
            return m_bin + u'/' + word.mid(1, word.size() - 2);
        return word;
    }
    QStringList expand(const QStringList& words, const QString& program) const
    {
        QStringList expanded;
        for (const QString& word : words)
            expanded << expand(word, program);
        return expanded;
    }

private:
    void layOutWine(const TestEnvironment& env, WineLayout layout)
    {
        // Both upstream layouts have a wine and a wine64 side by side and differ in wine itself:
        // 32-bit in Upstream, 64-bit in Upstream64, which leaves that one with no 32-bit loader at
        // all.
        if (layout == WineLayout::Upstream || layout == WineLayout::Upstream64) {
            const QString bin = env.root() + QStringLiteral("/opt/wine/bin/");
            writeProgram(bin + "wine", layout == WineLayout::Upstream ? kElf32 : kElf, true);
            writeProgram(bin + "wine64", kElf, true);
            // QFile::link does not replace an existing file, so the placeholder has to go first.
            QFile::remove(m_bin + "/wine");
            QFile::link(bin + "wine", m_bin + "/wine");
            return;
        }
        const QString loaders = env.root() + QStringLiteral("/usr/lib/wine/");
        writeProgram(loaders + "wine64", kElf, true);
        // The 32-bit loader's file is what sets Debian apart from Debian64. The start script below
        // names both paths in either layout, so its text alone does not tell whether 32-bit
        // programs can run.
        if (layout == WineLayout::Debian)
            writeProgram(loaders + "wine", kElf32, true);
        writeProgram(m_bin + "/wine",
                     "#!/bin/sh -e\nwine32=" + loaders.toLocal8Bit() + "wine\nwine64=" + loaders.toLocal8Bit()
                         + "wine64\nif test -x $wine32; then exec $wine32 \"$@\"; fi\nexec $wine64 \"$@\"\n",
                     true);
    }

    // An empty value means the variable is not set at all, which is how the rows ask for a host
    // without a display. A test that needs a variable set but empty has to do that itself.
    static void setOrUnset(const char* name, const QString& value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }

    QString m_bin;
    QString m_driveC;
    // The names are string literals, which live as long as the program, so keeping bare pointers
    // to them is fine.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

const QStringList kAllPrograms{"wine", "dosbox", "x-terminal-emulator", "xterm"};
const QString kFlashExe = QStringLiteral("c:\\flasher\\flash.exe");
const QString kFlasherCom = QStringLiteral("c:\\flasher\\flasher.com");
// Has no extension, so nothing but its content and run bit can tell what kind of program it is.
const QString kTool = QStringLiteral("c:\\flasher\\tool");

} // namespace

class TestProgramStart : public QObject {
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void terminalForTheDisplay_data();
    void terminalForTheDisplay();
    void programsFromAbsolutePathFoldersOnly_data();
    void programsFromAbsolutePathFoldersOnly();
    void dosArgument_data();
    void dosArgument();
    void prefixAbilities_data();
    void prefixAbilities();
    void ports_data();
    void ports();
    void portWithheld_data();
    void portWithheld();
    void dosBoxRunFolder();
    void dosBoxSections_data();
    void dosBoxSections();
    void winePrefixSettings_data();
    void winePrefixSettings();
    void description_data();
    void description();
};

// Lets the enum be a column of test data. The macro has to stand outside any namespace and before
// the first use of the type as a column.
Q_DECLARE_METATYPE(WineLayout)

void TestProgramStart::plan_data()
{
    QTest::addColumn<QString>("program");
    // Null and empty differ here: a null array writes no file, while an empty one would write an
    // empty file.
    QTest::addColumn<QByteArray>("content"); // null: no program file
    QTest::addColumn<bool>("runBit");
    QTest::addColumn<QStringList>("hostPrograms");
    QTest::addColumn<WineLayout>("wine");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // program, then its arguments; empty: refused
    // Has two meanings, chosen by the column before it: with an expected command it is the
    // terminal, empty for none; with an empty one it is the whole text of the refusal.
    QTest::addColumn<QString>("terminal");     // or why it is refused

    const QStringList address{"00260000"};
    // Gives the cells in the order of the columns above, which Qt Test checks by type. Several
    // neighbours share a type, so swapping two of those would go unnoticed.
    const auto row = [](const char* name, const QString& program, const QByteArray& content, bool runBit,
                        const QStringList& hostPrograms, WineLayout wine, const QString& display,
                        const QStringList& arguments, const QStringList& expected, const QString& terminal) {
        QTest::newRow(name) << program << content << runBit << hostPrograms << wine << display << arguments
                            << expected << terminal;
    };
    using enum WineLayout;
    const QString noWine32 = "flash.exe needs wine32: the 32-bit Wine (wine32:i386) is not installed";
    row("ELF: itself", kFlashExe, kElf, true, kAllPrograms, Debian, "", address, {"<program>", "00260000"},
        "");
    row("script with its run bit: itself", kFlashExe, kScript, true, kAllPrograms, Debian, "", address,
        {"<program>", "00260000"}, "");
    row("no argument stays none", kFlashExe, kScript, true, kAllPrograms, Debian, "", {}, {"<program>"}, "");
    // The address holds a blank, a semicolon and a tilde and still arrives as a single word:
    // arguments are handed over as a list, and no shell takes them apart.
    row("address with blanks and shell signs is one argument", kFlashExe, kScript, true, kAllPrograms, Debian,
        "", {"0026 0000; rm -rf ~"}, {"<program>", "0026 0000; rm -rf ~"}, "");
    // No run bit on the file: wine is the program that is started, and the tool is just its first
    // argument, under its Windows path.
    row("64-bit Windows program: wine with its Windows path", kFlashExe, kWindows64, false, {"wine"},
        Debian64, "", address, {"<wine>", kFlashExe, "00260000"}, "");
    row("32-bit Windows program with Debian's wine32", kFlashExe, kWindows32, false, {"wine"}, Debian, "",
        address, {"<wine>", kFlashExe, "00260000"}, "");
    row("32-bit Windows program, upstream's loaders side by side", kFlashExe, kWindows32, false, {"wine"},
        Upstream, "", address, {"<wine>", kFlashExe, "00260000"}, "");
    row("32-bit Windows program without wine32", kFlashExe, kWindows32, false, {"wine"}, Debian64, "",
        address, {}, noWine32);
    // There is a file called wine here, but it is a 64-bit loader, so finding the name alone must
    // not count as having 32-bit support.
    row("32-bit Windows program, upstream's 64-bit loaders only", kFlashExe, kWindows32, false, {"wine"},
        Upstream64, "", address, {}, noWine32);
    // Expects DOSBox with no arguments of its own at this stage and no terminal, though one is
    // installed and there is a display. What DOSBox is to run is kept apart, in the command's
    // dosBox part.
    row("DOS .com without a header: DOSBox, in its own window", kFlasherCom, kDosCom, false, kAllPrograms,
        Debian64, ":99", {}, {"<dosbox>"}, "");
    row("DOS .com without dosbox", kFlasherCom, kDosCom, false, {"wine", "xterm"}, Debian, ":99", {}, {},
        "flasher.com needs dosbox: DOSBox, which runs DOS programs, is not installed");
    row("DOS .com without a display", kFlasherCom, kDosCom, false, kAllPrograms, Debian, "", {}, {},
        "flasher.com needs a display: DOSBox shows DOS programs in a window of its own");
    row("DOS .exe with MZ and no Windows header", kFlashExe, kDosExe, false, {"dosbox"}, Debian, ":99",
        address, {"<dosbox>"}, "");
    // With neither a known header nor a run bit, the .exe name makes it a DOS program.
    row(".exe without MZ is a DOS program", kFlashExe, QByteArray("\x0e\x1f\xba"), false, kAllPrograms,
        Debian, ":99", address, {"<dosbox>"}, "");
    row("script without its run bit, named .exe: DOS", kFlashExe, kScript, false, kAllPrograms, Debian, ":99",
        address, {"<dosbox>"}, "");
    // The same bytes as in the row before, but the name is neither .exe nor .com, so there is no
    // ground to take it for a DOS program and it is refused.
    row("script without its run bit, other name", kTool, kScript, false, kAllPrograms, Debian, "", address,
        {}, "can't start \"c:\\flasher\\tool\": it is no program this system can start");
    // A run bit alone is not enough: the content has to be something the system can start.
    row("neither native nor Windows", kTool, QByteArray("plain text\n"), true, kAllPrograms, Debian, "",
        address, {}, "can't start \"c:\\flasher\\tool\": it is no program this system can start");
    row("Windows program without wine", kFlashExe, kWindows64, false, {"xterm", "dosbox"}, Debian, ":99",
        address, {}, "flash.exe needs wine: Wine is not installed");
    row("missing program", kFlashExe, QByteArray(), false, kAllPrograms, Debian, "", address, {},
        "can't start \"c:\\flasher\\flash.exe\": it is missing");
    row("display: x-terminal-emulator first", kFlashExe, kScript, true, kAllPrograms, Debian, ":99", address,
        {"<program>", "00260000"}, "<x-terminal-emulator>");
    row("display, xterm alone", kFlashExe, kWindows64, false, {"wine", "xterm"}, Debian, ":99", address,
        {"<wine>", kFlashExe, "00260000"}, "<xterm>");
    // The lack of a terminal is no refusal: the command stands and its terminal is empty.
    row("display without a terminal: no window", kFlashExe, kScript, true, {"wine"}, Debian, ":99", address,
        {"<program>", "00260000"}, "");
}

void TestProgramStart::plan()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, content);
    QFETCH(bool, runBit);
    QFETCH(QStringList, hostPrograms);
    QFETCH(WineLayout, wine);
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QFETCH(QString, terminal);
    TestEnvironment env;
    const FakeHost host(env, hostPrograms, wine, display);
    // A row with null content leaves the place empty, which is how the missing program is made.
    if (!content.isNull())
        writeProgram(env.driveC() + "/flasher/" + program.section(u'\\', -1), content, runBit);

    const Outcome<HostCommand> command = PlanProgramStart(program, arguments, env.programFolder());
    if (expected.isEmpty()) {
        // A command that was planned against expectation is named in the failure message.
        QVERIFY2(!command, qPrintable(command ? command->program : QString()));
        QCOMPARE(command.reason(), terminal);
        return;
    }
    QVERIFY2(command, qPrintable(command.reason()));
    // Expanded here and not in the table, since the temporary folders exist only once the test
    // runs.
    const QStringList words = host.expand(expected, program);
    QCOMPARE(command->name, program);
    QCOMPARE(command->program, words.first());
    QCOMPARE(command->arguments, words.mid(1));
    QCOMPARE(command->workingDirectory, env.programFolder());
    QCOMPARE(command->terminal, terminal.isEmpty() ? QString() : host.expand(terminal, program));
    // The DOSBox part is there exactly when DOSBox is the program; a Windows or native start must
    // not carry one.
    QCOMPARE(command->dosBox.has_value(), expected.first() == u"<dosbox>");
    if (command->dosBox) {
        // DOS gets the path in capitals but the arguments as given: "C:\FLASHER\FLASH.EXE
        // 00260000".
        QCOMPARE(command->dosBox->commandLine, (QStringList{program.toUpper()} + arguments).join(u' '));
        QCOMPARE(command->dosBox->driveC, env.driveC());
        QCOMPARE(command->dosBox->workingFolder, env.programFolder());
        QCOMPARE(command->dosBox->toolName, program.section(u'\\', -1).toUpper());
    }
}

// The terminal is one that opens on the display there is: without X, neither xterm nor an
// x-terminal-emulator that leads to it (as Debian's alternatives do); a terminal that speaks
// Wayland instead, in their order, or none, and the tool runs without a window.
void TestProgramStart::terminalForTheDisplay_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QStringList>("terminals");
    QTest::addColumn<QString>("alternative"); // what x-terminal-emulator leads to; empty: itself
    QTest::addColumn<QString>("expected");    // empty: none

    // The list is what is installed, not the order of preference. That order has to come from the
    // planner, as the rows that list konsole first show.
    const QStringList all{"x-terminal-emulator", "xterm", "foot", "alacritty", "konsole"};
    QTest::newRow("X: x-terminal-emulator")
        << u":99"_s << u""_s << all << u""_s << u"<x-terminal-emulator>"_s;
    // With X there, xterm is taken before foot.
    QTest::newRow("X: xterm without x-terminal-emulator")
        << u":99"_s << u""_s << QStringList{"xterm", "foot"} << u""_s << u"<xterm>"_s;
    // A display for X does not rule out a Wayland terminal when both displays are there.
    QTest::newRow("X and Wayland, only a Wayland terminal")
        << u":99"_s << u"wayland-0"_s << QStringList{"konsole"} << u""_s << u"<konsole>"_s;
    QTest::newRow("Wayland alone: xterm is none")
        << u""_s << u"wayland-0"_s << QStringList{"xterm"} << u""_s << u""_s;
    // The terminals leave out x-terminal-emulator, since the test makes it as a link and a file of
    // that name would be in the way. The link leads to xterm, so both are passed over and
    // alacritty is next.
    QTest::newRow("Wayland alone: x-terminal-emulator leading to xterm is none")
        << u""_s << u"wayland-0"_s << QStringList{"xterm", "alacritty"} << u"xterm"_s << u"<alacritty>"_s;
    // The same kind of link leads to a terminal that speaks Wayland, so the link itself is the
    // answer, not the foot behind it.
    QTest::newRow("Wayland alone: x-terminal-emulator leading to foot")
        << u""_s << u"wayland-0"_s << QStringList{"foot", "alacritty"} << u"foot"_s
        << u"<x-terminal-emulator>"_s;
    QTest::newRow("Wayland alone: foot first")
        << u""_s << u"wayland-0"_s << QStringList{"konsole", "alacritty", "foot", "xterm"} << u""_s
        << u"<foot>"_s;
    QTest::newRow("Wayland alone: alacritty before konsole")
        << u""_s << u"wayland-0"_s << QStringList{"konsole", "alacritty"} << u""_s << u"<alacritty>"_s;
    QTest::newRow("no display") << u""_s << u""_s << all << u""_s << u""_s;
}

void TestProgramStart::terminalForTheDisplay()
{
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QStringList, terminals);
    QFETCH(QString, alternative);
    QFETCH(QString, expected);
    TestEnvironment env;
    const FakeHost host(env, terminals, WineLayout::Debian, display, waylandDisplay);
    if (!alternative.isEmpty()) {
        // As the alternatives system lays it out: a link to a link to the terminal.
        const QString chosen = env.root() + "/etc/alternatives/x-terminal-emulator";
        // The links need their folder to exist first. What x-terminal-emulator really is shows
        // only after following both of them.
        QDir().mkpath(env.root() + "/etc/alternatives");
        QVERIFY(QFile::link(host.expand("<" + alternative + ">", kFlashExe), chosen));
        QVERIFY(QFile::link(chosen, host.expand(u"<x-terminal-emulator>"_s, kFlashExe)));
    }
    // A script with its run bit is a native program, so the plan succeeds on any of these hosts
    // and the terminal is the one thing that varies.
    writeProgram(env.driveC() + "/flasher/flash.exe", kScript, true);

    const Outcome<HostCommand> command = PlanProgramStart(kFlashExe, {}, env.programFolder());
    QVERIFY2(command, qPrintable(command.reason()));
    QCOMPARE(command->terminal, expected.isEmpty() ? QString() : host.expand(expected, kFlashExe));
}

// Programs are looked up in PATH's absolute folders alone: one of the name in the current
// folder (the program folder, which others may have filled), named by ".", an empty entry or a
// relative one, is never taken for the terminal, wine or DOSBox.
void TestProgramStart::programsFromAbsolutePathFoldersOnly_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QStringList>("installed"); // in the absolute folder after the others
    QTest::addColumn<QString>("expected");      // the terminal, or why it is refused
    // An empty expectation means that the tool starts without a window, although four fitting
    // names lie in the program folder.
    QTest::newRow("terminal") << kScript << QStringList{} << u""_s;
    // The program folder has an x-terminal-emulator, which would win by preference, yet the xterm
    // from the absolute folder is expected.
    QTest::newRow("terminal further on") << kScript << QStringList{"xterm"} << u"<xterm>"_s;
    QTest::newRow("wine") << kWindows64 << QStringList{} << u"flash.exe needs wine: Wine is not installed"_s;
    QTest::newRow("dosbox") << kDosCom << QStringList{}
                            << u"flash.exe needs dosbox: DOSBox, which runs DOS programs, is not installed"_s;
}

void TestProgramStart::programsFromAbsolutePathFoldersOnly()
{
    QFETCH(QByteArray, program);
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    TestEnvironment env;
    const FakeHost host(env, installed, WineLayout::Debian, ":99");
    const QString here = env.programFolder();
    // The decoys are executable and lie where both "." and "bin" lead from the program folder, so
    // a lookup that followed such an entry would find them.
    for (const QString& folder : {here, here + "/bin"}) {
        for (const char* name : {"x-terminal-emulator", "xterm", "wine", "dosbox"})
            writeProgram(folder + u'/' + QLatin1String(name), "#!/bin/sh\nexit 1\n", true);
    }
    // The relative entries of PATH are read from the current folder, so without this step they
    // would not lead to the decoys.
    QVERIFY(QDir::setCurrent(here));
    // Reads as ".", an empty entry and "bin", followed by the fake host's absolute folder. The
    // host saved PATH before, so its destructor undoes this too.
    qputenv("PATH", ".::bin:" + qgetenv("PATH"));
    writeProgram(env.driveC() + "/flasher/flash.exe", program, program == kScript);

    const Outcome<HostCommand> command = PlanProgramStart(kFlashExe, {}, here);
    // Only the script starts without a helper; the Windows and DOS rows are expected to be refused
    // for want of wine or DOSBox.
    if (program != kScript) {
        QCOMPARE(command.reason(), expected);
        return;
    }
    QVERIFY2(command, qPrintable(command.reason()));
    QCOMPARE(command->terminal, expected.isEmpty() ? QString() : host.expand(expected, kFlashExe));
}

// A DOS command line is read by DOS itself: an argument is passed as it stands only where no
// part of it would be read as DOS's own.
void TestProgramStart::dosArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("refusal"); // empty: passed as it stands
    QTest::newRow("address") << u"00260000"_s << u""_s;
    // Quotes, slashes, brackets and a dollar sign are not among the signs DOS takes for itself, so
    // they go through unchanged.
    QTest::newRow("blanks, quotes and slashes stay") << u"0026 \"00\" /c [x] $y 'z"_s << u""_s;
    // Each sign is set in the middle of an address, as in "0026&echo", and the refusal has to
    // quote that very sign. The row's name goes through "%s" because one of the signs is a percent
    // sign.
    for (const char* sign : {"&", "|", "<", ">", "^", "%"})
        QTest::addRow("%s", sign)
            << QStringLiteral("0026%1echo").arg(QLatin1String(sign))
            << QStringLiteral("\"%1\", which DOS would read as a sign of its own").arg(QLatin1String(sign));
    QTest::newRow("line break") << u"0026\r\ndel c:\\*.*"_s
                                << u"a line break, which a DOS command line cannot carry"_s;
    QTest::newRow("control character")
        << "0026\x1b" << u"a control character, which a DOS command line cannot carry"_s;
    QTest::newRow("outside ASCII")
        << u"0026\u00e9"_s
        << u"\"\u00e9\", a character outside ASCII, which a DOS command line cannot carry"_s;
    // The limit is checked on both sides: 125 characters pass and 126 are refused. The count is
    // for the argument, as the program's path stands in front of it and does not use any of it up.
    QTest::newRow("longest a DOS command line carries") << QString(125, u'0') << u""_s;
    QTest::newRow("too long") << QString(126, u'0')
                              << u"is longer than a DOS command line carries (125 characters)"_s;
}

void TestProgramStart::dosArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, refusal);
    TestEnvironment env;
    const FakeHost host(env, kAllPrograms, WineLayout::Debian, ":99");
    writeProgram(env.driveC() + "/flasher/flash.exe", kDosCom, false);

    const Outcome<HostCommand> command = PlanProgramStart(kFlashExe, {argument}, env.programFolder());
    if (refusal.isEmpty()) {
        QVERIFY2(command, qPrintable(command.reason()));
        // The program's own path is put in capitals while the argument stays as it is.
        QCOMPARE(command->dosBox->commandLine, "C:\\FLASHER\\FLASH.EXE " + argument);
        return;
    }
    QVERIFY(!command);
    const QString what = "can't start \"c:\\flasher\\flash.exe\": its argument ";
    // Most refusals name what the argument holds, so "holds " is put in front; the one on length
    // begins with "is " and already completes the sentence.
    QCOMPARE(command.reason(), what + (refusal.startsWith("is ") ? refusal : "holds " + refusal));
}

// A Wine prefix tells what it can run by its architecture and its 32-bit system folder; a
// program it cannot run is refused before the start, saying what to do.
void TestProgramStart::prefixAbilities_data()
{
    QTest::addColumn<QByteArray>("program");
    // A null value leaves out system.reg, which stands for a prefix that Wine has yet to make.
    // Nothing can be said against that one, so the program is let through.
    QTest::addColumn<QByteArray>("arch"); // the registry's line; null: no prefix made yet
    QTest::addColumn<bool>("kernel32");   // its 32-bit system folder has kernel32.dll
    QTest::addColumn<QString>("refusal");
    const QString new64 = "flash.exe needs a new Wine prefix: the Wine prefix was made without 32-bit "
                          "support; move it aside and let Quorlin make a new one";
    const QString new32 = "flash.exe needs a new Wine prefix: the Wine prefix is a 32-bit one, where no "
                          "64-bit program runs; move it aside and let Quorlin make a new one";
    QTest::newRow("32-bit program, prefix not made yet") << kWindows32 << QByteArray() << false << u""_s;
    QTest::newRow("32-bit program, win64 prefix with its 32-bit system")
        << kWindows32 << QByteArray("win64") << true << u""_s;
    QTest::newRow("32-bit program, win64 prefix made without wine32")
        << kWindows32 << QByteArray("win64") << false << new64;
    // The missing 32-bit system folder matters to 32-bit programs alone.
    QTest::newRow("64-bit program, win64 prefix without 32-bit system")
        << kWindows64 << QByteArray("win64") << false << u""_s;
    // In a win32 prefix the 32-bit program runs though syswow64 has no kernel32.dll: that folder
    // counts only in a win64 prefix.
    QTest::newRow("32-bit program, win32 prefix") << kWindows32 << QByteArray("win32") << false << u""_s;
    QTest::newRow("64-bit program, win32 prefix") << kWindows64 << QByteArray("win32") << false << new32;
}

void TestProgramStart::prefixAbilities()
{
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, arch);
    QFETCH(bool, kernel32);
    QFETCH(QString, refusal);
    TestEnvironment env;
    // The Debian layout has both loaders, so a refusal here can come from the prefix and not from
    // the Wine installed.
    const FakeHost host(env, {"wine"}, WineLayout::Debian, "");
    writeProgram(env.driveC() + "/flasher/flash.exe", program, false);
    if (!arch.isNull())
        TestEnvironment::writeFile(
            env.root() + "/wine/system.reg",
            "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=" + arch + "\n");
    // The DLL gets a real 32-bit header, not just its name.
    if (kernel32)
        TestEnvironment::writeFile(env.driveC() + "/windows/syswow64/kernel32.dll", windowsProgram(0x014C));

    const Outcome<HostCommand> command = PlanProgramStart(kFlashExe, {"00260000"}, env.programFolder());
    if (refusal.isEmpty())
        QVERIFY2(command, qPrintable(command.reason()));
    else
        QCOMPARE(command.reason(), refusal);
}

// A pseudo-terminal of the test's own stands in for the phone's serial device: its device is
// there while the test holds its far side, and gone once that is closed.
class TestPort {
public:
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal. If a step
    // fails the device's name stays empty, and the tests check for that before they use it.
    TestPort() : m_far(::posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (m_far >= 0 && ::grantpt(m_far) == 0 && ::unlockpt(m_far) == 0)
            m_device = QString::fromLocal8Bit(::ptsname(m_far));
    }
    ~TestPort() { unplug(); }
    // A copy would close the same descriptor a second time.
    TestPort(const TestPort&) = delete;
    TestPort& operator=(const TestPort&) = delete;

    const QString& device() const { return m_device; }
    // Closing the far side makes the device's entry go away, as pulling a cable does. The
    // descriptor is set to -1, so a later call, such as the destructor's, does nothing.
    void unplug()
    {
        if (m_far >= 0)
            ::close(m_far);
        m_far = -1;
    }

private:
    int m_far;
    QString m_device;
};

// The phone cable: each mapped device is opened as the tool will open it before a start (a
// description only looks at its name), and the mappings go with a Windows or a DOS program
// (for DOS as DOSBox's serial lines), never with a native one. <port> is a serial port of the
// test's, <gone> one unplugged since it was mapped, <file> a plain file.
void TestProgramStart::ports_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("refusal");   // <device>: the device's path; empty: it starts
    // Differs from the refusal where opening the device is what shows the fault: /dev/null is a
    // character device like a serial port, and its name alone gives nothing away.
    QTest::addColumn<bool>("namedRefusal"); // a description says so too
    const QString missing = u"COM5: the device is missing: <device>"_s;
    const QString noSerialPort = u"COM5: the device is no serial port: <device>"_s;
    QTest::newRow("Windows program, a serial port") << kWindows64 << u"<port>"_s << u""_s << false;
    QTest::newRow("DOS program, a serial port") << kDosCom << u"<port>"_s << u""_s << false;
    // /dev/null would be refused for the other kinds of program; for a native one the mapping is
    // not even looked at.
    QTest::newRow("native program: no ports") << kScript << u"/dev/null"_s << u""_s << false;
    QTest::newRow("missing device") << kWindows64 << u"/dev/ttyQUORLIN9"_s << missing << true;
    QTest::newRow("missing device, DOS") << kDosCom << u"/dev/ttyQUORLIN9"_s << missing << true;
    QTest::newRow("unplugged since") << kDosCom << u"<gone>"_s << missing << true;
    QTest::newRow("plain file") << kWindows64 << u"<file>"_s << noSerialPort << true;
    QTest::newRow("a device that is no terminal") << kWindows64 << u"/dev/null"_s << noSerialPort << false;
    QTest::newRow("a device that is no terminal, DOS") << kDosCom << u"/dev/null"_s << noSerialPort << false;
}

void TestProgramStart::ports()
{
    QFETCH(QByteArray, program);
    QFETCH(QString, device);
    QFETCH(QString, refusal);
    QFETCH(bool, namedRefusal);
    TestEnvironment env;
    const FakeHost host(env, kAllPrograms, WineLayout::Debian, ":99");
    writeProgram(env.driveC() + "/flasher/flash.exe", program, program == kScript);
    // Lives to the end of the test, so that the device is still there while the plan is made.
    TestPort port;
    QVERIFY(!port.device().isEmpty());
    const QString file = env.root() + "/not-a-device";
    TestEnvironment::writeFile(file, "");
    // <port> and <gone> become the same device. What makes the second one gone is the unplugging
    // further down, which goes by the row's name. The refusal is filled in afterwards, since it
    // needs the final path.
    device.replace("<file>", file).replace("<port>", port.device()).replace("<gone>", port.device());
    refusal.replace("<device>", device);
    // The mappings are stored under the native path of drive C.
    const QByteArray driveC = NativePath(DriveCRoot());
    // COM3 is mapped and then given an empty device, which has to take its mapping away: the ports
    // compared below hold COM5 alone.
    QVERIFY(launch::StorePortMapping(driveC, {3, "/dev/zero"}));
    QVERIFY(launch::StorePortMapping(driveC, {5, device}));
    QVERIFY(launch::StorePortMapping(driveC, {3, ""}));
    QVERIFY2(QFileInfo(env.home() + "/.config/quorlin/quorlin.conf").isFile(), "kept in the user's settings");
    // Done between storing the mapping and planning the start, so the settings name a device that
    // was there when it was mapped.
    if (QTest::currentDataTag() == QByteArray("unplugged since"))
        port.unplug();

    const Outcome<HostCommand> command = PlanProgramStart(kFlashExe, {"00260000"}, env.programFolder());
    const QString described = DescribeCommand(kFlashExe, {"00260000"});
    if (!refusal.isEmpty()) {
        QVERIFY(!command);
        // The reason carries marks around names that must keep their spelling; they are removed
        // for the comparison as plain text.
        QCOMPARE(WithoutMarks(command.reason()), refusal);
        // The status line is in capitals except for the device's path, whose letter case matters
        // on this system. The expected text is made the same way: all in capitals, then the path
        // put back.
        QCOMPARE(NotDoneStatus(command.reason() + "!"),
                 "Quorlin: NOT DONE! " + refusal.toUpper().replace(device.toUpper(), device) + "!");
        QVERIFY2(described.contains(refusal) == namedRefusal, qPrintable(described));
        return;
    }
    QVERIFY2(command, qPrintable(command.reason()));
    const QStringList expected = program == kScript ? QStringList{} : QStringList{"COM5=" + device};
    QCOMPARE(command->ports, expected);
    if (command->dosBox)
        QCOMPARE(command->dosBox->serialLines, QStringList{"serial5=directserial realport:" + device.mid(5)});
    QCOMPARE(described.contains("its COM ports (quorlin --port): COM5 on " + device), program != kScript);
}

// A port this user may not have is refused with its cause: the group that may open it, or the
// program that holds it for itself alone; its names as written. Root has any device, whatever
// its mode or holder, so as root these run as nobody (tst_program_start_unprivileged).
void TestProgramStart::portWithheld_data()
{
    QTest::addColumn<bool>("heldAlone"); // else: its mode lets nobody open it
    QTest::newRow("no access") << false;
    QTest::newRow("held by another for itself alone") << true;
}

void TestProgramStart::portWithheld()
{
    QFETCH(bool, heldAlone);
    if (::geteuid() == 0)
        QSKIP("root has any device: run as nobody by tst_program_start_unprivileged");
    const TestPort port;
    const QByteArray device = QFile::encodeName(port.device());
    // Gives the group that the refusal has to name. Changing the mode later leaves the group as it
    // is.
    struct stat status {};
    QVERIFY(!device.isEmpty() && ::stat(device.constData(), &status) == 0);
    QString expected;
    int held = -1;
    if (heldAlone) {
        // After TIOCEXCL further opens of this terminal fail as busy, unless root asks. The
        // descriptor has to stay open until the check is done, as the hold goes with it.
        held = ::open(device.constData(), O_RDWR | O_NOCTTY);
        QVERIFY(held >= 0 && ::ioctl(held, TIOCEXCL) == 0);
        // The holder to be named is this test itself, so its own name and process number are
        // expected. The name read from /proc ends in a line break, which trimmed takes off.
        QFile command("/proc/self/comm");
        QVERIFY(command.open(QIODevice::ReadOnly));
        expected = "COM1: the device is busy: "
            + KeptAsWritten(QString::fromLocal8Bit(command.readAll()).trimmed()) + " (process "
            + QString::number(::getpid()) + ") holds " + KeptAsWritten(port.device()) + " for itself alone";
    } else {
        // With no permission bits left, not even the owner can open the device.
        QVERIFY(::chmod(device.constData(), 0) == 0);
        expected = "COM1: no access to the device (group "
            + KeptAsWritten(QString::fromLocal8Bit(::getgrgid(status.st_gid)->gr_name))
            + "): " + KeptAsWritten(port.device());
    }
    // Asks for the opening look directly, without planning a start, since a mode or a holder shows
    // only when the device is opened.
    const QString reason = launch::CheckPortDevices({{1, port.device()}}, launch::PortLook::Opened).reason();
    // Closed before the comparison, because a failed QCOMPARE returns at once and would leave the
    // descriptor open.
    if (held >= 0)
        ::close(held);
    QCOMPARE(reason, expected);
    QVERIFY2(NotDoneStatus(reason + "!").startsWith("Quorlin: NOT DONE! COM1: "), qPrintable(reason));
}

// The DOS run's own folder: private, the user's DOSBox settings without their own start
// commands read first, ours after, C: and D: as links; discarded without touching what the
// links lead to.
void TestProgramStart::dosBoxRunFolder()
{
    TestEnvironment env;
    // Makes the run folder land in the temporary world, where its parent can be checked. The
    // variable is taken back right after the preparation, before any check can return early.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(env.root()));
    // The start section stands between two others and in mixed case, so the kept text shows that
    // what comes after it survives.
    TestEnvironment::writeFile(
        env.home() + "/.dosbox/dosbox-0.74-3.conf",
        "[sdl]\nfullscreen=false\n[AutoExec]\nmount c /\nformat c:\n[serial]\nserial1=dummy\n");
    TestEnvironment::writeFile(env.driveC() + "/flasher/flasher.com", "\xb8\x05\x4c\xcd\x21");
    QCOMPARE(launch::dosbox::UserConfig(), env.home() + "/.dosbox/dosbox-0.74-3.conf");
    const launch::DosBoxRun run{.driveC = env.driveC(),
                                .workingFolder = env.programFolder(),
                                .commandLine = "C:\\FLASHER\\FLASHER.COM",
                                .toolName = "FLASHER.COM",
                                .userConfig = launch::dosbox::UserConfig(),
                                .serialLines = {launch::dosbox::SerialLine(1, "/dev/ttyUSB0")}};

    const Outcome<launch::dosbox::PreparedRun> prepared = launch::dosbox::Prepare(run);
    qunsetenv("XDG_RUNTIME_DIR");
    QVERIFY2(prepared, qPrintable(prepared.reason()));
    const QString folder = prepared->folder;
    QCOMPARE(QFileInfo(folder).path(), env.root());
    // Qt also reports what the current user may do. Those bits are masked out, which leaves the
    // owner's three and shows that group and others have none.
    QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The order counts: DOSBox reads the files in turn, so our settings come after the user's and
    // win where both set the same thing, as with serial1 here.
    QCOMPARE(prepared->arguments,
             QStringList({"-conf", folder + "/user.conf", "-conf", folder + "/quorlin.conf"}));
    QCOMPARE(TestEnvironment::readFile(folder + "/user.conf"),
             QByteArray("[sdl]\nfullscreen=false\n[serial]\nserial1=dummy\n"));
    const QByteArray ours = TestEnvironment::readFile(folder + "/quorlin.conf");
    QVERIFY2(ours.startsWith("[serial]\r\nserial1=directserial realport:ttyUSB0\r\n[autoexec]\r\n"),
             ours.constData());
    QVERIFY2(ours.contains("MOUNT c " + QFile::encodeName(folder) + "/c > NUL\r\n"), ours.constData());
    // The two links are what DOSBox mounts, so the DOS side sees the real drive C and working
    // folder through the private one.
    QCOMPARE(QFileInfo(folder + "/c").symLinkTarget(), env.driveC());
    QCOMPARE(QFileInfo(folder + "/d").symLinkTarget(), env.programFolder());
    // The status starts at 0 and is raised by tests that follow. IF ERRORLEVEL n is true for n and
    // anything above, so the tests have to rise and 255 has to come last, right before the status
    // is written out.
    const QByteArray batch = TestEnvironment::readFile(folder + "/e/RUN.BAT");
    QVERIFY2(batch.startsWith("@ECHO OFF\r\nC:\\FLASHER\\FLASHER.COM\r\nSET QUORLIN=0\r\n"),
             batch.constData());
    QVERIFY2(batch.contains("IF ERRORLEVEL 255 SET QUORLIN=255\r\nECHO %QUORLIN%>E:\\STATUS.TXT\r\n"),
             batch.constData());
    QVERIFY2(batch.endsWith("ECHO FLASHER.COM ended, exit status %QUORLIN%.\r\nE:\\NOKEYS.COM\r\nPAUSE\r\n"),
             batch.constData());
    // Ours, a .com without a header: it ends with DOS's end of a program (INT 21h, AH=4Ch).
    QVERIFY(
        TestEnvironment::readFile(folder + "/e/NOKEYS.COM").endsWith(QByteArray("\xB8\x00\x4C\xCD\x21", 5)));

    // The folder holds links to the user's files, so removing it must delete the links and not
    // follow them. The tool's file is checked afterwards to show that.
    launch::dosbox::Discard(folder);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QFileInfo(env.driveC() + "/flasher/flasher.com").isFile());
}

// The user's DOSBox configuration loses exactly the lines DOSBox reads as start commands: its
// sections are found as DOSBox finds them. Where DOSBox is installed, it is asked too: it runs
// the start commands of the user's file as it stands where the row drops them, and none of
// what is kept. <start> stands for start commands that leave a mark.
void TestProgramStart::dosBoxSections_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("kept");
    const QByteArray settings = "[sdl]\nfullscreen=false\n";
    const QByteArray serial = "[serial]\nserial1=dummy\n";
    // Puts one spelling of the header between two ordinary sections. The header and its start
    // commands go, and both neighbours stay in full.
    const auto dropped = [&](const char* name, const QByteArray& header) {
        QTest::newRow(name) << settings + header + "\n<start>\n" + serial << settings + serial;
    };
    // The reverse: DOSBox does not take the line for a start section, so the text has to come back
    // byte for byte, with what follows the line still in it.
    const auto keptAsIs = [&](const char* name, const QByteArray& header) {
        const QByteArray config = settings + header + "\n<start>\n" + serial;
        QTest::newRow(name) << config << config;
    };
    dropped("[autoexec]", "[autoexec]");
    dropped("letter case", "[AutoExec]");
    dropped("blanks before it", " \t\r\f[autoexec]");
    dropped("words after it", "[autoexec] # ours");
    // The length is given because the text holds a NUL, at which a plain literal would end: nine
    // characters, the NUL, "x" and "]" make 12.
    dropped("a NUL ends its name", QByteArray("[autoexec\0x]", 12));
    dropped("a carriage return after it", "[autoexec]\r");
    dropped("its second ']' is after it", "[autoexec]]");
    // "[mine]" does not end the start section, so the line before it, the header itself and the
    // commands after it are all dropped, up to "[serial]".
    dropped("a header DOSBox does not know stays in it", "[autoexec]\nrem ours\n[mine]");
    keptAsIs("no ']': no header", "[autoexec");
    keptAsIs("a vertical tab is no blank", "\v[autoexec]");
    keptAsIs("blanks inside", "[ autoexec ]");
    keptAsIs("a NUL before its name", QByteArray("\0[autoexec]", 11));
    keptAsIs("a comment", "#[autoexec]");
    keptAsIs("another name", "[autoexecs]");
    // Cut at its NUL the name reads "sdl", which DOSBox knows, so the start section ends there.
    // The line is kept as it was, NUL included: 8 bytes and 17 for the setting make the 25.
    QTest::newRow("a section DOSBox knows ends it, a NUL cutting its name")
        << "[autoexec]\n<start>\n" + QByteArray("[sdl\0x]\n", 8) + "fullscreen=false\n"
        << QByteArray("[sdl\0x]\nfullscreen=false\n", 25);
    QTest::newRow("lines before every section, no last line break")
        << QByteArray("fullscreen=false\n[autoexec]\n<start>") << QByteArray("fullscreen=false\n");
}

void TestProgramStart::dosBoxSections()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, kept);
    // Here <start> is still the bare word; it is turned into commands only for the runs below.
    // This check needs no DOSBox and comes before the point where the test may be skipped.
    QCOMPARE(launch::dosbox::UserSettings(config), kept);

    const QString dosbox = QStandardPaths::findExecutable("dosbox");
    if (dosbox.isEmpty())
        QSKIP("DOSBox is not installed: the sections are not checked against it");
    TestEnvironment env;
    // Read after the user's file, it has DOSBox leave once the start commands are through; without
    // it the runs would wait at the prompt.
    TestEnvironment::writeFile(env.root() + "/ends.conf", "[autoexec]\r\nexit\r\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // SDL's dummy drivers open neither a window nor a sound device, so this works on a machine
    // without either.
    environment.insert("SDL_VIDEODRIVER", "dummy");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    // DOSBox given a user's file first, its start commands marking a folder of their own.
    std::vector<std::unique_ptr<QProcess>> runs;
    // Takes the settings by value, since it replaces <start> in them while the caller's text is
    // needed again for the comparison.
    const auto run = [&](const QString& name, QByteArray user) {
        const QString folder = env.root() + u'/' + name;
        QVERIFY(QDir().mkpath(folder + "/c"));
        // The mark is written to a C: that is this run's own folder, so the two runs cannot be
        // mistaken for each other.
        user.replace("<start>", "mount c " + QFile::encodeName(folder) + "/c\necho x > c:\\MARK.TXT");
        TestEnvironment::writeFile(folder + "/user.conf", user);
        auto& dosboxRun = runs.emplace_back(std::make_unique<QProcess>());
        dosboxRun->setProcessEnvironment(environment);
        dosboxRun->setStandardOutputFile(QProcess::nullDevice());
        dosboxRun->setStandardErrorFile(QProcess::nullDevice());
        dosboxRun->start(dosbox, {"-conf", folder + "/user.conf", "-conf", env.root() + "/ends.conf"});
    };
    // Both are started before either is waited for, so they run side by side.
    run("as-it-stands", config);
    run("kept", kept);
    for (const auto& dosboxRun : runs)
        QVERIFY(dosboxRun->waitForFinished(60'000));
    // Where the row drops the commands, DOSBox must have run them from the untouched file; where
    // it keeps them, DOSBox must have taken them for plain text and left no mark.
    QCOMPARE(QFileInfo::exists(env.root() + "/as-it-stands/c/MARK.TXT"), !kept.contains("<start>"));
    QVERIFY(!QFileInfo::exists(env.root() + "/kept/c/MARK.TXT"));
}

// What a start through wine sets for it: quiet Wine unless the user asked otherwise, and a
// word in the console while Wine sets a new prefix up. The program keeps its path, whatever
// the prefix's name holds.
void TestProgramStart::winePrefixSettings_data()
{
    QTest::addColumn<QString>("prefixName");
    QTest::addColumn<bool>("prefixMade");
    QTest::addColumn<QString>("wineDebug");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("note");
    QTest::newRow("new prefix") << u"wine"_s << false << u""_s << QStringList{"WINEDEBUG=-all"} << true;
    QTest::newRow("prefix set up") << u"wine"_s << true << u""_s << QStringList{"WINEDEBUG=-all"} << false;
    QTest::newRow("WINEDEBUG of the user's") << u"wine"_s << true << u"+relay"_s << QStringList{} << false;
    // "<empty>" stands for a variable that is set to nothing, since an empty cell already means
    // not set at all. Both are to have the same effect.
    QTest::newRow("WINEDEBUG set empty is not set")
        << u"wine"_s << true << u"<empty>"_s << QStringList{"WINEDEBUG=-all"} << false;
    // The prefix's name holds a quote, a command substitution and an ampersand, yet the argument
    // to wine stays the plain Windows path, with no part of that name in it.
    QTest::newRow("shell signs in the prefix")
        << u"it's $(rm -rf ~) `x` \"y\" & z"_s << true << u""_s << QStringList{"WINEDEBUG=-all"} << false;
}

void TestProgramStart::winePrefixSettings()
{
    QFETCH(QString, prefixName);
    QFETCH(bool, prefixMade);
    QFETCH(QString, wineDebug);
    QFETCH(QStringList, environment);
    QFETCH(bool, note);
    TestEnvironment env;
    const FakeHost host(env, {"wine", "xterm"}, WineLayout::Debian, ":99", QString(),
                        wineDebug == u"<empty>" ? QString() : wineDebug);
    // Done after the host is made, because the host would unset an empty value. Its destructor
    // still puts the old one back.
    if (wineDebug == u"<empty>")
        qputenv("WINEDEBUG", "");
    const QString prefix = env.root() + u'/' + prefixName;
    // Set before any path is worked out, since drive C is looked for under this prefix.
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    // The presence of system.reg is what makes a prefix count as set up, and it decides whether
    // the note is given.
    if (prefixMade)
        TestEnvironment::writeFile(prefix + "/system.reg", "WINE REGISTRY");
    writeProgram(prefix + "/drive_c/flasher/flash.exe", kWindows64, false);

    const Outcome<HostCommand> command = PlanProgramStart(kFlashExe, {"00260000"}, env.programFolder());
    QVERIFY2(command, qPrintable(command.reason()));
    QCOMPARE(command->arguments, QStringList({kFlashExe, "00260000"}));
    QCOMPARE(HostPath(kFlashExe), prefix + "/drive_c/flasher/flash.exe");
    // When the user has a WINEDEBUG of their own, the list is empty and the tool inherits theirs.
    QCOMPARE(command->environment, environment);
    QCOMPARE(command->note.isEmpty(), !note);
    if (note)
        QVERIFY2(command->note.contains("first time"), qPrintable(command->note));
}

void TestProgramStart::description_data()
{
    QTest::addColumn<QByteArray>("content");         // null: no program file in the workspace
    // Content for a second copy outside drive C, whose kind decides instead of that of the file at
    // the program's place.
    QTest::addColumn<QByteArray>("kindFromContent"); // null: no kindFrom file
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // <...> as in the plan

    const QStringList address{"00260000"};
    // Shared by the rows without a display; <log> is filled in by the test.
    const QString noWindow =
        "\nwithout a window, since there is no terminal program for the display (on X "
        "x-terminal-emulator or xterm, on Wayland foot, alacritty or konsole) or no display: it cannot be "
        "answered, and what it prints goes to <log>";
    QTest::newRow("itself") << kScript << QByteArray() << u""_s << address
                            << u"c:\\flasher\\flash.exe 00260000\nruns here as: <program> 00260000"_s
            + noWindow;
    QTest::newRow("no argument") << kScript << QByteArray() << u""_s << QStringList{}
                                 << u"c:\\flasher\\flash.exe\nruns here as: <program>"_s + noWindow;
    QTest::newRow("wine in a terminal") << kWindows64 << QByteArray() << u":99"_s << address
                                        << "c:\\flasher\\flash.exe 00260000\n"
                                           "runs here as: <wine> 'c:\\flasher\\flash.exe' 00260000\n"
                                           "in a terminal window (<x-terminal-emulator>)";
    // The first line quotes the argument in the Windows way, with \" for a double quote. The
    // second is for a POSIX shell, where a single quote within single quotes is written as '\''.
    QTest::newRow("blanks and quotes")
        << kScript << QByteArray() << u""_s << QStringList{"a b'c\"d"}
        << u"c:\\flasher\\flash.exe \"a b'c\\\"d\"\nruns here as: <program> 'a b'\\''c\"d'"_s + noWindow;
    // A refusal takes the place of the "runs here as" line, so the description still opens with
    // the command as asked for.
    QTest::newRow("missing")
        << QByteArray() << QByteArray() << u""_s << address
        << u"c:\\flasher\\flash.exe 00260000\ncan't start \"c:\\flasher\\flash.exe\": it is missing!"_s;
    QTest::newRow("DOS: in DOSBox's own window")
        << kDosCom << QByteArray() << u":99"_s << address
        << "c:\\flasher\\flash.exe 00260000\nruns here in DOSBox (<dosbox>), in DOSBox's own window: "
           "C:\\FLASHER\\FLASH.EXE 00260000, with C: on drive C and D: the working folder; its last screen "
           "stays until a key is pressed";
    QTest::newRow("not there yet: decided by what is copied there")
        << QByteArray() << kWindows64 << u":99"_s << address
        << "c:\\flasher\\flash.exe 00260000\nruns here as: <wine> 'c:\\flasher\\flash.exe' 00260000\n"
           "in a terminal window (<x-terminal-emulator>)";
    // A script that could start by itself is in place, but the copy to come is a Windows program,
    // so the description speaks of wine and a terminal.
    QTest::newRow("present: decided by what is copied there all the same")
        << kScript << kWindows64 << u":99"_s << address
        << "c:\\flasher\\flash.exe 00260000\nruns here as: <wine> 'c:\\flasher\\flash.exe' 00260000\n"
           "in a terminal window (<x-terminal-emulator>)";
}

void TestProgramStart::description()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, kindFromContent);
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    TestEnvironment env;
    const FakeHost host(env, {"wine", "x-terminal-emulator", "dosbox"}, WineLayout::Debian, display);
    if (!content.isNull())
        writeProgram(env.driveC() + "/flasher/flash.exe", content, true);
    // Left empty when the row gives no second copy, and then the program's own file decides.
    QString kindFrom;
    if (!kindFromContent.isNull()) {
        writeProgram(env.programFolder() + "/flasher/flash.exe", kindFromContent, true);
        // The file is written with slashes and named here with backslashes after the host folder,
        // so the description has to find it through a path of mixed form.
        kindFrom = env.programFolder() + QStringLiteral("\\flasher\\flash.exe");
    }
    // Replaced before the words are gone through, as the host would take <log> for one of its fake
    // programs.
    expected.replace("<log>", env.home() + "/.local/state/quorlin/tool-output.log");

    QStringList expectedWords = expected.split(u' ');
    for (QString& word : expectedWords) {
        // Finds the placeholder inside a word that may hold more: in "(<dosbox>)," it runs from 1
        // to 8, so the brackets and the comma stay. Just the first one in a word is filled in.
        const qsizetype open = word.indexOf(u'<'), close = word.indexOf(u'>');
        if (open >= 0 && close > open)
            word.replace(open, close - open + 1, host.expand(word.mid(open, close - open + 1), kFlashExe));
    }
    QCOMPARE(DescribeCommand(kFlashExe, arguments, kindFrom), expectedWords.join(u' '));
}

// Runs on a QCoreApplication, which needs no display itself, so the tests are free to set and
// unset the display variables.
QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_program_start.moc"

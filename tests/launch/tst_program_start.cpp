#include "drive_paths.h"
#include "program_start.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <optional>
#include <utility>
#include <vector>

using namespace fileops;
using launch::DescribeCommand;
using launch::PlanProgramStart;

namespace {

const QByteArray kElf = QByteArrayLiteral("\x7f"
                                          "ELF\x02\x01\x01");
const QByteArray kScript = QByteArrayLiteral("#!/bin/sh\necho tool\n");
// A DOS .com has no header at all: its first bytes are code.
const QByteArray kDosCom = QByteArrayLiteral("\xb4\x4c\xcd\x21");
const QByteArray kDosExe = QByteArrayLiteral("MZ\x90\x00\x03\x00\x00\x00\x04\x00");

// "MZ", at 0x3C the offset 0x40 of the "PE" header, and there the machine it is made for.
QByteArray windowsProgram(quint16 machine)
{
    QByteArray bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x40;
    bytes += QByteArrayLiteral("PE\0\0");
    bytes += char(machine & 0xFF);
    bytes += char(machine >> 8);
    return bytes + QByteArray(16, '\0');
}

const QByteArray kWindows64 = windowsProgram(0x8664);
const QByteArray kWindows32 = windowsProgram(0x014C);

void writeProgram(const QString& hostPath, const QByteArray& content, bool runBit)
{
    TestEnvironment::writeFile(hostPath, content);
    if (runBit)
        QFile::setPermissions(hostPath, QFile::permissions(hostPath) | QFile::ExeOwner);
}

// A host of our making: PATH holds only the named fake programs (never run, only found),
// wine laid out as Debian lays it out (its 32-bit loader only where asked), and the display
// and WINEDEBUG variables set as asked. Everything is put back afterwards.
class FakeHost {
public:
    FakeHost(const TestEnvironment& env, const QStringList& programs, bool wine32, const QString& display,
             const QString& waylandDisplay = QString(), const QString& wineDebug = QString())
        : m_bin(env.root() + QStringLiteral("/usr/bin")), m_driveC(env.driveC())
    {
        for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY", "WINEDEBUG"})
            m_saved.push_back(
                {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        for (const QString& program : programs)
            writeProgram(m_bin + u'/' + program, "#!/bin/sh\nexit 1\n", true);
        const QString loaders = env.root() + QStringLiteral("/usr/lib/wine/");
        writeProgram(loaders + "wine64", kElf, true);
        if (wine32)
            writeProgram(loaders + "wine", kElf, true);
        QDir().mkpath(m_bin);
        qputenv("PATH", m_bin.toLocal8Bit());
        setOrUnset("DISPLAY", display);
        setOrUnset("WAYLAND_DISPLAY", waylandDisplay);
        setOrUnset("WINEDEBUG", wineDebug);
    }
    ~FakeHost()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // "<wine>", "<xterm>", "<x-terminal-emulator>" stand for the fake programs, "<program>"
    // for the program's place in the test's drive C.
    QString expand(const QString& word, const QString& program) const
    {
        if (word == u"<program>")
            return m_driveC + QStringLiteral("/flasher/") + program.section(u'\\', -1);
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
    static void setOrUnset(const char* name, const QString& value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }

    QString m_bin;
    QString m_driveC;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

const QStringList kAllPrograms{"wine", "dosbox", "x-terminal-emulator", "xterm"};
const QString kFlashExe = QStringLiteral("c:\\flasher\\flash.exe");
const QString kFlasherCom = QStringLiteral("c:\\flasher\\flasher.com");
const QString kTool = QStringLiteral("c:\\flasher\\tool");

} // namespace

class TestProgramStart : public QObject {
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void winePrefixSettings_data();
    void winePrefixSettings();
    void description_data();
    void description();
};

void TestProgramStart::plan_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("content"); // null: no program file
    QTest::addColumn<bool>("runBit");
    QTest::addColumn<QStringList>("hostPrograms");
    QTest::addColumn<bool>("wine32");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // program, then its arguments; empty: refused
    QTest::addColumn<QString>("terminal");     // or why it is refused

    const QStringList address{"00260000"};
    const auto row = [](const char* name, const QString& program, const QByteArray& content, bool runBit,
                        const QStringList& hostPrograms, bool wine32, const QString& display,
                        const QStringList& arguments, const QStringList& expected, const QString& terminal) {
        QTest::newRow(name) << program << content << runBit << hostPrograms << wine32 << display << arguments
                            << expected << terminal;
    };
    row("ELF: itself", kFlashExe, kElf, true, kAllPrograms, true, "", address, {"<program>", "00260000"}, "");
    row("script with its run bit: itself", kFlashExe, kScript, true, kAllPrograms, true, "", address,
        {"<program>", "00260000"}, "");
    row("no argument stays none", kFlashExe, kScript, true, kAllPrograms, true, "", {}, {"<program>"}, "");
    row("address with blanks and shell signs is one argument", kFlashExe, kScript, true, kAllPrograms, true,
        "", {"0026 0000; rm -rf ~"}, {"<program>", "0026 0000; rm -rf ~"}, "");
    row("64-bit Windows program: wine with its Windows path", kFlashExe, kWindows64, false, {"wine"}, false,
        "", address, {"<wine>", kFlashExe, "00260000"}, "");
    row("32-bit Windows program with wine32", kFlashExe, kWindows32, false, {"wine"}, true, "", address,
        {"<wine>", kFlashExe, "00260000"}, "");
    row("32-bit Windows program without wine32", kFlashExe, kWindows32, false, {"wine"}, false, "", address,
        {}, "it needs wine32 (i386), which is not installed");
    row("DOS .com without a header", kFlasherCom, kDosCom, false, kAllPrograms, true, "", {},
        {"<wine>", kFlasherCom}, "");
    row("DOS .com without wine32", kFlasherCom, kDosCom, false, kAllPrograms, false, "", {}, {},
        "it needs wine32 (i386), which is not installed");
    row("DOS .com without dosbox", kFlasherCom, kDosCom, false, {"wine"}, true, "", {}, {},
        "it needs dosbox, which is not installed");
    row("DOS .exe with MZ and no Windows header", kFlashExe, kDosExe, false, kAllPrograms, true, "", address,
        {"<wine>", kFlashExe, "00260000"}, "");
    row(".exe without MZ is a DOS program", kFlashExe, QByteArray("\x0e\x1f\xba"), false, kAllPrograms, true,
        "", address, {"<wine>", kFlashExe, "00260000"}, "");
    row("script without its run bit, named .exe: wine", kFlashExe, kScript, false, kAllPrograms, true, "",
        address, {"<wine>", kFlashExe, "00260000"}, "");
    row("script without its run bit, other name", kTool, kScript, false, kAllPrograms, true, "", address, {},
        "it is no program this system can start");
    row("neither native nor Windows", kTool, QByteArray("plain text\n"), true, kAllPrograms, true, "",
        address, {}, "it is no program this system can start");
    row("Windows program without wine", kFlashExe, kWindows64, false, {"xterm", "dosbox"}, true, ":99",
        address, {}, "it needs wine, which is not installed");
    row("missing program", kFlashExe, QByteArray(), false, kAllPrograms, true, "", address, {},
        "it is missing");
    row("display: x-terminal-emulator first", kFlashExe, kScript, true, kAllPrograms, true, ":99", address,
        {"<program>", "00260000"}, "<x-terminal-emulator>");
    row("display, xterm alone", kFlashExe, kWindows64, false, {"wine", "xterm"}, true, ":99", address,
        {"<wine>", kFlashExe, "00260000"}, "<xterm>");
    row("display without a terminal: no window", kFlashExe, kScript, true, {"wine"}, true, ":99", address,
        {"<program>", "00260000"}, "");
}

void TestProgramStart::plan()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, content);
    QFETCH(bool, runBit);
    QFETCH(QStringList, hostPrograms);
    QFETCH(bool, wine32);
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QFETCH(QString, terminal);
    TestEnvironment env;
    const FakeHost host(env, hostPrograms, wine32, display);
    if (!content.isNull())
        writeProgram(env.driveC() + "/flasher/" + program.section(u'\\', -1), content, runBit);

    const Outcome<HostCommand> command = PlanProgramStart(program, arguments, env.programFolder());
    if (expected.isEmpty()) {
        QVERIFY2(!command, qPrintable(command ? command->program : QString()));
        QCOMPARE(command.reason(), terminal);
        return;
    }
    QVERIFY2(command, qPrintable(command.reason()));
    const QStringList words = host.expand(expected, program);
    QCOMPARE(command->name, program);
    QCOMPARE(command->program, words.first());
    QCOMPARE(command->arguments, words.mid(1));
    QCOMPARE(command->workingDirectory, env.programFolder());
    QCOMPARE(command->terminal, terminal.isEmpty() ? QString() : host.expand(terminal, program));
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
    QTest::newRow("new prefix") << "wine" << false << "" << QStringList{"WINEDEBUG=-all"} << true;
    QTest::newRow("prefix set up") << "wine" << true << "" << QStringList{"WINEDEBUG=-all"} << false;
    QTest::newRow("WINEDEBUG of the user's") << "wine" << true << "+relay" << QStringList{} << false;
    QTest::newRow("shell signs in the prefix")
        << "it's $(rm -rf ~) `x` \"y\" & z" << true << "" << QStringList{"WINEDEBUG=-all"} << false;
}

void TestProgramStart::winePrefixSettings()
{
    QFETCH(QString, prefixName);
    QFETCH(bool, prefixMade);
    QFETCH(QString, wineDebug);
    QFETCH(QStringList, environment);
    QFETCH(bool, note);
    TestEnvironment env;
    const FakeHost host(env, {"wine", "xterm"}, true, ":99", QString(), wineDebug);
    const QString prefix = env.root() + u'/' + prefixName;
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    if (prefixMade)
        TestEnvironment::writeFile(prefix + "/system.reg", "WINE REGISTRY");
    writeProgram(prefix + "/drive_c/flasher/flash.exe", kWindows64, false);

    const Outcome<HostCommand> command = PlanProgramStart(kFlashExe, {"00260000"}, env.programFolder());
    QVERIFY2(command, qPrintable(command.reason()));
    QCOMPARE(command->arguments, QStringList({kFlashExe, "00260000"}));
    QCOMPARE(HostPath(kFlashExe), prefix + "/drive_c/flasher/flash.exe");
    QCOMPARE(command->environment, environment);
    QCOMPARE(command->note.isEmpty(), !note);
    if (note)
        QVERIFY2(command->note.contains("first time"), qPrintable(command->note));
}

void TestProgramStart::description_data()
{
    QTest::addColumn<QByteArray>("content");         // null: no program file in the workspace
    QTest::addColumn<QByteArray>("kindFromContent"); // null: no kindFrom file
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // <...> as in the plan

    const QStringList address{"00260000"};
    const QString noWindow =
        "\nwithout a window, since there is no terminal program (x-terminal-emulator, xterm) "
        "or no display: it cannot be answered, and what it prints goes to <log>";
    QTest::newRow("itself") << kScript << QByteArray() << "" << address
                            << "c:\\flasher\\flash.exe 00260000\nruns here as: <program> 00260000" + noWindow;
    QTest::newRow("no argument") << kScript << QByteArray() << "" << QStringList{}
                                 << "c:\\flasher\\flash.exe\nruns here as: <program>" + noWindow;
    QTest::newRow("wine in a terminal") << kWindows64 << QByteArray() << ":99" << address
                                        << "c:\\flasher\\flash.exe 00260000\n"
                                           "runs here as: <wine> 'c:\\flasher\\flash.exe' 00260000\n"
                                           "in a terminal window (<x-terminal-emulator>)";
    QTest::newRow("blanks and quotes")
        << kScript << QByteArray() << "" << QStringList{"a b'c\"d"}
        << "c:\\flasher\\flash.exe \"a b'c\\\"d\"\nruns here as: <program> 'a b'\\''c\"d'" + noWindow;
    QTest::newRow("missing") << QByteArray() << QByteArray() << "" << address
                             << "c:\\flasher\\flash.exe 00260000\ncannot start here: it is missing";
    QTest::newRow("not there yet: decided by what is copied there")
        << QByteArray() << kWindows64 << ":99" << address
        << "c:\\flasher\\flash.exe 00260000\nruns here as: <wine> 'c:\\flasher\\flash.exe' 00260000\n"
           "in a terminal window (<x-terminal-emulator>)";
    QTest::newRow("present: decided by itself")
        << kScript << kWindows64 << "" << address
        << "c:\\flasher\\flash.exe 00260000\nruns here as: <program> 00260000" + noWindow;
}

void TestProgramStart::description()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, kindFromContent);
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    TestEnvironment env;
    const FakeHost host(env, {"wine", "x-terminal-emulator"}, true, display);
    if (!content.isNull())
        writeProgram(env.driveC() + "/flasher/flash.exe", content, true);
    QString kindFrom;
    if (!kindFromContent.isNull()) {
        writeProgram(env.programFolder() + "/flasher/flash.exe", kindFromContent, true);
        kindFrom = env.programFolder() + QStringLiteral("\\flasher\\flash.exe");
    }
    expected.replace("<log>", env.home() + "/.local/state/quorlin/tool-output.log");

    QStringList expectedWords = expected.split(u' ');
    for (QString& word : expectedWords) {
        const qsizetype open = word.indexOf(u'<'), close = word.indexOf(u'>');
        if (open >= 0 && close > open)
            word.replace(open, close - open + 1, host.expand(word.mid(open, close - open + 1), kFlashExe));
    }
    QCOMPARE(DescribeCommand(kFlashExe, arguments, kindFrom), expectedWords.join(u' '));
}

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_program_start.moc"

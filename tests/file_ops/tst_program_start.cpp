/*
 * Checks, on a host made up for each row, which command a Windows program path turns into and how
 * that command is worded for the user. Each test builds a TestEnvironment, then a FakeHost that
 * replaces PATH and the display variables, then the program file the row asks for, and calls
 * PlanProgramStart or DescribeCommand last, since the answer depends on all of these. Expected
 * values hold placeholders, which the host expands into real paths before the comparison.
 */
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

namespace {

const QString kFlashExe = QStringLiteral("c:\\flasher\\flash.exe");
// The literal is split after \x7f because E is a hex digit too: written in one piece, the escape
// would swallow it.
const QByteArray kElf = QByteArrayLiteral("\x7f" "ELF\x02\x01\x01");
const QByteArray kScript = QByteArrayLiteral("#!/bin/sh\necho tool\n");
// The literal's length comes from the array, not from a search for the end, so the zero byte stays
// inside and the content is five bytes long.
const QByteArray kDos = QByteArrayLiteral("MZ\x90\x00\x03");

// The run bit is added to whatever permissions the new file has; with runBit false the file stays
// as writeFile left it.
void writeProgram(const QString& hostPath, const QByteArray& content, bool runBit)
{
    TestEnvironment::writeFile(hostPath, content);
    if (runBit)
        QFile::setPermissions(hostPath, QFile::permissions(hostPath) | QFile::ExeOwner);
}

// A host of our making: PATH holds only the named fake programs (never run, only found),
// and the display variables are set as asked. Everything is put back afterwards.
class FakeHost {
public:
    FakeHost(const TestEnvironment& env, const QStringList& programs, const QString& display,
             const QString& waylandDisplay)
        : m_bin(env.root() + QStringLiteral("/bin"))
    {
        // An unset variable is saved as nullopt and a set but empty one as an empty value, so that
        // the destructor can put back either state exactly.
        for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"})
            m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        for (const QString& program : programs)
            writeProgram(m_bin + u'/' + program, "#!/bin/sh\nexit 1\n", true);
        // With an empty program list no fake has been written, and PATH must still name a folder
        // that exists.
        QDir().mkpath(m_bin);
        // PATH is replaced, not extended, so a wine or xterm installed on the machine running the
        // test cannot be found through it and change the plan.
        qputenv("PATH", m_bin.toLocal8Bit());
        setOrUnset("DISPLAY", display);
        setOrUnset("WAYLAND_DISPLAY", waylandDisplay);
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
    // Each destructor writes the saved values back, so a copy would restore the environment while
    // the first object still counts on it.
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // "<wine>", "<xterm>", "<x-terminal-emulator>" stand for the fake programs, "<program>"
    // for the mapped program path.
    QStringList expand(const QStringList& words) const
    {
        QStringList expanded;
        for (const QString& word : words) {
            // Tested first because it has the form of the next case too, which would turn it into
            // a fake named "program". There "<wine>" loses its first and last character, mid(1,
            // 4), and becomes the bin folder's "/wine".
            if (word == u"<program>")
                expanded << HostPath(kFlashExe);
            else if (word.startsWith(u'<') && word.endsWith(u'>'))
                expanded << m_bin + u'/' + word.mid(1, word.size() - 2);
            else
                expanded << word;
        }
        return expanded;
    }

private:
    static void setOrUnset(const char* name, const QString& value)
    {
        // An empty column means that the host has no such display, which is not the same as a
        // variable set to nothing.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }

    QString m_bin;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

} // namespace

// Qt Test runs each _data slot once and then the slot of the same name once per row, so every row
// gets a fresh environment and host.
class TestProgramStart : public QObject {
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void description_data();
    void description();
};

void TestProgramStart::plan_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no program file
    QTest::addColumn<bool>("runBit");
    QTest::addColumn<QStringList>("hostPrograms");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // program, then its arguments; empty: refused

    const QStringList all{"wine", "x-terminal-emulator", "xterm"};
    const QStringList address{"00260000"};
    QTest::newRow("ELF, no display: direct") << kElf << true << all << "" << "" << address
                                             << QStringList{"<program>", "00260000"};
    QTest::newRow("script, no display: direct") << kScript << true << all << "" << "" << address
                                                << QStringList{"<program>", "00260000"};
    QTest::newRow("no argument stays none") << kScript << true << all << "" << "" << QStringList{}
                                            << QStringList{"<program>"};
    // The blanks and the semicolon must come through as one list element: the plan is a program
    // with its arguments, not a line for a shell to split.
    QTest::newRow("address with blanks and shell signs is one argument")
        << kScript << true << all << "" << "" << QStringList{"0026 0000; rm -rf ~"}
        << QStringList{"<program>", "0026 0000; rm -rf ~"};
    // The file has no run bit and is still planned, because wine is what gets started; a script
    // without the bit is refused further down. Wine is handed the Windows path, not the mapped
    // one.
    QTest::newRow("MZ through wine with its Windows path") << kDos << false << all << "" << "" << address
                                                           << QStringList{"<wine>", kFlashExe, "00260000"};
    QTest::newRow("display: x-terminal-emulator first")
        << kScript << true << all << ":99" << "" << address
        << QStringList{"<x-terminal-emulator>", "-e", "<program>", "00260000"};
    // WAYLAND_DISPLAY alone is enough to ask for a terminal. The two wrappers nest: the terminal
    // runs wine through -e, and wine runs the program.
    QTest::newRow("wayland display: xterm when alone")
        << kDos << false << QStringList{"wine", "xterm"} << "" << "wayland-9" << address
        << QStringList{"<xterm>", "-e", "<wine>", kFlashExe, "00260000"};
    QTest::newRow("display without a terminal: direct")
        << kScript << true << QStringList{"wine"} << ":99" << "" << address
        << QStringList{"<program>", "00260000"};
    QTest::newRow("missing program") << QByteArray() << false << all << "" << "" << address << QStringList{};
    QTest::newRow("script without run bit") << kScript << false << all << "" << "" << address << QStringList{};
    // The run bit is set here, so the content alone is the ground for refusal.
    QTest::newRow("neither native nor MZ") << QByteArray("plain text\n") << true << all << "" << "" << address
                                           << QStringList{};
    QTest::newRow("MZ without wine") << kDos << false << QStringList{"xterm"} << ":99" << "" << address
                                     << QStringList{};
}

void TestProgramStart::plan()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, runBit);
    QFETCH(QStringList, hostPrograms);
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    TestEnvironment env;
    const FakeHost host(env, hostPrograms, display, waylandDisplay);
    // Null and empty differ here: a null content leaves the program missing, while an empty one
    // would make an empty file.
    if (!content.isNull())
        writeProgram(env.driveC() + "/flasher/flash.exe", content, runBit);

    const HostCommand command = PlanProgramStart(kFlashExe, arguments, env.programFolder());
    // A refused start is told by an empty program; the other fields are not looked at.
    if (expected.isEmpty()) {
        QVERIFY2(command.program.isEmpty(), qPrintable(command.program));
        return;
    }
    const QStringList words = host.expand(expected);
    QCOMPARE(command.program, words.first());
    QCOMPARE(command.arguments, words.mid(1));
    QCOMPARE(command.workingDirectory, env.programFolder());
}

void TestProgramStart::description_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no program file in the workspace
    QTest::addColumn<QByteArray>("kindFromContent"); // null: no kindFrom file
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // <...> as in the plan

    const QStringList address{"00260000"};
    QTest::newRow("direct") << kScript << QByteArray() << "" << address
                            << "c:\\flasher\\flash.exe 00260000\nruns here as: <program> 00260000";
    QTest::newRow("no argument") << kScript << QByteArray() << "" << QStringList{}
                                 << "c:\\flasher\\flash.exe\nruns here as: <program>";
    QTest::newRow("wine in a terminal") << kDos << QByteArray() << ":99" << address
                                        << "c:\\flasher\\flash.exe 00260000\n"
                                           "runs here as: <x-terminal-emulator> -e <wine> 'c:\\flasher\\flash.exe' 00260000";
    // The first line quotes the Windows way, with the inner double quote escaped by a backslash.
    // The second quotes for a shell: the single quote closes the quoted part, stands escaped on
    // its own, and a new quoted part opens.
    QTest::newRow("blanks and quotes") << kScript << QByteArray() << "" << QStringList{"a b'c\"d"}
                                       << "c:\\flasher\\flash.exe \"a b'c\\\"d\"\nruns here as: <program> 'a b'\\''c\"d'";
    QTest::newRow("missing") << QByteArray() << QByteArray() << "" << address
                             << "c:\\flasher\\flash.exe 00260000\ncannot start here: c:\\flasher\\flash.exe is missing";
    // The program is absent but the file to be copied there starts with MZ, so the description
    // goes through wine instead of reporting it missing.
    QTest::newRow("not there yet: decided by what is copied there")
        << QByteArray() << kDos << "" << address
        << "c:\\flasher\\flash.exe 00260000\nruns here as: <wine> 'c:\\flasher\\flash.exe' 00260000";
    QTest::newRow("present: decided by itself") << kScript << kDos << "" << address
                                                << "c:\\flasher\\flash.exe 00260000\nruns here as: <program> 00260000";
}

void TestProgramStart::description()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, kindFromContent);
    QFETCH(QString, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    TestEnvironment env;
    // Wine and a terminal are there in every row and Wayland is unset, so the display column alone
    // decides whether a terminal is used.
    const FakeHost host(env, {"wine", "x-terminal-emulator"}, display, QString());
    if (!content.isNull())
        writeProgram(env.driveC() + "/flasher/flash.exe", content, true);
    QString kindFrom;
    if (!kindFromContent.isNull()) {
        writeProgram(env.programFolder() + "/flasher/flash.exe", kindFromContent, true);
        // The file was written with slashes and is named here with backslashes after a host
        // folder, so DescribeCommand has to resolve such a mixed path to find it.
        kindFrom = env.programFolder() + QStringLiteral("\\flasher\\flash.exe");
    }

    // Splitting and joining at the same blank gives the text back unchanged, except that a
    // placeholder standing between blanks becomes its path. A word with a line break inside, such
    // as "flash.exe\nruns", passes through as it is.
    QStringList expectedWords = expected.split(u' ');
    QCOMPARE(DescribeCommand(kFlashExe, arguments, kindFrom), host.expand(expectedWords).join(u' '));
}

// No GUI application is made, so the test itself needs no display although some rows name one.
QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_program_start.moc"

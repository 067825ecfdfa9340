#include "address_table/default_table.h"
#include "address_table/table_actions.h"
#include "address_table/table_file.h"
#include "bad_table_file.h"
#include "file_ops/file_ops.h"
#include "run_state/run_state.h"
#include "scripted_desktop.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

using namespace addresstable;

namespace {

// The real desktop, with its error boxes noted instead of shown.
struct NotingDesktop : ScriptedDesktop {
    QStringList errors;
    void showError(const QString& text) override { errors << text; }
};

// What keeps a save from replacing the table file.
enum class SaveObstacle { NoCfgFolder, CfgIsAFile, ReadOnlyTable, TableIsAFolder, LinkToAPipe, Pipe };

// A call that would wait for ever on a pipe would hang the test: it is given half a minute, far
// more than any load or save here takes, before the test gives up.
template <typename Call>
auto withinBounds(Call call)
{
    std::packaged_task<decltype(call())()> task(std::move(call));
    auto result = task.get_future();
    std::thread(std::move(task)).detach();
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        qCritical("the table file's load or save has not returned after 30 s");
        std::_Exit(1);
    }
    return result.get();
}

// Where a table's links lead in the tests of links: a file of the user's outside the program
// folder (their shell's settings, say), or one of the program folder's own.
const QByteArray kOutsideContent = QByteArrayLiteral("export PATH=$HOME/bin:$PATH\n");

// A table file that is a link, made in a test world, and the file it leads to.
struct TableLink {
    std::function<bool(const TestEnvironment&)> make;
    QString leadsTo; // relative to the world's root
};

} // namespace

Q_DECLARE_METATYPE(SaveObstacle)
Q_DECLARE_METATYPE(TableLink)

class TestTableFile : public QObject {
    Q_OBJECT

private slots:
    void lineBreaksBecomeOne_data();
    void lineBreaksBecomeOne();
    void encodeWritesCrLfAndWindows1252_data();
    void encodeWritesCrLfAndWindows1252();
    void everyByteRoundTrips();
    void fileLoadsAndSavesBackUnchanged();
    void loadFindsTheFileIgnoringLetterCase();
    void loadOfAnUnreadableFile_data();
    void loadOfAnUnreadableFile();
    void loadOfATableAtTheLimit();
    void linkOutOfTheProgramFolderIsNeitherReadNorWritten_data();
    void linkOutOfTheProgramFolderIsNeitherReadNorWritten();
    void linkWithinTheProgramFolderIsFollowed_data();
    void linkWithinTheProgramFolderIsFollowed();
    void saveReplacesAndKeepsPermissions_data();
    void saveReplacesAndKeepsPermissions();
    void saveRefused_data();
    void saveRefused();
    void failedWriteLeavesTheOldFileWhole_data();
    void failedWriteLeavesTheOldFileWhole();
    void saveAsksBeforeReplacingAnUnreadTable();

private:
    // The path as handed to the code under test, with backslashes before the last two parts;
    // hostTable names the same file for Qt's own file calls. On Unix toNativeSeparators changes
    // nothing, so the path then mixes both separators and the loader must cope with that.
    static QString tablePath(const TestEnvironment& env)
    {
        return QDir::toNativeSeparators(env.programFolder()) + QStringLiteral("\\cfg\\efladr.txt");
    }
    static QString hostTable(const TestEnvironment& env)
    {
        return env.programFolder() + QStringLiteral("/cfg/efladr.txt");
    }
    // Lists hidden and system entries too, so that a temporary file left behind by a save shows up
    // whatever it is called.
    static QStringList cfgEntries(const TestEnvironment& env)
    {
        return QDir(env.programFolder() + QStringLiteral("/cfg"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

void TestTableFile::lineBreaksBecomeOne_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QByteArray("a=1\r\nb=2") << u"a=1\nb=2"_s;
    QTest::newRow("lone CR") << QByteArray("a=1\rb=2") << u"a=1\nb=2"_s;
    QTest::newRow("lone LF") << QByteArray("a=1\nb=2") << u"a=1\nb=2"_s;
    QTest::newRow("mixed") << QByteArray("a\r\nb\rc\nd\r\n") << u"a\nb\nc\nd\n"_s;
    // The first CR stands alone and the second pairs with the LF, which makes two breaks, not
    // three.
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << u"a\n\nb"_s;
    // Only CR followed by LF counts as a pair; in the opposite order each is a break of its own.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << u"a\n\nb"_s;
    QTest::newRow("CR at the end") << QByteArray("a\r") << u"a\n"_s;
    QTest::newRow("empty file") << QByteArray() << u""_s;
}

void TestTableFile::lineBreaksBecomeOne()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeTableFile(bytes), text);
}

void TestTableFile::encodeWritesCrLfAndWindows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("breaks between lines only") << u"a=1\n "_s << QByteArray("a=1\r\n ");
    QTest::newRow("break after the last line kept as written") << u"a=1\n"_s << QByteArray("a=1\r\n");
    QTest::newRow("empty text") << u""_s << QByteArray();
    // The euro sign has byte 0x80 in Windows-1252, while U+00E9 and U+00FF keep their Latin-1
    // values.
    QTest::newRow("euro and Latin-1")
        << QString::fromUtf16(u"\u20ac\u00e9\u00ff") << QByteArray("\x80\xe9\xff");
    // The code page gives these five bytes no character. Mapping each to the control of the same
    // number lets a file that holds them be saved without loss.
    QTest::newRow("unassigned bytes as C1 controls")
        << QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d") << QByteArray("\x81\x8d\x8f\x90\x9d");
    // Bytes 0x80 and 0x82 already stand for the euro sign and the low quote U+201A, so the
    // controls with those numbers have no byte left and become question marks.
    QTest::newRow("C1 control the code page replaces")
        << QString::fromUtf16(u"\u0080\u0082") << QByteArray("??");
    QTest::newRow("outside the code page") << QString::fromUtf16(u"\u0100\u4e2d") << QByteArray("??");
    // U+1F600 takes two UTF-16 units, yet it must come out as one question mark, not two.
    QTest::newRow("one character beyond 16 bits") << QString::fromUtf16(u"a\U0001F600b") << QByteArray("a?b");
}

void TestTableFile::encodeWritesCrLfAndWindows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeTableFile(text), bytes);
}

void TestTableFile::everyByteRoundTrips()
{
    QByteArray bytes;
    // The counter is an int because a uchar would wrap from 0xFF to 0 and the loop would never
    // end. CR and LF are left out, since decoding folds them into one kind of break and they could
    // not come back as they were; 254 bytes remain.
    for (int byte = 0; byte <= 0xFF; ++byte) {
        if (byte != '\r' && byte != '\n')
            bytes += char(byte);
    }
    const QString text = DecodeTableFile(bytes);
    // One byte must give one UTF-16 unit. The loop below depends on this, as it uses the same
    // index for both.
    QCOMPARE(text.size(), bytes.size());
    // Windows-1252's own bytes 0x80-0x9F, the five it leaves unassigned as C1 controls;
    // every other byte is Latin-1.
    const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar byte = uchar(bytes[i]);
        // Byte 0x80 takes high[0], U+20AC, and byte 0x9F takes high[31], U+0178; a byte outside
        // that range, such as 0xE9, is its own code.
        const char16_t expected = byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : char16_t(byte);
        QCOMPARE(text[i].unicode(), expected);
    }
    QCOMPARE(EncodeTableFile(text), bytes);
}

void TestTableFile::fileLoadsAndSavesBackUnchanged()
{
    TestEnvironment env;
    // Holds what a loader that tidies its input would lose: a blank after a value, an empty line,
    // every high byte, and a last line of one blank.
    QByteArray bytes = "32105.31=00260000 \r\n\r\n";
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        bytes += char(byte);
    bytes += "\r\n ";
    TestEnvironment::writeFile(hostTable(env), bytes);

    const Outcome<QString> load = LoadTableFile(tablePath(env));
    QVERIFY2(load, qPrintable(load.reason()));
    // The first high byte, 0x80, opens the third line and must read as the euro sign.
    QVERIFY(load->startsWith("32105.31=00260000 \n\n\u20ac"));
    QVERIFY(SaveTableFile(tablePath(env), *load));
    QCOMPARE(TestEnvironment::readFile(hostTable(env)), bytes);
}

void TestTableFile::loadFindsTheFileIgnoringLetterCase()
{
    TestEnvironment env;
    // Folder and file name both differ in case from the path asked for, so each part of the path
    // has to be matched without regard to case.
    TestEnvironment::writeFile(env.programFolder() + "/CFG/EfLadr.TXT", "a=1\rb=2\n");
    const Outcome<QString> load = LoadTableFile(tablePath(env));
    QVERIFY(load);
    QCOMPARE(*load, "a=1\nb=2\n");
}

void TestTableFile::loadOfAnUnreadableFile_data()
{
    QTest::addColumn<BadTableFile>("kind");
    QTest::addColumn<QString>("cause"); // after "Cannot open file <path>"
    // Each is a present file to the caller's test, and none gives a table, even to root.
    QTest::newRow("dangling link: open fails") << BadTableFile::DanglingLink << u"."_s;
    QTest::newRow("a link out of the program folder, whose read would fail")
        << BadTableFile::ProcSelfMem << u": it leads out of the program folder."_s;
    QTest::newRow("a pipe, which would block for ever")
        << BadTableFile::Fifo << u": it is not a plain file."_s;
    QTest::newRow("a link to /dev/zero, which never ends")
        << BadTableFile::LinkToDevZero << u": it is not a plain file."_s;
    QTest::newRow("over the limit") << BadTableFile::OverTheLimit
                                    << u": it is larger than the 16 MB an address table may have."_s;
    QTest::newRow("no read permission") << BadTableFile::NoReadPermission << u"."_s;
    QTest::newRow("another user's") << BadTableFile::OtherUsers << u": it belongs to another user."_s;
    QTest::newRow("writable by others") << BadTableFile::OthersMayWrite << u": others can write to it."_s;
}

void TestTableFile::loadOfAnUnreadableFile()
{
    QFETCH(BadTableFile, kind);
    QFETCH(QString, cause);
    if (kind == BadTableFile::NoReadPermission && ::geteuid() == 0)
        QSKIP("root reads a file without read permission; run as nobody by tst_table_file_unprivileged");
    if (kind == BadTableFile::OtherUsers && ::geteuid() != 0)
        QSKIP("only root can give the table to another user");
    TestEnvironment env;
    QVERIFY(MakeBadTableFile(hostTable(env), kind));
    QVERIFY(fileops::FilePresent(tablePath(env)));

    const Outcome<QString> load = withinBounds([&env] { return LoadTableFile(tablePath(env)); });
    QVERIFY(!load);
    QCOMPARE(load.reason(), "Cannot open file " + QDir::toNativeSeparators(hostTable(env)) + cause);
}

// The limit is the largest table there may be, not the first one refused.
void TestTableFile::loadOfATableAtTheLimit()
{
    TestEnvironment env;
    TestEnvironment::writeFile(hostTable(env), "32105.31=00260000\r\n");
    // Growing a file this way fills it with zero bytes, up to exactly kTableFileLimit. They become
    // part of the text, so only its beginning is compared below.
    QVERIFY(QFile::resize(hostTable(env), kTableFileLimit));

    const Outcome<QString> load = LoadTableFile(tablePath(env));
    QVERIFY2(load, qPrintable(load.reason()));
    QVERIFY(load->startsWith("32105.31=00260000\n"));
}

void TestTableFile::linkOutOfTheProgramFolderIsNeitherReadNorWritten_data()
{
    QTest::addColumn<TableLink>("link");
    const auto linkTo = [](const QString& target) {
        return [target](const TestEnvironment& env) {
            return QDir().mkpath(env.programFolder() + "/cfg")
                && QFile::link(env.root() + target, hostTable(env));
        };
    };
    QTest::newRow("a link to a file of the user's") << TableLink{linkTo("/home/.bashrc"), u"/home/.bashrc"_s};
    QTest::newRow("a link to nothing out there") << TableLink{linkTo("/home/.profile"), u"/home/.profile"_s};
    QTest::newRow("a link by a relative path")
        << TableLink{[](const TestEnvironment& env) {
                         return QDir().mkpath(env.programFolder() + "/cfg")
                             && QFile::link("../../home/.bashrc", hostTable(env));
                     },
                     u"/home/.bashrc"_s};
    QTest::newRow("a link within the folder to one out of it") << TableLink{
        [](const TestEnvironment& env) {
            return QDir().mkpath(env.programFolder() + "/cfg")
                && QFile::link(env.root() + "/home/.bashrc", env.programFolder() + "/cfg/inner.txt")
                && QFile::link(env.programFolder() + "/cfg/inner.txt", hostTable(env));
        },
        u"/home/.bashrc"_s};
    QTest::newRow("cfg a link to a folder out of it")
        << TableLink{[](const TestEnvironment& env) {
                         TestEnvironment::writeFile(env.root() + "/elsewhere/efladr.txt", kOutsideContent);
                         return QFile::link(env.root() + "/elsewhere", env.programFolder() + "/cfg");
                     },
                     u"/elsewhere/efladr.txt"_s};
}

// A table file that leads out of the program folder is another file of the user's (their
// shell's settings): the window neither shows it nor writes it, and says why at start and on
// SAVE!, also once the user has said to replace what was not read.
void TestTableFile::linkOutOfTheProgramFolderIsNeitherReadNorWritten()
{
    QFETCH(TableLink, link);
    TestEnvironment env;
    TestEnvironment::writeFile(env.home() + "/.bashrc", kOutsideContent);
    QVERIFY(link.make(env));
    const QString target = env.root() + link.leadsTo;
    const bool there = QFileInfo::exists(target);
    NotingDesktop desktop;
    desktop.answer = true;
    RunState state;
    state.setStartDir(env.programFolder());

    QCOMPARE(LoadTableAtStart(state, desktop), std::nullopt);
    QVERIFY(!SaveClick(state, desktop, DefaultTableText()));
    const QString shown = QDir::toNativeSeparators(hostTable(env));
    QCOMPARE(desktop.errors,
             (QStringList{"Cannot open file " + shown + ": it leads out of the program folder.",
                          "Cannot create file " + shown + ": it leads out of the program folder."}));
    QCOMPARE(QFileInfo::exists(target), there);
    if (there)
        QCOMPARE(TestEnvironment::readFile(target), kOutsideContent);
    QVERIFY(QFileInfo(hostTable(env)).isSymLink() || QFileInfo(env.programFolder() + "/cfg").isSymLink());
}

void TestTableFile::linkWithinTheProgramFolderIsFollowed_data()
{
    QTest::addColumn<TableLink>("link");
    QTest::newRow("a link to a file beside it")
        << TableLink{[](const TestEnvironment& env) {
                         TestEnvironment::writeFile(env.programFolder() + "/cfg/mine.txt", kBadTableContent);
                         return QFile::link("mine.txt", hostTable(env));
                     },
                     u"/program/cfg/mine.txt"_s};
    QTest::newRow("a link to a folder of the program folder's") << TableLink{
        [](const TestEnvironment& env) {
            TestEnvironment::writeFile(env.programFolder() + "/tables/kept.txt", kBadTableContent);
            return QDir().mkpath(env.programFolder() + "/cfg")
                && QFile::link(env.programFolder() + "/tables/kept.txt", hostTable(env));
        },
        u"/program/tables/kept.txt"_s};
    QTest::newRow("cfg a link to a folder within") << TableLink{
        [](const TestEnvironment& env) {
            TestEnvironment::writeFile(env.programFolder() + "/settings/efladr.txt", kBadTableContent);
            return QFile::link("settings", env.programFolder() + "/cfg");
        },
        u"/program/settings/efladr.txt"_s};
}

// A link that stays in the program folder is the table's own: it is read and saved through.
void TestTableFile::linkWithinTheProgramFolderIsFollowed()
{
    QFETCH(TableLink, link);
    TestEnvironment env;
    QVERIFY(link.make(env));
    const QString target = env.root() + link.leadsTo;

    const Outcome<QString> load = LoadTableFile(tablePath(env));
    QVERIFY2(load, qPrintable(load.reason()));
    QCOMPARE(*load, DecodeTableFile(kBadTableContent));
    QVERIFY(SaveTableFile(tablePath(env), "32105.31=00120000"));
    QCOMPARE(TestEnvironment::readFile(target), QByteArray("32105.31=00120000"));
    QVERIFY(QFileInfo(hostTable(env)).isSymLink() || QFileInfo(env.programFolder() + "/cfg").isSymLink());
}

void TestTableFile::saveReplacesAndKeepsPermissions_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("the user's and its group's to read") << 0640 << 0640;
    QTest::newRow("everyone's to write") << 0666 << 0644;
    QTest::newRow("its group's to write") << 0660 << 0640;
}

// The save keeps the table's permissions, but for a write bit of group or others: what it
// writes is the user's alone.
void TestTableFile::saveReplacesAndKeepsPermissions()
{
    QFETCH(int, before);
    QFETCH(int, after);
    TestEnvironment env;
    TestEnvironment::writeFile(hostTable(env), "old=00000000\r\nlonger than the new text\r\n");
    QVERIFY(::chmod(QFile::encodeName(hostTable(env)).constData(), mode_t(before)) == 0);

    QVERIFY(SaveTableFile(tablePath(env), "32105.31=00260000\n "));
    QCOMPARE(TestEnvironment::readFile(hostTable(env)), QByteArray("32105.31=00260000\r\n "));
    struct stat status {};
    QVERIFY(::stat(QFile::encodeName(hostTable(env)).constData(), &status) == 0);
    QCOMPARE(int(status.st_mode & 07777), after);
    QCOMPARE(cfgEntries(env), QStringList{"efladr.txt"});
}

void TestTableFile::saveRefused_data()
{
    QTest::addColumn<SaveObstacle>("obstacle");
    QTest::newRow("no cfg folder") << SaveObstacle::NoCfgFolder;
    QTest::newRow("cfg is a file") << SaveObstacle::CfgIsAFile;
    QTest::newRow("read-only table file") << SaveObstacle::ReadOnlyTable;
    QTest::newRow("table name is a folder") << SaveObstacle::TableIsAFolder;
    QTest::newRow("table a link to a pipe") << SaveObstacle::LinkToAPipe;
    QTest::newRow("table a pipe") << SaveObstacle::Pipe;
}

void TestTableFile::saveRefused()
{
    QFETCH(SaveObstacle, obstacle);
    TestEnvironment env;
    const QString cfg = env.programFolder() + "/cfg";
    const QString pipe = env.root() + "/pipe";
    switch (obstacle) {
    case SaveObstacle::NoCfgFolder:
        break;
    case SaveObstacle::CfgIsAFile:
        TestEnvironment::writeFile(cfg, "not a folder");
        break;
    case SaveObstacle::ReadOnlyTable:
        QVERIFY(MakeBadTableFile(hostTable(env), BadTableFile::ReadOnly));
        break;
    case SaveObstacle::TableIsAFolder:
        QVERIFY(QDir().mkpath(hostTable(env)));
        break;
    case SaveObstacle::LinkToAPipe:
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QVERIFY(QDir().mkpath(cfg));
        QVERIFY(QFile::link(pipe, hostTable(env)));
        break;
    case SaveObstacle::Pipe:
        QVERIFY(MakeBadTableFile(hostTable(env), BadTableFile::Fifo));
        break;
    }

    QCOMPARE(withinBounds([&env] { return SaveTableFile(tablePath(env), "new=1"); }).reason(),
             "Cannot create file " + QDir::toNativeSeparators(hostTable(env)) + ".");
    switch (obstacle) {
    case SaveObstacle::NoCfgFolder:
        QVERIFY(!QFileInfo::exists(cfg));
        break;
    case SaveObstacle::CfgIsAFile:
        QCOMPARE(TestEnvironment::readFile(cfg), QByteArray("not a folder"));
        break;
    case SaveObstacle::ReadOnlyTable:
        QCOMPARE(TestEnvironment::readFile(hostTable(env)), kBadTableContent);
        QCOMPARE(cfgEntries(env), QStringList{"efladr.txt"});
        break;
    case SaveObstacle::TableIsAFolder:
        QVERIFY(QFileInfo(hostTable(env)).isDir());
        break;
    case SaveObstacle::LinkToAPipe:
        QVERIFY(QFileInfo(pipe).exists() && !fileops::IsPlainFile(pipe));
        break;
    case SaveObstacle::Pipe:
        QVERIFY(QFileInfo::exists(hostTable(env)) && !fileops::IsPlainFile(hostTable(env)));
        QCOMPARE(cfgEntries(env), QStringList{"efladr.txt"});
        break;
    }
}

void TestTableFile::failedWriteLeavesTheOldFileWhole_data()
{
    QTest::addColumn<int>("textSize");
    // Qt buffers a small write and fails it only when flushing; a large one fails at once.
    QTest::newRow("fails on flush") << 3 * 4096;
    QTest::newRow("fails on write") << 64 * 1024;
}

void TestTableFile::failedWriteLeavesTheOldFileWhole()
{
#ifdef Q_OS_UNIX
    QFETCH(int, textSize);
    TestEnvironment env;
    const QByteArray before = "32105.31=00260000\r\n ";
    TestEnvironment::writeFile(hostTable(env), before);

    // A file size limit makes the write fail part-way on any file system and for root too;
    // the signal the kernel sends with it is ignored so the write just reports the error.
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit small = saved;
    // Only the soft limit is lowered. A process without privileges cannot raise a lowered hard
    // limit again, and the old one must come back.
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    // Just the message is kept here and checked later: a failed check returns at once and would
    // leave the limit and the ignored signal in force for the tests that follow.
    const QString error = SaveTableFile(tablePath(env), QString(textSize, u'7')).reason();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(error, "Stream write error");
    // The new text must not have touched the table itself: writing straight into it would have
    // destroyed the old line before the error came.
    QCOMPARE(TestEnvironment::readFile(hostTable(env)), before);
    QCOMPARE(cfgEntries(env), QStringList{"efladr.txt"});
#else
    QSKIP("needs a file size limit");
#endif
}

// What could not be read at start-up is nowhere else: SAVE! replaces it only when the user
// says so, and asks once for that.
void TestTableFile::saveAsksBeforeReplacingAnUnreadTable()
{
    TestEnvironment env;
    QVERIFY(MakeBadTableFile(hostTable(env), BadTableFile::OverTheLimit));
    NotingDesktop desktop;
    RunState state;
    state.setStartDir(env.programFolder());
    QVERIFY(!LoadTableAtStart(state, desktop));
    QCOMPARE(desktop.errors.size(), 1);
    const QString question = "The file " + hostTable(env)
        + " could not be read when Quorlin started, so the table "
          "shown is not the one it holds.\nReplace the file with the table shown?";

    desktop.answer = false;
    // SaveClick's result tests false in all three calls, whether the user declined or the table
    // was written. The questions noted and the file on disk are what tell the cases apart.
    QVERIFY(!SaveClick(state, desktop, DefaultTableText()));
    QCOMPARE(desktop.questions, QStringList{question});
    // One byte over the limit is the size of the unreadable file, which shows that answering no
    // left it in place.
    QCOMPARE(QFileInfo(hostTable(env)).size(), kTableFileLimit + 1);

    desktop.answer = true;
    QVERIFY(!SaveClick(state, desktop, DefaultTableText()));
    // The refusal was not remembered as an answer, so the second click had to ask again.
    QCOMPARE(desktop.questions, QStringList({question, question}));
    QCOMPARE(TestEnvironment::readFile(hostTable(env)), EncodeTableFile(DefaultTableText()));

    // The replaced file now holds the table shown, so this click asks nothing: the questions stay
    // at two, and the one error is still that of the start-up load.
    QVERIFY(!SaveClick(state, desktop, DefaultTableText()));
    QCOMPARE(desktop.questions.size(), 2);
    QCOMPARE(desktop.errors.size(), 1);
}

QTEST_GUILESS_MAIN(TestTableFile)
#include "tst_table_file.moc"

/*
 * Checks the record kept of flashes from both its ends. Hand-made journal bytes go through
 * launch::JournalTable and are compared as table rows and warnings; then a flash started through
 * flashing::Flash writes a journal of its own, which is read back as JSON and put through the same
 * function. The second check depends on its order: the folders get their odd names first, the
 * flash runs from there, and the journal is read once the tool has been seen to start and to end.
 */
#include "address_table/default_table.h"
#include "file_ops/drive_paths.h"
#include "file_ops/host_roots.h"
#include "flashing/flashing.h"
#include "installation.h"
#include "launch/flash_journal.h"
#include "status_printing.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// One compact JSON object and its line break, as a journal holds it. The model is the same in all
// of them, since the rows compared stop at the third cell.
QByteArray startLine(const QString& run, const QString& time)
{
    return QJsonDocument(QJsonObject{{"run", run}, {"time", time}, {"event", "start"}, {"model", "3210"}})
               .toJson(QJsonDocument::Compact)
        + '\n';
}

// The status goes in as "exited 4", which the table is expected to show as "exit status 4".
QByteArray endLine(const QString& run, const QString& time, int status)
{
    return QJsonDocument(QJsonObject{{"run", run},
                                     {"time", time},
                                     {"event", "end"},
                                     {"ended", QStringLiteral("exited %1").arg(status)}})
               .toJson(QJsonDocument::Compact)
        + '\n';
}

// Each row's first three cells (started, ended, how), joined by "|".
QStringList firstCells(const QString& table)
{
    QStringList rows;
    // The first line is the table's heading, so the loop starts at 1. Cells are parted by two or
    // more blanks, which keeps the single blanks within "exit status 3" from splitting that cell.
    const QStringList lines = table.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        rows << lines[i].split(QRegularExpression(QStringLiteral("  +"))).mid(0, 3).join(u'|');
    return rows;
}

// The kernel's own name of a folder, links resolved.
QByteArray realPath(const QByteArray& path)
{
    // With a null buffer realpath allocates the result with malloc, so it is released with free. A
    // path that cannot be resolved gives an empty array, which the caller has to check for.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr), &std::free);
    return real ? QByteArray(real.get()) : QByteArray();
}

} // namespace

class TestFlashJournal : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slot of the same name with _data first and then the test once for each row
    // it made.
    void eachStartWithItsEnd_data();
    void eachStartWithItsEnd();
    void startKeepsTheBytesOfItsNames();
};

void TestFlashJournal::eachStartWithItsEnd_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("warnings");

    constexpr int kRuns = 20000;
    // The same runs are written in two orders and must give the same rows. The status wraps to
    // stay within 0 to 255: run 300 ends with 44.
    QByteArray starts, reversedEnds, interleaved;
    QStringList rows;
    for (int run = 0; run < kRuns; ++run) {
        const QString id = QStringLiteral("run-%1").arg(run);
        const QString started = QStringLiteral("s%1").arg(run);
        const QString ended = QStringLiteral("e%1").arg(run);
        starts += startLine(id, started);
        reversedEnds.prepend(endLine(id, ended, run % 256));
        interleaved += startLine(id, started) + endLine(id, ended, run % 256);
        rows << QStringLiteral("%1|%2|exit status %3").arg(started, ended).arg(run % 256);
    }
    QTest::newRow("20,000 starts, then their ends from the last to the first")
        << starts + reversedEnds << rows << QStringList();
    QTest::newRow("20,000 starts, each ended before the next") << interleaved << rows << QStringList();

    QTest::newRow("a run id started again: each end goes to the start before it")
        << startLine("a", "s1") + endLine("a", "e1", 1) + startLine("a", "s2") + endLine("a", "e2", 2)
        << QStringList{"s1|e1|exit status 1", "s2|e2|exit status 2"} << QStringList();
    QTest::newRow("a run id started twice, ended once: the later start's end")
        << startLine("a", "s1") + startLine("a", "s2") + endLine("a", "e2", 2)
        << QStringList{"s1|-|not recorded", "s2|e2|exit status 2"} << QStringList();
    // Run a's end comes before its start and so does not count for it, which leaves "-" and "not
    // recorded"; run b has no start and gives no row.
    QTest::newRow("an end before its start, and one without a start: no row of their own")
        << endLine("a", "e0", 1) + startLine("a", "s1") + endLine("b", "e1", 3)
        << QStringList{"s1|-|not recorded"} << QStringList();
    // Cuts just the final line break, so the JSON of the last record is still whole.
    QTest::newRow("the last line without its line break")
        << startLine("a", "s1") + endLine("a", "e1", 4).chopped(1) << QStringList{"s1|e1|exit status 4"}
        << QStringList();
    QTest::newRow("damaged lines, counted with the blank ones")
        << "\n" + startLine("a", "s1") + "\n{\"run\":\n" + R"({"run":"b","event":"begin"})" + "\n"
            + R"({"time":"s2","event":"start","model":"3210"})" + "\n" + endLine("a", "e1", 0)
        << QStringList{"s1|e1|exit status 0"}
        << QStringList{"line 4 is no journal record; it is left out",
                       "line 5 is no journal record; it is left out",
                       "line 6 is no journal record; it is left out"};
}

// Every start is a row, oldest first, with the end of its run that followed it, however many
// runs and in whatever order they ended.
void TestFlashJournal::eachStartWithItsEnd()
{
    QFETCH(QByteArray, journal);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, warnings);
    QStringList warned;
    const QString table = launch::JournalTable(journal, warned);
    QVERIFY(table.startsWith(u"Started  "_s));
    QCOMPARE(firstCells(table), rows);
    QCOMPARE(warned, warnings);
}

// A flash from a program folder and onto drive C whose names are not UTF-8, of the firmware file
// "3210-\e[2.fls": the journal keeps the real folders, and its table shows every one of those
// bytes, and the version read from the file's name, as escapes.
void TestFlashJournal::startKeepsTheBytesOfItsNames()
{
    namespace fs = std::filesystem;
    Installation app;
    const QByteArray root = QFile::encodeName(app.env.root());
    const QByteArray program = root + "/program-\xe9";
    const QByteArray prefix = root + "/wine-\x9b";
    // The temporary world's own clean-up reads names as text: the odd ones go here, once the
    // tool started from them is done.
    const auto removeOdd = [&app](const QByteArray* path) {
        // A tool still running could be using the folder that is about to be removed.
        app.waitUntilToolsRead();
        std::error_code error;
        fs::remove_all(fs::path(path->toStdString()), error);
    };
    // Both guards are declared after app and so run before it is destroyed, also when a failed
    // check returns early.
    const std::unique_ptr<const QByteArray, decltype(removeOdd)> removeProgram(&program, removeOdd);
    const std::unique_ptr<const QByteArray, decltype(removeOdd)> removePrefix(&prefix, removeOdd);
    // The rename comes before the change of folder, so that the flash starts from a current folder
    // that already has the odd name.
    QVERIFY(::rename(QFile::encodeName(app.env.programFolder()).constData(), program.constData()) == 0);
    QVERIFY(::chdir(program.constData()) == 0);
    qputenv("WINEPREFIX", prefix);
    const QByteArray image = program + "/flashe/3210-\x1b[2.fls";
    // Opened by its raw bytes, with no detour through QString, which cannot carry a byte that is
    // not UTF-8. O_EXCL makes the test fail if the file is already there.
    const int handle = ::open(image.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(handle >= 0);
    QCOMPARE(::write(handle, "image", 5), ssize_t(5));
    ::close(handle);

    // The version is what follows "3210-" in the file's name, with a dot after its first
    // character: ESC, "[2" becomes ESC, ".[2".
    const flashing::FlashChoice choice{u"3210"_s, u"\x1b.[2"_s, {true}, true};
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, choice, addresstable::DefaultTableText()),
             StartedWithoutWindow());
    QCOMPARE(app.waitForStarts(1).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);

    const QByteArray journal =
        TestEnvironment::readFile(app.env.home() + "/.local/state/quorlin/" + launch::kFlashJournalName);
    const QJsonObject start = QJsonDocument::fromJson(journal.left(journal.indexOf('\n'))).object();
    const QByteArray realProgram = realPath(program);
    const QByteArray realDriveC = realPath(prefix + "/drive_c");
    QVERIFY(!realProgram.isEmpty() && !realDriveC.isEmpty());
    // As text, a byte that is not UTF-8 turns into a replacement character, so the path can't be
    // got back from it; the hex field beside it keeps the exact bytes.
    QCOMPARE(start.value("programFolder").toString(), QString::fromUtf8(realProgram));
    QCOMPARE(start.value("programFolderBytes").toString().toLatin1(), realProgram.toHex());
    QCOMPARE(start.value("driveC").toString(), QString::fromUtf8(realDriveC));
    QCOMPARE(start.value("driveCBytes").toString().toLatin1(), realDriveC.toHex());
    QCOMPARE(start.value("version").toString(), u"\x1b.[2"_s);

    QStringList warnings;
    const QStringList table = launch::JournalTable(journal, warnings).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(warnings, QStringList());
    // The heading and the one flash.
    QCOMPARE(table.size(), 2);
    // The last byte of the program folder is the odd one, so one byte is cut and its escape put in
    // its place. For drive C it is nine bytes: the odd one and the eight of "/drive_c".
    const QString shownProgram = QString::fromUtf8(realProgram.chopped(1)) + u"\\xe9"_s;
    const QString shownDriveC = QString::fromUtf8(realDriveC.chopped(9)) + u"\\x9b/drive_c"_s;
    // The two blanks on either side show that the version fills a cell of its own.
    for (const QString& shown : {u"  \\e.[2  "_s, shownProgram, shownDriveC})
        QVERIFY2(table[1].contains(shown), qPrintable(table[1] + u" lacks "_s + shown));
}

QTEST_MAIN(TestFlashJournal)
#include "tst_flash_journal.moc"

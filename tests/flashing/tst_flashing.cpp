/*
 * Drives the buttons that lay out the workspace or start a tool against a made-up installation,
 * and checks what is left on disk, in the run state, in the trash and on the status line. A test
 * builds its own Installation, presses through flashing::Flash, RunTool or CreateDefaultWorkspace,
 * and compares the folder trees, the prepared key and the recorded starts. Tables of small
 * function objects (Fault, Press, Between, ManifestEntry) supply the event that a shared test body
 * then runs. Where a test flashes twice it first waits for the earlier tool, since a running tool
 * makes a click be refused.
 */
#include "address_table/default_table.h"
#include "awaited_progress.h"
#include "backup/backup.h"
#include "base/kept_names.h"
#include "catalogue/scan.h"
#include "catalogue/selection.h"
#include "file_ops/drive_paths.h"
#include "file_ops/host_roots.h"
#include "flash_choices.h"
#include "flashing/flashing.h"
#include "held_tool.h"
#include "installation.h"
#include "launch/drive_c_lock.h"
#include "run_state/run_state.h"
#include "scripted_desktop.h"
#include "small_disk.h"
#include "status_printing.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using flashing::FlashChoice;

namespace {

// Built with Settled, while the failures and refusals spelled out in these tests are built with
// Passing; a comparison with this constant expects the finished default workspace.
const StatusUpdate kCreatedDefault =
    StatusUpdate::Settled(QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));

// The choice most tests flash. Button 3 stands for the loader taken from cfg/l7.bin, and false for
// the second boot image, cfg/b2.bin; model and version joined give the prepared key "32105.31".
const FlashChoice k3210St32Boot2 = choiceOf("3210", "5.31", kSt32, false);
const QString kToolCom = QStringLiteral("c:\\flasher\\flasher.com");

const QStringList kFlashLayoutFlasher{"alias.id", "flash.exe", "flasher.cfg", "flasher.com"};

// A workspace of the user's from before: another model's files, and one of their own.
const QStringList kOldFlasher{"flasher.cfg", "notes.txt"};
// f_loader.bin is also a name the new layout writes, so a layout that wrote over the old folder
// would show up as changed content in trashedTrees.
const QStringList kOldNkFiles{"3310-402.fls", "f_loader.bin"};

// Gives each file the text "old " and its own name, for example "old notes.txt". trashedTrees
// rebuilds that text from the name, so the two must change together.
void writeOldWorkspace(const Installation& app)
{
    for (const QString& name : kOldFlasher)
        TestEnvironment::writeFile(app.driveC("flasher/" + name), "old " + name.toUtf8());
    for (const QString& name : kOldNkFiles)
        TestEnvironment::writeFile(app.driveC("nk_files/" + name), "old " + name.toUtf8());
}

// Each file of the 3210 5.31 layout with loader "st 32" and boot 2, and where it came from.
const QList<std::pair<QString, QString>> k3210St32Boot2Files{
    {"nk_files/f_loader.bin", "cfg/l7.bin"},          {"nk_files/boot.bin", "cfg/b2.bin"},
    {"nk_files/3210-531.fls", "flashe/3210-531.fls"}, {"flasher/flasher.cfg", "cfg/3210.cfg"},
    {"flasher/alias.id", "flasher/alias.id"},         {"flasher/flash.exe", "flasher/flash.exe"},
    {"flasher/flasher.com", "flasher/flasher.com"},
};

// The files of that layout whose bytes are not those of their source now: what the tool would
// read wrongly.
QStringList differingFromTheSources(const Installation& app)
{
    // Returns names rather than a yes or no, so a failed comparison with the empty list prints
    // which files differ. Files outside the seven listed pairs go unnoticed here; the comparisons
    // of whole trees catch those.
    QStringList differing;
    for (const auto& [target, source] : k3210St32Boot2Files) {
        if (app.workspaceFile(target) != app.programFile(source))
            differing << target;
    }
    return differing;
}

// Writes bytes over a file's own, in place, and puts its access and modification times back
// as `touch -r` does: only its change time tells.
void rewriteKeepingTimes(const QString& hostPath, const QByteArray& bytes)
{
    // The times are read before the file is opened for writing, because the write itself moves the
    // modification time.
    struct stat before {};
    // A failed check here returns from this helper alone, not from the test that called it; the
    // caller has to ask QTest::currentTestFailed().
    QVERIFY(::stat(QFile::encodeName(hostPath).constData(), &before) == 0);
    QFile file(hostPath);
    // ReadWrite does not truncate, so the file stays the same one on disk and keeps its length.
    // The bytes must be as many as before, or the old tail would remain after them.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    // Closed before the times are set: a buffered write flushed later would move the modification
    // time once more.
    file.close();
    // utimensat takes the access time first and the modification time second. It offers no way to
    // set the change time, which moves to now and is the trace left for the proof to find.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(hostPath).constData(), times, 0) == 0);
}

// Folder of drive C (as the host names it) -> its tree.
using Trees = QMap<QString, QStringList>;

// Maps each entry directly in drive C to its content. An empty folder gives an empty list, which
// is not the same as no entry at all, so a row can tell "made but not filled" from "not made".
// Names keep their letter case, so FLASHER and flasher are two keys.
Trees driveCTrees(const Installation& app)
{
    Trees trees;
    // The path comes from the test environment and not from WINEPREFIX, so the trees can still be
    // read while a fault has the variables unset or changed. A drive C that links nowhere lists
    // nothing and gives an empty map.
    for (const QString& name : QDir(app.env.driveC()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        trees[name] = QFileInfo(app.driveC(name)).isDir() ? app.tree(name) : QStringList{"(a file)"};
    return trees;
}

// Folder of drive C -> the tree that went from it to the trash; the old files came from the
// user, so each kept its content.
Trees trashedTrees(const Installation& app)
{
    // A folder that never went to the trash gets no key here, so an empty map as the expectation
    // says that neither workspace folder was moved.
    Trees trees;
    for (const char* name : {"flasher", "nk_files"}) {
        for (const QString& trashed : app.env.trashedFrom(app.driveC(name))) {
            // The name inside the trash is looked up by the folder's former path and not assumed
            // to be the folder's own name.
            const QString folder = app.env.trashFiles() + '/' + trashed;
            trees[name] = TestEnvironment::tree(folder);
            for (const QString& file : trees[name]) {
                if (TestEnvironment::readFile(folder + '/' + file) != "old " + file.toUtf8())
                    trees[name] << file + " (changed)";
            }
        }
    }
    return trees;
}

// Root passes every permission check, so a refusal that rests on one is seen only as another
// user: the suite run as root runs these again as nobody (tst_flashing_unprivileged).
const char* const kRunAsAnotherUser =
    "root passes the permission check this fault rests on; run as nobody by "
    "tst_flashing_unprivileged";

// What breaks a layout, and how it is put right again.
struct Fault {
    // Runs after the old workspace has been written and before the flash, so it may also damage
    // what writeOldWorkspace made.
    std::function<void(Installation&)> apply;
    // Has to undo the fault far enough for the same choice to be laid out completely, since the
    // test flashes again right after it.
    std::function<void(Installation&)> mend;
    // Root passes the permission checks the fault rests on.
    bool onlyForUsers = false;
};

// One of the buttons that lay out the workspace or start a tool, pressed.
struct Press {
    // Takes the choice even for the buttons that have no use for it, so one table and one test
    // body can serve all three.
    std::function<StatusUpdate(Installation&, const FlashChoice&)> click;
};

// Passes the default address table; the rows that use this press are refused before an address
// could matter.
const Press kFlashPress{[](Installation& app, const FlashChoice& choice) {
    return flashing::Flash(app.state, app.desktop, app.launcher, choice, addresstable::DefaultTableText());
}};
// Starting flasher.com needs neither a selection nor the desktop, so the choice is dropped here.
const Press kRunPress{
    [](Installation& app, const FlashChoice&) { return flashing::RunTool(app.state, app.launcher); }};
// The default workspace is the same for every selection, so the choice is dropped here too.
const Press kDefaultPress{[](Installation& app, const FlashChoice&) {
    return flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher);
}};

// What happens to the workspace between two flashes.
struct Between {
    // Checks inside the function leave that function only. The test asks for a failure after
    // calling it and stops there, so that it does not go on with a workspace that was not changed
    // as intended.
    std::function<void(Installation&)> happen;
};

// What is put at the manifest's place; false when it could not be.
struct ManifestEntry {
    // Called once the real manifest has been renamed to the same path with ".old" added, so the
    // place is free and the old manifest can still be used, as the link row does.
    std::function<bool(const QString& hostPath)> make;
};

} // namespace

// Test data columns travel through Qt's meta-type system, which has to know these types. The macro
// must stand at global scope, so it comes after the unnamed namespace closes and after the types
// are complete.
Q_DECLARE_METATYPE(ManifestEntry)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Press)
Q_DECLARE_METATYPE(Between)
Q_DECLARE_METATYPE(launch::ProgramEnd)

class TestFlashing : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the private slots one after the other as tests. The tests build their own
    // Installation, so none relies on what an earlier one left on disk; environment variables are
    // shared by the process, and tests that change them put them back.
    void firstFlashLaysOutTheWorkspace();
    // A slot whose name ends in _data is not a test: Qt Test calls it first to fill the table,
    // then runs the slot of the same name without the ending once for each row.
    void loaderByButton_data();
    void loaderByButton();
    void sameSelectionOnlyStartsAgain_data();
    void sameSelectionOnlyStartsAgain();
    void otherLoaderOrBootLaysOutAgain_data();
    void otherLoaderOrBootLaysOutAgain();
    void changedWorkspaceLaysOutAgain_data();
    void changedWorkspaceLaysOutAgain();
    void oldWorkspaceGoesToTheTrash();
    void startAddressFromTheMemoLines_data();
    void startAddressFromTheMemoLines();
    void failedLayoutStartsNothing_data();
    void failedLayoutStartsNothing();
    void linkedWorkspaceFolderGoesAsTheLink();
    void failedStartIsReported();
    void addressThatCannotBePassedStartsNothing();
    void runToolStartsFlasherCom();
    void startWithoutDriveCSaysWhy();
    void oneToolAtATime();
    void toolEndTexts_data();
    void toolEndTexts();
    void defaultWorkspace();
    void defaultWorkspaceWithoutDefaultConfiguration();
    void refusedClicksDoNothing_data();
    void refusedClicksDoNothing();
    void tooltipShowsTheCommand_data();
    void tooltipShowsTheCommand();
    void cancelledCopyLeavesNoPartialFile_data();
    void cancelledCopyLeavesNoPartialFile();
    void longWorkKeepsTheEventsGoing_data();
    void longWorkKeepsTheEventsGoing();
    void proofCancelledStartsNothing();
    void unusableManifestRefusesTheFlash_data();
    void unusableManifestRefusesTheFlash();
    void unwritableManifestIsReported();
    void fullDriveCLeavesNoHalfFile();
    void imageNamedInAnotherCodePageFlashes();
};

// Starts from an installation whose workspace was never laid out, so nothing has to be trashed or
// proved first: the files, the key and the start all come from this one click.
void TestFlashing::firstFlashLaysOutTheWorkspace()
{
    Installation app;

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2,
                             addresstable::DefaultTableText()),
             StartedWithoutWindow());

    // The trees prove which files exist, and the comparison after them proves their bytes; either
    // alone would let a wrong layout through.
    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);
    QCOMPARE(app.tree("flasher"), kFlashLayoutFlasher);
    QCOMPARE(differingFromTheSources(app), QStringList());
    // The key is model and version written together, "3210" and "5.31". Loader and boot image are
    // not part of it.
    QCOMPARE(app.state.PreparedKey(), QStringLiteral("32105.31"));

    QCOMPARE(app.launcher.starts.size(), 1);
    QCOMPARE(app.launcher.starts.first().program, app.driveC("flasher/flash.exe"));
    // The address is the value of the line "32105.31=00260000" in the default table, found by the
    // same joined key.
    QCOMPARE(app.waitForStarts(1), QList<StandInStart>{app.flashStart({"00260000"})});
}

// The button number is not the number of the loader file. Buttons 0 to 2 take l1 to l3, button 3
// takes l7, and buttons 4 to 6 take l4 to l6, so a rule of "button plus one" would copy the wrong
// file from button 3 on.
void TestFlashing::loaderByButton_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("expectedSource"); // empty: no f_loader.bin
    QTest::newRow("normal") << QList<int>{0} << u"cfg/l1.bin"_s;
    QTest::newRow("atmel 16") << QList<int>{1} << u"cfg/l2.bin"_s;
    QTest::newRow("amd 8") << QList<int>{2} << u"cfg/l3.bin"_s;
    QTest::newRow("st 32 takes l7") << QList<int>{3} << u"cfg/l7.bin"_s;
    QTest::newRow("intel 16 takes l4") << QList<int>{4} << u"cfg/l4.bin"_s;
    QTest::newRow("intel w 8 takes l5") << QList<int>{5} << u"cfg/l5.bin"_s;
    QTest::newRow("intel w 16 takes l6") << QList<int>{6} << u"cfg/l6.bin"_s;
    // All three go to the same target in button order: l2, then l7, then l4, which stays. Going by
    // the file numbers instead would leave l7, so the row also fixes the order.
    QTest::newRow("several: the last tested remains") << QList<int>{1, 3, 4} << u"cfg/l4.bin"_s;
    // A layout without a loader is still a complete one: the tool is started although f_loader.bin
    // is absent.
    QTest::newRow("none: no loader") << QList<int>{} << u""_s;
}

void TestFlashing::loaderByButton()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, expectedSource);
    Installation app;
    // With -1 no loader is chosen yet, and the loop below sets the row's buttons; several can be
    // set at once. The last argument, true, picks the first boot image, cfg/b1.bin.
    FlashChoice choice = choiceOf("3210", "5.31", -1, true);
    for (int button : selected)
        choice.loaderSelected[std::size_t(button)] = true;

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, choice, addresstable::DefaultTableText()),
             StartedWithoutWindow());
    QCOMPARE(app.workspaceFile("nk_files/boot.bin"), app.programFile("cfg/b1.bin"));
    // The absence is checked in the folder's listing, since there is no source to compare with
    // when no loader was chosen.
    if (expectedSource.isEmpty())
        QVERIFY(!app.tree("nk_files").contains("f_loader.bin"));
    else
        QCOMPARE(app.workspaceFile("nk_files/f_loader.bin"), app.programFile(expectedSource));
    QCOMPARE(app.launcher.starts.size(), 1);
}

void TestFlashing::sameSelectionOnlyStartsAgain_data()
{
    QTest::addColumn<QList<int>>("loaders");
    QTest::newRow("one loader") << QList<int>{kSt32};
    // Each is copied in turn to f_loader.bin: the proof is of the last.
    QTest::newRow("several loaders") << QList<int>{kNormal, kSt32, 4};
}

// A workspace that still holds what its manifest says is not laid out again: nothing goes to
// the trash, and the tool is started on the same files.
void TestFlashing::sameSelectionOnlyStartsAgain()
{
    QFETCH(QList<int>, loaders);
    Installation app;
    // Boot 2 and, for now, no loader; the buttons of the row are added one by one, as choiceOf
    // itself takes a single loader.
    FlashChoice choice = choiceOf("3210", "5.31", -1, false);
    for (int button : loaders)
        choice.loaderSelected[std::size_t(button)] = true;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, choice, table), StartedWithoutWindow());
    // The first tool must be through with the workspace before the next click, which would
    // otherwise be answered with kStillRunning.
    app.waitUntilToolsRead();
    // Kept from the first layout, so the check after the second flash compares with what the first
    // tool was given and not with a source file.
    const QByteArray loader = app.workspaceFile("nk_files/f_loader.bin");

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, choice, table), StartedWithoutWindow());

    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);
    QCOMPARE(app.workspaceFile("nk_files/f_loader.bin"), loader);
    // A new layout would have moved the folders of the first one to the trash, so an empty trash
    // is the proof that no second layout took place.
    QVERIFY(app.env.trashedFrom(app.driveC("nk_files")).isEmpty());
    QVERIFY(app.env.trashedFrom(app.driveC("flasher")).isEmpty());
    QCOMPARE(app.launcher.starts.size(), 2);
    const StandInStart start = app.flashStart({"00260000"});
    // The two starts must be equal in full: skipping the layout may not change the address or
    // anything else the tool is given.
    QCOMPARE(app.waitForStarts(2), QList<StandInStart>({start, start}));
}

// The workspace holds the loader and boot image of its layout, so another choice of either
// lays it out again although model and version are the same.
void TestFlashing::otherLoaderOrBootLaysOutAgain_data()
{
    QTest::addColumn<int>("loader");
    QTest::addColumn<bool>("boot1");
    QTest::addColumn<QString>("loaderSource");
    QTest::addColumn<QString>("bootSource");
    // The first layout always has l7 and b2. This row changes the loader alone, the next the boot
    // image alone, and the last both, so a check that looked at just one of the two would fail a
    // row.
    QTest::newRow("loader normal") << kNormal << false << u"cfg/l1.bin"_s << u"cfg/b2.bin"_s;
    QTest::newRow("boot 1") << kSt32 << true << u"cfg/l7.bin"_s << u"cfg/b1.bin"_s;
    QTest::newRow("both") << kNormal << true << u"cfg/l1.bin"_s << u"cfg/b1.bin"_s;
}

void TestFlashing::otherLoaderOrBootLaysOutAgain()
{
    QFETCH(int, loader);
    QFETCH(bool, boot1);
    QFETCH(QString, loaderSource);
    QFETCH(QString, bootSource);
    Installation app;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    // Without this wait the second flash could meet the first tool still running and be refused
    // instead of laying out.
    app.waitUntilToolsRead();

    QCOMPARE(
        flashing::Flash(app.state, app.desktop, app.launcher, choiceOf("3210", "5.31", loader, boot1), table),
        StartedWithoutWindow());

    // The set of names is the same for both choices; only the bytes of f_loader.bin and boot.bin
    // can show which layout is there, hence the two comparisons below.
    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);
    QCOMPARE(app.workspaceFile("nk_files/f_loader.bin"), app.programFile(loaderSource));
    QCOMPARE(app.workspaceFile("nk_files/boot.bin"), app.programFile(bootSource));
    // One folder in the trash: the first layout found nothing to move, and the second moved the
    // folder of the first.
    QCOMPARE(app.env.trashedFrom(app.driveC("nk_files")).size(), 1);
    // The same key as after the first flash, which is why the key alone cannot decide whether a
    // layout still fits the choice.
    QCOMPARE(app.state.PreparedKey(), QStringLiteral("32105.31"));
    QCOMPARE(app.launcher.starts.size(), 2);
}

void TestFlashing::changedWorkspaceLaysOutAgain_data()
{
    QTest::addColumn<Between>("between");
    // The helpers capture by value because the functions they return are stored in the table and
    // run only after this slot has returned.
    const auto writeFile = [](const QString& relative, const QByteArray& bytes) {
        return Between{[relative, bytes](Installation& app) {
            TestEnvironment::writeFile(app.driveC(relative), bytes);
        }};
    };
    // Changes one byte and keeps length and times, so neither a look at the size nor one at the
    // modification time can notice it.
    const auto rewrite = [](const QString& relative, bool inProgramFolder) {
        return Between{[relative, inProgramFolder](Installation& app) {
            const QString path = inProgramFolder ? app.program(relative) : app.driveC(relative);
            // The file must hold at least one byte, since the first one is replaced below.
            QByteArray bytes = TestEnvironment::readFile(path);
            // An X becomes Y and any other byte becomes X, so the new byte differs from the old
            // one whatever it was.
            bytes[0] = bytes[0] == 'X' ? 'Y' : 'X';
            rewriteKeepingTimes(path, bytes);
        }};
    };
    // The key no longer matches afterwards, as the default workspace belongs to no selection;
    // model configuration and image are gone too.
    QTest::newRow("default workspace") << Between{[](Installation& app) {
        QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher), kCreatedDefault);
    }};
    // The plain case: other content, another length and a new modification time all at once.
    QTest::newRow("a laid-out file changed by hand, a new modification time")
        << writeFile("flasher/flasher.cfg", "the user's own settings");
    QTest::newRow("the image rewritten in place, its times put back")
        << rewrite("nk_files/3210-531.fls", false);
    QTest::newRow("flasher.cfg rewritten in place, its times put back")
        << rewrite("flasher/flasher.cfg", false);
    // Here the workspace itself is untouched and its source has changed. The new layout has to
    // carry the changed image, which the final comparison with the sources checks.
    QTest::newRow("the source image changed in place, its times put back")
        << rewrite("flashe/3210-531.fls", true);
    // This row and the three after it leave the laid-out files as they were and add an entry
    // beside them, so checking just the files of the layout would not be enough.
    QTest::newRow("another image copied into c:\\nk_files") << writeFile("nk_files/5130-571.fls", "5.71");
    QTest::newRow("a configuration copied into c:\\flasher") << writeFile("flasher/extra.cfg", "[extra]");
    // Found only if hidden entries are listed as well when the folder is examined.
    QTest::newRow("a hidden file in c:\\flasher") << writeFile("flasher/.extra", "hidden");
    // An empty folder adds no bytes to compare; its mere presence has to count as a change.
    QTest::newRow("a folder made in c:\\nk_files")
        << Between{[](Installation& app) { QVERIFY(QDir().mkpath(app.driveC("nk_files/more"))); }};
    QTest::newRow("the image a link to its source") << Between{[](Installation& app) {
        // Removed first, because QFile::link does not replace an existing file.
        QFile::remove(app.driveC("nk_files/3210-531.fls"));
        // Reading through the link gives exactly the expected bytes, so content cannot reveal this
        // case; the kind of the entry must be looked at.
        QVERIFY(QFile::link(app.program("flashe/3210-531.fls"), app.driveC("nk_files/3210-531.fls")));
    }};
    // Content, length and name stay the same and the permission bits alone change, which is enough
    // to call for a new layout.
    QTest::newRow("the image made writable by others") << Between{[](Installation& app) {
        const QString image = app.driveC("nk_files/3210-531.fls");
        QVERIFY(QFile::setPermissions(image, QFile::permissions(image) | QFile::WriteOther));
    }};
    // A backup also uses the workspace and may start a tool, which is why the test waits for the
    // tools a second time after the event.
    QTest::newRow("a backup made") << Between{[](Installation& app) {
        QCOMPARE(backup::BackupClick(app.state, app.desktop, app.launcher).status,
                 StatusUpdate::Settled("Quorlin: DONE! BACKUP CREATED"));
    }};
    // Flashing another model lays out a workspace of its own and starts a tool, so this event adds
    // one folder to the trash and one start before the flash under test.
    QTest::newRow("another selection") << Between{[](Installation& app) {
        QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher,
                                 choiceOf("8890", "5.10", kNormal, true), addresstable::DefaultTableText()),
                 StartedWithoutWindow());
    }};
}

// Whatever changed the workspace or a source since the layout, the same choice is laid out
// anew, and the tool reads the files the window shows.
void TestFlashing::changedWorkspaceLaysOutAgain()
{
    QFETCH(Between, between);
    Installation app;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    app.waitUntilToolsRead();
    between.happen(app);
    // A failed check inside the event has returned from the event only. Going on would flash a
    // workspace that was not changed and report a misleading failure.
    if (QTest::currentTestFailed())
        return;
    // Some events start a tool themselves, and the flash below would be refused while it runs.
    app.waitUntilToolsRead();
    // Counted after the event and not assumed to be zero. With "another selection" the event has
    // already trashed the first layout, so the count is 1 here and must be 2 after the flash.
    const qsizetype trashedBefore = app.env.trashedFrom(app.driveC("nk_files")).size();
    const qsizetype startsBefore = app.launcher.starts.size();

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());

    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);
    QCOMPARE(app.tree("flasher"), kFlashLayoutFlasher);
    // Neither the tree nor the byte comparison can tell a link to the source from a copy, so the
    // kind of file is asked for explicitly.
    QVERIFY(!QFileInfo(app.driveC("nk_files/3210-531.fls")).isSymLink());
    QCOMPARE(app.env.trashedFrom(app.driveC("nk_files")).size(), trashedBefore + 1);
    QCOMPARE(app.state.PreparedKey(), QStringLiteral("32105.31"));
    QCOMPARE(app.waitForStarts(startsBefore + 1).size(), startsBefore + 1);
    // Compared with the sources as they are now, so in the row that changes the source the copy
    // must hold the new bytes.
    QCOMPARE(differingFromTheSources(app), QStringList());
}

// Holds for files the program never wrote: the folders go to the trash whole, with subfolders, and
// nothing of the user's is mixed into the new layout.
void TestFlashing::oldWorkspaceGoesToTheTrash()
{
    Installation app;
    TestEnvironment::writeFile(app.driveC("nk_files/3310-402.fls"), "another version");
    TestEnvironment::writeFile(app.driveC("flasher/notes/old.txt"), "old");

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2,
                             addresstable::DefaultTableText()),
             StartedWithoutWindow());

    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);
    QCOMPARE(app.tree("flasher"), kFlashLayoutFlasher);
    // Looked up by the path each folder had, one entry per folder; the name found is then used to
    // open it below the trash's files.
    const QStringList trashedNk = app.env.trashedFrom(app.driveC("nk_files"));
    const QStringList trashedFlasher = app.env.trashedFrom(app.driveC("flasher"));
    QCOMPARE(trashedNk.size(), 1);
    QCOMPARE(trashedFlasher.size(), 1);
    QCOMPARE(TestEnvironment::tree(app.env.trashFiles() + u'/' + trashedNk.first()),
             QStringList{"3310-402.fls"});
    // The tree lists a folder with a slash at its end, followed by what it holds, so the nested
    // file is seen to have gone along.
    QCOMPARE(TestEnvironment::tree(app.env.trashFiles() + u'/' + trashedFlasher.first()),
             QStringList({"notes/", "notes/old.txt"}));
}

void TestFlashing::startAddressFromTheMemoLines_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QStringList>("expectedArguments");

    const QStringList defaults = addresstable::DefaultTableLines();
    QStringList edited = defaults;
    // The line must stand in the default table exactly like this, as indexOf finds only a whole
    // equal line and replace needs a valid position.
    edited.replace(edited.indexOf("32105.31=00260000"), "32105.31=00ABCDEF");
    QTest::newRow("default table") << u"3210"_s << u"5.31"_s << defaults << QStringList{"00260000"};
    // The edited lines are handed to the flash as text and written nowhere, so the address has to
    // come from the text passed in.
    QTest::newRow("edited line, not saved") << u"3210"_s << u"5.31"_s << edited << QStringList{"00ABCDEF"};
    // No line for the key means that the tool is started with no argument at all, not with an
    // empty one, and the flash still counts as started.
    QTest::newRow("model without entries: no argument")
        << u"8890"_s << u"5.10"_s << defaults << QStringList{};
    // A line that exists but has nothing after the equals sign is treated like no line.
    QTest::newRow("empty value: no argument")
        << u"3210"_s << u"5.31"_s << QStringList{"32105.31="} << QStringList{};
    // The value is passed as it stands: ten characters in one argument, with the inner and the
    // trailing blank. It is neither split into "0026" and "0000" nor trimmed.
    QTest::newRow("blanks stay inside the one argument")
        << u"3210"_s << u"5.31"_s << QStringList{"32105.31=0026 0000 "} << QStringList{"0026 0000 "};
}

void TestFlashing::startAddressFromTheMemoLines()
{
    QFETCH(QString, model);
    QFETCH(QString, version);
    QFETCH(QStringList, table);
    QFETCH(QStringList, expectedArguments);
    Installation app;

    // The flash takes the table as one text, so the lines are joined the way an edit field would
    // give them.
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, choiceOf(model, version, kNormal, true),
                             table.join(u'\n')),
             StartedWithoutWindow());
    QCOMPARE(app.waitForStarts(1), QList<StandInStart>{app.flashStart(expectedArguments)});
}

// The expected trees show how far a layout got. Both old folders are moved to the trash first,
// flasher before nk_files; then both folders are made in the same order; then the files are
// copied. A failure in the first two steps ends the layout, while a failed copy does not keep the
// other copies from being tried.
void TestFlashing::failedLayoutStartsNothing_data()
{
    QTest::addColumn<Fault>("fault");
    // <prefix>, <drive C>: the host paths of the Wine prefix and its drive_c.
    QTest::addColumn<QString>("expectedStatus");
    QTest::addColumn<Trees>("driveCAfter");
    QTest::addColumn<Trees>("trashedAfter");

    const QString notDone = QStringLiteral("Quorlin: NOT DONE! ");
    // There is one place to put a file aside, "kept" in the test root, so a fault can move away
    // one file this way; the row with two missing files uses a second name for the other.
    const auto renameAway = [](const QString& relative) {
        return
            [relative](Installation& app) { QFile::rename(app.program(relative), app.env.root() + "/kept"); };
    };
    // Whatever the fault put in the file's place is removed first, because QFile::rename does not
    // write over an existing file. If nothing is there, the removal has no effect.
    const auto renameBack = [](const QString& relative) {
        return [relative](Installation& app) {
            QFile::remove(app.program(relative));
            QFile::rename(app.env.root() + "/kept", app.program(relative));
        };
    };
    // Runs two steps in the given order; the order matters where the first step frees the name the
    // second one uses.
    const auto both = [](auto first, auto second) {
        return [first, second](Installation& app) {
            first(app);
            second(app);
        };
    };
    // An empty argument makes the trash folder itself a plain file, and "/info" makes a plain file
    // of the folder inside it.
    const auto trashFile = [](const QString& relative) {
        return [relative](Installation& app) {
            TestEnvironment::writeFile(app.env.home() + "/.local/share/Trash" + relative, "not a folder");
        };
    };
    // Serves both trash faults. If the trash is a file, the first line removes it; if it is a
    // folder, that line fails and the second removes the file named info.
    const auto removeTrash = [](Installation& app) {
        QFile::remove(app.env.home() + "/.local/share/Trash");
        QFile::remove(app.env.home() + "/.local/share/Trash/info");
    };
    // Makes a second folder whose name differs in letter case alone. The host keeps both, while
    // for the DOS names used by the tools they are one.
    const auto twin = [](const QString& folder) {
        return [folder](Installation& app) {
            TestEnvironment::writeFile(app.driveC(folder) + "/twin.txt", "twin");
        };
    };
    const auto removeTwin = [](const QString& folder) {
        return [folder](Installation& app) { QDir(app.driveC(folder)).removeRecursively(); };
    };

    const Trees laidOut{{"flasher", kFlashLayoutFlasher}, {"nk_files", kFlashLayoutNk}};
    const Trees old{{"flasher", kOldFlasher}, {"nk_files", kOldNkFiles}};
    // The image is the one file missing; the other two copies into nk_files are still made.
    Trees noImage = laidOut;
    noImage["nk_files"] = QStringList{"boot.bin", "f_loader.bin"};
    Trees noConfiguration = laidOut;
    noConfiguration["flasher"] = QStringList{"alias.id", "flash.exe", "flasher.com"};

    // The old files are in the trash by the time a copy fails, and they stay there; they are not
    // brought back.
    QTest::newRow("firmware image missing")
        << Fault{renameAway("flashe/3210-531.fls"), renameBack("flashe/3210-531.fls")}
        << notDone + "CAN'T FIND \"\\FLASHE\\3210-531.FLS\"!" << noImage << old;
    QTest::newRow("model configuration missing")
        << Fault{renameAway("cfg/3210.cfg"), renameBack("cfg/3210.cfg")}
        << notDone + "CAN'T FIND \"\\CFG\\3210.CFG\"!" << noConfiguration << old;
    // A link whose target is gone is reported like a file that is not there, with the same text as
    // the row before.
    QTest::newRow("model configuration a link to nothing")
        << Fault{both(renameAway("cfg/3210.cfg"),
                      [](Installation& app) {
                          QFile::link(app.env.root() + "/gone", app.program("cfg/3210.cfg"));
                      }),
                 renameBack("cfg/3210.cfg")}
        << notDone + "CAN'T FIND \"\\CFG\\3210.CFG\"!" << noConfiguration << old;
    // The name exists but cannot be copied as a file, so the text says what is wrong with it and
    // does not claim that it can't be found.
    QTest::newRow("model configuration a folder")
        << Fault{both(renameAway("cfg/3210.cfg"),
                      [](Installation& app) { QDir().mkpath(app.program("cfg/3210.cfg")); }),
                 [](Installation& app) {
                     // renameBack would not do here, as QFile::remove does not remove a folder.
                     QDir().rmdir(app.program("cfg/3210.cfg"));
                     QFile::rename(app.env.root() + "/kept", app.program("cfg/3210.cfg"));
                 }}
        << notDone + "CAN'T COPY \"\\CFG\\3210.CFG\" TO \"C:\\FLASHER\\FLASHER.CFG\": NOT A PLAIN FILE!"
        << noConfiguration << old;
    // Of several failed copies the first is named, and every copy is still tried.
    QTest::newRow("image and configuration missing")
        << Fault{both(renameAway("flashe/3210-531.fls"),
                      [](Installation& app) {
                          // Put under a name of its own, because "kept" already holds the image.
                          QFile::rename(app.program("cfg/3210.cfg"), app.env.root() + "/kept.cfg");
                      }),
                 both(renameBack("flashe/3210-531.fls"),
                      [](Installation& app) {
                          QFile::rename(app.env.root() + "/kept.cfg", app.program("cfg/3210.cfg"));
                      })}
        << notDone + "CAN'T FIND \"\\FLASHE\\3210-531.FLS\"!"
        << Trees{{"flasher", noConfiguration["flasher"]}, {"nk_files", noImage["nk_files"]}} << old;
    // The very first move fails, so both old folders stay where they are and the trash holds
    // nothing.
    QTest::newRow("home trash a plain file")
        << Fault{trashFile(""), removeTrash}
        << notDone + "CAN'T DELETE \"C:\\FLASHER\": THE TRASH CAN'T BE MADE!" << old << Trees{};
    // The trash folder exists here but cannot take the record of a moved item, which gives another
    // text and the same untouched drive.
    QTest::newRow("trash's info a plain file")
        << Fault{trashFile("/info"), removeTrash}
        << notDone + "CAN'T DELETE \"C:\\FLASHER\": THE TRASH CAN'T BE WRITTEN!" << old << Trees{};
    QTest::newRow("c:\\flasher read-only, its files writable")
        << Fault{[](Installation& app) {
                     // Moving a folder to another parent changes its own ".." entry, which needs
                     // write permission on the folder itself; the permissions of the files in it
                     // do not help.
                     QFile::setPermissions(app.driveC("flasher"), QFile::ReadOwner | QFile::ExeOwner);
                 },
                 [](Installation& app) {
                     QFile::setPermissions(app.driveC("flasher"),
                                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                 },
                 true}
        << notDone + "CAN'T DELETE \"C:\\FLASHER\": PERMISSION DENIED!" << old << Trees{};
    // The old flasher folder has already gone when the twin is noticed, so it is in the trash; the
    // twin stays as it is, and nk_files is not touched any more.
    QTest::newRow("c:\\FLASHER beside c:\\flasher")
        << Fault{twin("FLASHER"), removeTwin("FLASHER")}
        << notDone + "CAN'T DELETE \"C:\\FLASHER\": ANOTHER IN OTHER LETTER CASE STAYS!"
        << Trees{{"FLASHER", {"twin.txt"}}, {"nk_files", kOldNkFiles}} << Trees{{"flasher", kOldFlasher}};
    // Both old folders are in the trash and only the twin remains. No new flasher folder has been
    // made either, which shows that making folders waits until both names are free.
    QTest::newRow("c:\\NK_FILES beside c:\\nk_files")
        << Fault{twin("NK_FILES"), removeTwin("NK_FILES")}
        << notDone + "CAN'T DELETE \"C:\\NK_FILES\": ANOTHER IN OTHER LETTER CASE STAYS!"
        << Trees{{"NK_FILES", {"twin.txt"}}} << old;
    QTest::newRow("a file in the way of c:\\nk_files")
        << Fault{[](Installation& app) {
                     // The old folder is deleted outright to make way for the file, so nk_files
                     // does not appear among the trashed trees.
                     QDir(app.driveC("nk_files")).removeRecursively();
                     TestEnvironment::writeFile(app.driveC("nk_files"), "a file, not a folder");
                 },
                 [](Installation& app) { QFile::remove(app.driveC("nk_files")); }}
        << notDone + "CAN'T CREATE \"C:\\NK_FILES\": A FILE IS IN THE WAY!"
        << Trees{{"flasher", {}}, {"nk_files", {"(a file)"}}} << Trees{{"flasher", kOldFlasher}};
    // Sets both variables to the paths of the test environment, whichever of them the fault
    // changed.
    const auto restoreEnvironment = [](Installation& app) {
        qputenv("HOME", QFile::encodeName(app.env.home()));
        qputenv("WINEPREFIX", QFile::encodeName(app.env.root() + "/wine"));
    };
    // With neither variable there is no place to look for drive C. The files are still at the
    // environment's path, which is how the test can see that they were left alone.
    QTest::newRow("HOME and WINEPREFIX unset")
        << Fault{[](Installation&) {
                     qunsetenv("HOME");
                     qunsetenv("WINEPREFIX");
                 },
                 restoreEnvironment}
        << notDone + "CAN'T DELETE \"C:\\FLASHER\": NO HOME, NO WINEPREFIX!" << old << Trees{};
    QTest::newRow("drive_c a link to nothing")
        << Fault{[](Installation& app) {
                     // The real folder is kept aside under another name, so drive C lists nothing
                     // while the link is in its place.
                     QFile::rename(app.env.driveC(), app.env.root() + "/kept");
                     QFile::link(app.env.root() + "/gone", app.env.driveC());
                 },
                 [](Installation& app) {
                     QFile::remove(app.env.driveC());
                     QFile::rename(app.env.root() + "/kept", app.env.driveC());
                 }}
        << notDone + "CAN'T DELETE \"C:\\FLASHER\": DRIVE C \"<drive C>\": IT LINKS NOWHERE!" << Trees{}
        << Trees{};
    // The fault is in the permissions of drive C alone: its content is intact, and the layout has
    // to stop before moving any of it.
    QTest::newRow("drive_c writable by others")
        << Fault{[](Installation& app) { ::chmod(QFile::encodeName(app.env.driveC()).constData(), 0777); },
                 [](Installation& app) { ::chmod(QFile::encodeName(app.env.driveC()).constData(), 0755); }}
        << notDone + "CAN'T DELETE \"C:\\FLASHER\": DRIVE C \"<drive C>\": OTHERS CAN WRITE TO IT!" << old
        << Trees{};
    QTest::newRow("Wine prefix past the longest path")
        << Fault{[](Installation& app) {
                     QByteArray prefix = QFile::encodeName(app.env.root());
                     // Adds 201 bytes a round, a slash and 200 letters, so no single name is too
                     // long and only the whole path is. With a PATH_MAX of 4096 and a root of 40
                     // bytes, 20 rounds give 4060 and the 21st gives 4261, which ends the loop.
                     while (prefix.size() <= PATH_MAX)
                         prefix += '/' + QByteArray(200, 'p');
                     qputenv("WINEPREFIX", prefix);
                 },
                 restoreEnvironment}
        << notDone + "CAN'T DELETE \"C:\\FLASHER\": THE WINE PREFIX \"<prefix>\": THE NAME IS TOO LONG!"
        << old << Trees{};
    // The folder still exists but cannot be entered, and this shows only when copying begins: the
    // old files are in the trash and both new folders are there, still empty.
    QTest::newRow("program folder that can't be entered")
        << Fault{[](Installation& app) {
                     QFile::setPermissions(app.env.programFolder(), QFile::ReadOwner | QFile::WriteOwner);
                 },
                 [](Installation& app) {
                     QFile::setPermissions(app.env.programFolder(),
                                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                 },
                 true}
        << notDone + "CAN'T OPEN THE PROGRAM FOLDER!" << Trees{{"flasher", {}}, {"nk_files", {}}} << old;
    // A program folder that does not exist is noticed before anything is moved, unlike the one
    // that cannot be entered, so the old workspace stays in place.
    QTest::newRow("program folder gone")
        << Fault{[](Installation& app) { QDir(app.env.programFolder()).removeRecursively(); },
                 [](Installation& app) { app.writeProgramFolder(); }}
        << notDone + "CAN'T OPEN THE PROGRAM FOLDER!" << old << Trees{};
}

// A layout that fails starts nothing, leaves the workspace matching no selection, and never
// writes over what stays of the old one; once the fault is mended the same choice is laid out
// again and started.
void TestFlashing::failedLayoutStartsNothing()
{
    QFETCH(Fault, fault);
    QFETCH(QString, expectedStatus);
    QFETCH(Trees, driveCAfter);
    QFETCH(Trees, trashedAfter);
    // Asked of the effective user, as that is the one file permissions are checked against. The
    // skip comes before the installation is built.
    if (fault.onlyForUsers && ::geteuid() == 0)
        QSKIP(kRunAsAnotherUser);
    Installation app;
    writeOldWorkspace(app);
    // The key of another selection, 3310 with 4.02. It has to be replaced by kForceLayout below,
    // so a failure that simply left the key alone would be caught.
    app.state.setPreparedKey(QStringLiteral("33104.02"));
    fault.apply(app);
    const QString table = addresstable::DefaultTableText();
    // Read after the fault was applied, because some faults change the variable and the expected
    // text names the value the flash saw.
    const QString prefix = QFile::decodeName(qgetenv("WINEPREFIX"));

    // Two placeholders are filled in, and drive C is the prefix with "/drive_c" added. The
    // replacements work on a copy of the row's text, since replace changes the string it is called
    // on.
    QCOMPARE(
        flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
        StatusUpdate::Passing(
            QString(expectedStatus).replace("<prefix>", prefix).replace("<drive C>", prefix + "/drive_c")));
    QVERIFY(app.launcher.starts.isEmpty());
    // Set even where the old files are all still in place, so the next flash lays out and does not
    // take the folder for a finished layout.
    QCOMPARE(app.state.PreparedKey(), RunState::kForceLayout);
    QCOMPARE(driveCTrees(app), driveCAfter);
    QCOMPARE(trashedTrees(app), trashedAfter);
    // Only after the trees have been compared, as mending changes the same folders.
    fault.mend(app);

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);
    QCOMPARE(app.tree("flasher"), kFlashLayoutFlasher);
    QCOMPARE(app.state.PreparedKey(), QStringLiteral("32105.31"));
    // One start in all: it belongs to the second flash, so the failed one left none that came
    // late.
    QCOMPARE(app.waitForStarts(1), QList<StandInStart>{app.flashStart({"00260000"})});
}

// A workspace folder that is a link to a folder elsewhere goes to the trash as the link;
// what it pointed to stays as it was.
void TestFlashing::linkedWorkspaceFolderGoesAsTheLink()
{
    Installation app;
    const QString elsewhere = app.env.root() + "/elsewhere";
    // The name alias.id is one that the layout writes too. If the copies followed the link, the
    // user's content would be replaced, which the comparison below would show.
    TestEnvironment::writeFile(elsewhere + "/alias.id", "the user's own");
    // Drive C may not exist yet, and a link cannot be made in a folder that is not there.
    QDir().mkpath(app.env.driveC());
    QVERIFY(QFile::link(elsewhere, app.driveC("flasher")));

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2,
                             addresstable::DefaultTableText()),
             StartedWithoutWindow());
    // The name is now a real folder holding the layout, and the link that was there is the one
    // item in the trash.
    QVERIFY(!QFileInfo(app.driveC("flasher")).isSymLink());
    QCOMPARE(app.tree("flasher"), kFlashLayoutFlasher);
    QCOMPARE(TestEnvironment::tree(elsewhere), QStringList{"alias.id"});
    QCOMPARE(TestEnvironment::readFile(elsewhere + "/alias.id"), QByteArray("the user's own"));
    QCOMPARE(app.env.trashedFrom(app.driveC("flasher")).size(), 1);
}

void TestFlashing::failedStartIsReported()
{
    Installation app;
    // Kept so that it can be put back; the variable belongs to the process and would stay changed
    // for the tests that follow.
    const QByteArray path = qgetenv("PATH");
    // A 64-bit Windows program ("MZ", at 0x3C the offset of its "PE" header), on a host without wine.
    QByteArray windowsProgram(0x40, '\0');
    // Replaces two of the 64 zero bytes, so the length stays 0x40.
    windowsProgram.replace(0, 2, "MZ");
    // The offset is stored with its lowest byte first, so this byte gives 0x40 and the zeros after
    // it complete the number. That is exactly the array's length, so the header appended below
    // begins where the offset points.
    windowsProgram[0x3C] = 0x40;
    // The appended bytes contain zeros, so their count of 6 is given; without it the array would
    // end after "PE".
    TestEnvironment::writeFile(app.program("flasher/flash.exe"),
                               windowsProgram + QByteArray("PE\0\0\x64\x86", 6));
    // Names a folder that is not there, so no program can be found through the search path, wine
    // included.
    qputenv("PATH", QFile::encodeName(app.env.root() + "/no-programs"));

    const StatusUpdate status = flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2,
                                                addresstable::DefaultTableText());
    // Put back before the first check, because a failed QCOMPARE returns from the test at once.
    qputenv("PATH", path);
    QCOMPARE(status,
             StatusUpdate::Passing("Quorlin: NOT DONE! FLASH.EXE NEEDS WINE: WINE IS NOT INSTALLED!"));
    // The layout itself succeeded and is kept with its key. Only the start failed, so this differs
    // from a failed layout, which would leave kForceLayout.
    QCOMPARE(app.tree("flasher"), kFlashLayoutFlasher);
    QCOMPARE(app.state.PreparedKey(), QStringLiteral("32105.31"));
    QVERIFY2(app.launcher.starts.isEmpty(), "nothing is run in its place");
    // A start that failed must not count as a running tool, or the next click would be refused.
    QCOMPARE(app.state.runningTool(), QString());
}

// A start address with a NUL in it would reach the tool cut short: it is not passed at all.
void TestFlashing::addressThatCannotBePassedStartsNothing()
{
    Installation app;
    // The NUL is added as a character of its own between "0026" and "0000". A program takes its
    // arguments as NUL-terminated strings and would see "0026", another address than the one in
    // the table.
    const QString table = QStringLiteral("32105.31=0026") + QChar(0) + QStringLiteral("0000");

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StatusUpdate::Passing("Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASH.EXE\": ITS ARGUMENT "
                                   "HOLDS A NUL CHARACTER, WHICH NO PROGRAM CAN BE GIVEN!"));
    QVERIFY(app.launcher.starts.isEmpty());
    QCOMPARE(app.state.runningTool(), QString());
}

void TestFlashing::runToolStartsFlasherCom()
{
    // Nothing has been laid out yet, so the first click finds no flasher.com and says so; running
    // the tool never makes a workspace by itself.
    Installation app;
    QCOMPARE(
        flashing::RunTool(app.state, app.launcher),
        StatusUpdate::Passing("Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASHER.COM\": IT IS MISSING!"));

    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher), kCreatedDefault);
    QCOMPARE(flashing::RunTool(app.state, app.launcher), StartedWithoutWindow(QStringLiteral("flasher.com")));

    // Running the tool leaves the key as the default workspace set it.
    QCOMPARE(app.state.PreparedKey(), RunState::kForceLayout);
    const StandInStart expected{"flasher.com", 0, {}, app.programFolderAsSeen()};
    // One start from two clicks: the refused first click recorded none. The tool gets no argument,
    // as addresses are passed to flash.exe by the flash.
    QCOMPARE(app.waitForStarts(1), QList<StandInStart>{expected});
}

void TestFlashing::startWithoutDriveCSaysWhy()
{
    Installation app;
    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher), kCreatedDefault);
    // Taken away after the workspace was made, so flasher.com does exist and the cause reported is
    // the missing way to drive C.
    qunsetenv("HOME");
    qunsetenv("WINEPREFIX");
    const StatusUpdate status = flashing::RunTool(app.state, app.launcher);
    // Both are set again before the check, since a failed check would return and leave the later
    // tests without them.
    qputenv("HOME", QFile::encodeName(app.env.home()));
    qputenv("WINEPREFIX", QFile::encodeName(app.env.root() + "/wine"));
    QCOMPARE(status,
             StatusUpdate::Passing(
                 "Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASHER.COM\": NO HOME, NO WINEPREFIX!"));
    QVERIFY(app.launcher.starts.isEmpty());
}

// While the tool reads its workspace nothing rewrites it or starts another; its end frees it.
void TestFlashing::oneToolAtATime()
{
    Installation app;
    // The tool stays running until it is released and then ends with status 3, which is checked
    // below.
    HeldTool held(app.env, "3");
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    // The clicks below must meet a running tool, so the test waits until it has begun.
    held.startsDone();
    QCOMPARE(app.waitForStarts(1).size(), 1);
    // The name is kept in its DOS form and not as the host path; the end texts take the file name
    // from it.
    QCOMPARE(app.state.runningTool(), QStringLiteral("c:\\flasher\\flash.exe"));

    // A different selection on purpose: if it were not refused, the trees and the key checked
    // below would change.
    QCOMPARE(
        flashing::Flash(app.state, app.desktop, app.launcher, choiceOf("8890", "5.10", kNormal, true), table),
        kStillRunning);
    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher), kStillRunning);
    QCOMPARE(flashing::RunTool(app.state, app.launcher), kStillRunning);
    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);
    QCOMPARE(app.tree("flasher"), kFlashLayoutFlasher);
    QCOMPARE(app.state.PreparedKey(), QStringLiteral("32105.31"));
    QCOMPARE(app.launcher.starts.size(), 1);

    held.release();
    // The end is delivered through the event loop, so the macro keeps handling events until it
    // arrives, for at most ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(app.ends.size(), 1, 10000);
    QCOMPARE(app.ends.first().how, launch::ProgramEnd::How::Exited);
    QCOMPARE(app.ends.first().code, 3);
    // Cleared by the reported end, which is what lets the next flash through.
    QCOMPARE(app.state.runningTool(), QString());
    QCOMPARE(
        flashing::Flash(app.state, app.desktop, app.launcher, choiceOf("8890", "5.10", kNormal, true), table),
        StartedWithoutWindow());
    QCOMPARE(app.waitForStarts(2).size(), 2);
}

void TestFlashing::toolEndTexts_data()
{
    using How = launch::ProgramEnd::How;
    QTest::addColumn<launch::ProgramEnd>("end");
    QTest::addColumn<StatusUpdate>("status");
    // The texts show the part after the last backslash in capitals: "c:\flasher\flash.exe" becomes
    // FLASH.EXE. Only when the program could not be started is the whole path named.
    const QString flash = QStringLiteral("c:\\flasher\\flash.exe");
    QTest::newRow("exit status 0") << launch::ProgramEnd{flash, How::Exited, 0, {}}
                                   << StatusUpdate::Passing("Quorlin: FLASH.EXE ENDED, EXIT STATUS 0");
    QTest::newRow("exit status 3") << launch::ProgramEnd{flash, How::Exited, 3, {}}
                                   << StatusUpdate::Passing("Quorlin: FLASH.EXE ENDED, EXIT STATUS 3");
    QTest::newRow("signal") << launch::ProgramEnd{kToolCom, How::Signalled, 9, {}}
                            << StatusUpdate::Passing("Quorlin: FLASHER.COM ENDED BY SIGNAL 9");
    QTest::newRow("console closed") << launch::ProgramEnd{flash, How::ConsoleClosed, 0, {}}
                                    << StatusUpdate::Passing("Quorlin: FLASH.EXE ENDED WITH ITS CONSOLE");
    // The cause arrives in small letters and is shown in capitals with an exclamation mark. Parts
    // wrapped by KeptAsWritten, like the device path in the next row, keep their letter case, as a
    // host path in capitals would name another file.
    QTest::newRow("console could not start it")
        << launch::ProgramEnd{flash, How::NotStarted, 0, "no such file or directory"}
        << StatusUpdate::Passing(
               "Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASH.EXE\": NO SUCH FILE OR DIRECTORY!");
    // As the cable's refusals before a start read: the COM port and the cause first.
    QTest::newRow("a port DOSBox could not open")
        << launch::ProgramEnd{kToolCom, How::NotStarted, 0,
                              "com1: dosbox could not open the device: " + KeptAsWritten("/dev/ttyUSB0")}
        << StatusUpdate::Passing("Quorlin: NOT DONE! COM1: DOSBOX COULD NOT OPEN THE DEVICE: /dev/ttyUSB0!");
    // Nothing is known about the end, so nothing is said; the test still expects the tool to be
    // cleared.
    QTest::newRow("end not known") << launch::ProgramEnd{flash, How::Unknown, 0, {}} << StatusUpdate::None();
}

void TestFlashing::toolEndTexts()
{
    QFETCH(launch::ProgramEnd, end);
    QFETCH(StatusUpdate, status);
    // A plain run state is enough here, since an end is only recorded and put into words; no files
    // or launcher take part.
    RunState state;
    // Marked as running first, so that the empty name checked at the end shows that it was cleared
    // and not merely never set.
    state.toolStarted(end.name);
    QCOMPARE(flashing::ToolEnded(state, end), status);
    QCOMPARE(state.runningTool(), QString());
}

void TestFlashing::defaultWorkspace()
{
    Installation app;
    // A model's layout comes first, so there is an image and a flash.exe that the default
    // workspace must not keep.
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2,
                             addresstable::DefaultTableText()),
             StartedWithoutWindow());
    app.waitUntilToolsRead();

    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher), kCreatedDefault);

    // No firmware image, and below no flash.exe: the default workspace serves flasher.com alone,
    // with the first loader and the first boot image.
    QCOMPARE(app.tree("nk_files"), QStringList({"boot.bin", "f_loader.bin"}));
    QCOMPARE(app.tree("flasher"), QStringList({"alias.id", "flasher.cfg", "flasher.com"}));
    QCOMPARE(app.workspaceFile("nk_files/f_loader.bin"), app.programFile("cfg/l1.bin"));
    QCOMPARE(app.workspaceFile("nk_files/boot.bin"), app.programFile("cfg/b1.bin"));
    // The general configuration is used here, not that of the model flashed before, although both
    // are laid out under the same name.
    QCOMPARE(app.workspaceFile("flasher/flasher.cfg"), app.programFile("cfg/flasher.cfg"));
    QCOMPARE(app.env.trashedFrom(app.driveC("flasher")).size(), 1);
    // No selection matches a default workspace, so the next flash lays out anew whatever is
    // chosen.
    QCOMPARE(app.state.PreparedKey(), RunState::kForceLayout);
    // Still the start of the flash above; making the default workspace starts nothing.
    QCOMPARE(app.launcher.starts.size(), 1);
}

void TestFlashing::defaultWorkspaceWithoutDefaultConfiguration()
{
    Installation app;
    QFile::remove(app.program("cfg/flasher.cfg"));
    // Set to a selection's key so that the reset to kForceLayout can be seen even though the
    // workspace was not completed.
    app.state.setPreparedKey(QStringLiteral("32105.31"));

    QCOMPARE(flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher),
             StatusUpdate::Passing(QStringLiteral("Quorlin: NOT DONE! CAN'T FIND \"\\CFG\\FLASHER.CFG\"!")));
    // The configuration alone is absent: one failed copy does not stop the others, just as in a
    // flash.
    QCOMPARE(app.tree("flasher"), QStringList({"alias.id", "flasher.com"}));
    QCOMPARE(app.tree("nk_files"), QStringList({"boot.bin", "f_loader.bin"}));
    QCOMPARE(app.state.PreparedKey(), RunState::kForceLayout);
}

// Two kinds of refusal: with files missing or nothing chosen the click says nothing, while with a
// tool running it says so. An empty name in the running tool's column means that none runs.
void TestFlashing::refusedClicksDoNothing_data()
{
    QTest::addColumn<Press>("press");
    QTest::addColumn<bool>("filesMissing");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("runningTool");
    QTest::addColumn<StatusUpdate>("expected");
    const StatusUpdate none = StatusUpdate::None();
    QTest::newRow("flash, files missing") << kFlashPress << true << u"3210"_s << u"5.31"_s << u""_s << none;
    // "none" stands for a model or a version not chosen; either one is enough to refuse the flash.
    QTest::newRow("flash, no model") << kFlashPress << false << u"none"_s << u"5.31"_s << u""_s << none;
    QTest::newRow("flash, no version") << kFlashPress << false << u"3210"_s << u"none"_s << u""_s << none;
    QTest::newRow("run, files missing") << kRunPress << true << u"3210"_s << u"5.31"_s << u""_s << none;
    QTest::newRow("default workspace, files missing")
        << kDefaultPress << true << u"3210"_s << u"5.31"_s << u""_s << none;
    QTest::newRow("flash, the tool still running")
        << kFlashPress << false << u"3210"_s << u"5.31"_s << u"c:\\flasher\\flash.exe"_s << kStillRunning;
    QTest::newRow("run, the tool still running")
        << kRunPress << false << u"3210"_s << u"5.31"_s << u"c:\\flasher\\flash.exe"_s << kStillRunning;
    QTest::newRow("default workspace, the tool still running")
        << kDefaultPress << false << u"3210"_s << u"5.31"_s << u"c:\\flasher\\flash.exe"_s << kStillRunning;
    // Both causes hold at once, and the silent refusal wins: the missing files are looked at
    // before the running tool.
    QTest::newRow("files missing before the running tool")
        << kFlashPress << true << u"3210"_s << u"5.31"_s << u"c:\\flasher\\flash.exe"_s << none;
}

void TestFlashing::refusedClicksDoNothing()
{
    QFETCH(Press, press);
    QFETCH(bool, filesMissing);
    QFETCH(QString, model);
    QFETCH(QString, version);
    QFETCH(QString, runningTool);
    QFETCH(StatusUpdate, expected);
    Installation app;
    // Programs that could really be started are put in place, so an empty list of starts comes
    // from the refusal and not from a tool that wasn't there.
    TestEnvironment::writeFile(app.driveC("flasher/flash.exe"), "#!/bin/sh\n");
    QFile::setPermissions(app.driveC("flasher/flash.exe"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestEnvironment::writeFile(app.driveC("flasher/flasher.com"), "#!/bin/sh\n");
    QFile::setPermissions(app.driveC("flasher/flasher.com"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    app.state.setFilesMissing(filesMissing);
    app.state.setPreparedKey(QStringLiteral("33104.02"));
    // With an empty name the state is the same as with no tool running.
    app.state.toolStarted(runningTool);
    const FlashChoice choice = choiceOf(model, version, kSt32, false);

    const StatusUpdate status = press.click(app, choice);

    QCOMPARE(status, expected);
    QVERIFY(app.launcher.starts.isEmpty());
    // Still just the two files written above: nothing was added and nothing went to the trash.
    QCOMPARE(app.tree("flasher"), QStringList({"flash.exe", "flasher.com"}));
    // This folder was never made in this test, so a layout that had begun would be given away by
    // its existence.
    QVERIFY(!QFileInfo::exists(app.driveC("nk_files")));
    // A refused click must not spoil the key either, or a workspace that was prepared would
    // needlessly be laid out again.
    QCOMPARE(app.state.PreparedKey(), QStringLiteral("33104.02"));
    QCOMPARE(app.state.runningTool(), runningTool);
}

void TestFlashing::tooltipShowsTheCommand_data()
{
    // The first line of the text is the command in DOS names, the second what the host runs; both
    // end with the address if the table has one for the selection.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected"); // <program>: the workspace's flash.exe on this host
    QTest::newRow("address") << u"3210"_s << u"5.31"_s
                             << u"c:\\flasher\\flash.exe 00260000\nruns here as: <program> 00260000"_s;
    QTest::newRow("no address") << u"8890"_s << u"5.10"_s
                                << u"c:\\flasher\\flash.exe\nruns here as: <program>"_s;
    QTest::newRow("nothing chosen") << u"none"_s << u"none"_s << u""_s;
}

void TestFlashing::tooltipShowsTheCommand()
{
    QFETCH(QString, model);
    QFETCH(QString, version);
    QFETCH(QString, expected);
    Installation app;
    // The host path depends on the temporary folder of this run, so it is filled in here and not
    // in the table.
    expected.replace("<program>", app.driveC("flasher/flash.exe"));
    const FlashChoice choice = choiceOf(model, version, kNormal, true);
    // The command's two lines; the third says where it shows.
    const auto command = [&choice] {
        // Takes the first two lines, counted from 0. An empty tooltip stays empty, so the row with
        // nothing chosen passes through the same code.
        return flashing::FlashCommandTooltip(choice, addresstable::DefaultTableText()).section(u'\n', 0, 1);
    };

    // Before the first layout, and after it.
    QCOMPARE(command(), expected);
    // Lays out one fixed selection whatever the row chooses; it serves to make flash.exe exist,
    // and the text must be the same as before it did.
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, choiceOf("3210", "5.31", kNormal, true),
                             addresstable::DefaultTableText()),
             StartedWithoutWindow());
    QCOMPARE(command(), expected);
}

void TestFlashing::cancelledCopyLeavesNoPartialFile_data()
{
    QTest::addColumn<bool>("flash");
    QTest::addColumn<QStringList>("nkFiles");
    // The flash is called off in the middle of its 12 MiB image, the default workspace in the
    // middle of its second file; each copy done before stays whole.
    QTest::newRow("flash") << true << QStringList{"boot.bin", "f_loader.bin"};
    QTest::newRow("default workspace") << false << QStringList{"f_loader.bin"};
}

void TestFlashing::cancelledCopyLeavesNoPartialFile()
{
    QFETCH(bool, flash);
    QFETCH(QStringList, nkFiles);
    Installation app;
    // Large enough to be in the middle of a copy when half of it has been done: 12 MiB, with the
    // call to stop at 6 MiB.
    TestEnvironment::writeFile(app.program("flashe/3210-531.fls"), QByteArray(12 << 20, 'i'));
    const qint64 loaderBytes = QFileInfo(app.program("cfg/l1.bin")).size();
    // For the default workspace the limit is one byte more than its first file, cfg/l1.bin. That
    // file is therefore complete, and the stop falls into the second, boot.bin, which must not be
    // left behind.
    app.desktop.callOffAfterBytes = flash ? std::uint64_t(6 << 20) : std::uint64_t(loaderBytes + 1);
    const QString table = addresstable::DefaultTableText();

    const StatusUpdate cancelled = StatusUpdate::Passing("Quorlin: NOT DONE! THE COPY WAS CANCELLED!");
    QCOMPARE(flash ? flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table)
                   : flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher),
             cancelled);
    // Hidden entries are listed too: no temporary of a copy is left beside its target.
    QCOMPARE(app.tree("nk_files"), nkFiles);
    // The files of nk_files are copied first, so the work was called off before any file of this
    // folder.
    QCOMPARE(app.tree("flasher"), QStringList{});
    QCOMPARE(app.state.PreparedKey(), RunState::kForceLayout);
    // A cancelled copy must end the busy state as a finished one does, or all later clicks would
    // be refused.
    QVERIFY(!app.state.busy());
    QCOMPARE(app.launcher.starts.size(), 0);

    // Unprepared, the workspace is laid out whole by the next flash.
    app.desktop.callOffAfterBytes.reset();
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);
    // The big image is compared byte for byte, as a file left from the cancelled copy could have
    // the right name and yet be short.
    QCOMPARE(app.workspaceFile("nk_files/3210-531.fls"), app.programFile("flashe/3210-531.fls"));
    QCOMPARE(app.waitForStarts(1), QList<StandInStart>{app.flashStart({"00260000"})});
}

void TestFlashing::longWorkKeepsTheEventsGoing_data()
{
    QTest::addColumn<bool>("laidOutBefore");
    // With no workspace yet the time goes into copying. In the next row a matching workspace
    // exists, so the time goes into hashing it, and no file is copied.
    QTest::newRow("the copies of a layout") << false;
    QTest::newRow("the hashes of a proof") << true;
}

// While a large image copies, or is hashed to prove the workspace, the events go on; what would
// clash with the work is refused.
void TestFlashing::longWorkKeepsTheEventsGoing()
{
    QFETCH(bool, laidOutBefore);
    Installation app;
    // 64 MiB make the work last long enough for the timer to fire while it is going on.
    TestEnvironment::writeFile(app.program("flashe/3210-531.fls"), QByteArray(64 << 20, 'i'));
    const QString table = addresstable::DefaultTableText();
    if (laidOutBefore) {
        QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
                 StartedWithoutWindow());
        app.waitUntilToolsRead();
    }
    // 0 in the first row and 1 in the second, where the earlier flash has already started a tool.
    const qsizetype startsBefore = app.launcher.starts.size();
    int firedWhileBusy = 0;
    QList<StatusUpdate> refusals;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        // The count goes up only while work is going on, because the right side isn't evaluated
        // otherwise. The first busy tick sees 0 and goes on; later ones see 1 or more and return,
        // so the clicks are tried once.
        if (!app.state.busy() || firedWhileBusy++ > 0)
            return;
        // These calls are made from inside the running flash, through the event loop it keeps
        // going. They must return at once with a refusal and leave the outer flash undisturbed.
        refusals << flashing::Flash(app.state, app.desktop, app.launcher,
                                    choiceOf("8890", "5.10", kNormal, true), table)
                 << flashing::RunTool(app.state, app.launcher)
                 << flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher);
    });
    // An interval of 0 fires whenever the event loop is reached, so even a short return to it is
    // noticed.
    ticks.start(0);

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    ticks.stop();
    // Without a tick during the work the list of refusals would stay empty, so this is checked
    // first and names the real cause.
    QVERIFY(firedWhileBusy > 0);
    const StatusUpdate busy = StatusUpdate::Passing("Quorlin: NOT DONE! A COPY IS STILL RUNNING!");
    // The extra parentheses keep the commas inside the braces from being read as separate
    // arguments of the macro.
    QCOMPARE(refusals, (QList<StatusUpdate>{busy, busy, busy}));
    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);
    // Nothing was there to go to the trash before the layout; the proof kept what was there.
    QVERIFY(app.env.trashedFrom(app.driveC("nk_files")).isEmpty());
    QCOMPARE(differingFromTheSources(app), QStringList());
    QCOMPARE(app.state.PreparedKey(), QStringLiteral("32105.31"));
    QCOMPARE(app.waitForStarts(startsBefore + 1).size(), startsBefore + 1);
}

// The proof shows the progress window of long work, whose Cancel calls it off: nothing is laid
// out or started, and the next flash proves the workspace and starts the tool.
void TestFlashing::proofCancelledStartsNothing()
{
    Installation app;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    // The tool has to be through, or the flash below would be refused before it begins to prove
    // anything.
    app.waitUntilToolsRead();
    const qsizetype startsBefore = app.launcher.starts.size();
    // Takes the place of the installation's own desktop for the cancelled flash only, so that a
    // real progress window appears and can be pressed.
    WindowAwaitingDesktop awaiting;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // windowSeen makes sure the button is pressed once, however often the timer fires while
        // the window is still up.
        if (QProgressDialog* window = shownProgressWindow(); window && !awaiting.windowSeen) {
            // The push button of a progress dialog is its Cancel button.
            window->findChild<QPushButton*>()->click();
            awaiting.windowSeen = true;
        }
    });
    watch.start(10);

    QCOMPARE(flashing::Flash(app.state, awaiting, app.launcher, k3210St32Boot2, table),
             StatusUpdate::Passing("Quorlin: NOT DONE! THE CHECK OF THE WORKSPACE WAS CANCELLED!"));
    watch.stop();
    QVERIFY(awaiting.windowSeen);
    QCOMPARE(app.launcher.starts.size(), startsBefore);
    QVERIFY(app.env.trashedFrom(app.driveC("nk_files")).isEmpty());
    // The key stays, unlike after a cancelled copy: the proof only reads, so the workspace is
    // still the one that was laid out.
    QCOMPARE(app.state.PreparedKey(), QStringLiteral("32105.31"));
    QVERIFY(!app.state.busy());

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    // The proof held this time, so the files were used as they are and nothing was replaced.
    QVERIFY(app.env.trashedFrom(app.driveC("nk_files")).isEmpty());
    // The first flash and this last one; the cancelled one in between added no start.
    QCOMPARE(app.waitForStarts(2).size(), 2);
}

void TestFlashing::unusableManifestRefusesTheFlash_data()
{
    QTest::addColumn<ManifestEntry>("entry");
    QTest::addColumn<QString>("why");
    // Opening a FIFO for reading waits until somebody opens it for writing, so a plain open of the
    // manifest would hang here. The mode lets the user read it, so the kind of file is the cause
    // and not a permission.
    QTest::newRow("a FIFO") << ManifestEntry{[](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }} << u"it is no plain file"_s;
    QTest::newRow("a socket") << ManifestEntry{[](const QString& path) {
        const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // A socket's address has a fixed, short room for the path, and one byte must remain for
        // the ending NUL; a longer path means that the entry can't be made.
        if (listening < 0 || name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        // The address was filled with zeros above, so the copied name is already ended by a NUL.
        std::copy(name.begin(), name.end(), address.sun_path);
        const bool bound = ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(listening);
        // Binding creates the entry in the file system, and it stays there after the descriptor is
        // closed, which is all this row needs.
        return bound;
    }} << u"it is no plain file"_s;
    QTest::newRow("a folder") << ManifestEntry{[](const QString& path) { return QDir().mkdir(path); }}
                              << u"it is no plain file"_s;
    // The target is the real manifest with its valid content, moved to a third name. What is
    // refused is therefore the link itself and not what it leads to.
    QTest::newRow("a link to a manifest") << ManifestEntry{[](const QString& path) {
        return QFile::rename(path + ".old", path + ".kept") && QFile::link(path + ".kept", path);
    }} << u"it is a link"_s;
}

// What is at the manifest's place and is no plain file of the user's is said on the status line
// at once, never waited on: nothing is laid out or started. Once it is gone, the flash lays the
// workspace out again and starts the tool.
void TestFlashing::unusableManifestRefusesTheFlash()
{
    QFETCH(ManifestEntry, entry);
    QFETCH(QString, why);
    Installation app;
    const QString table = addresstable::DefaultTableText();
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    app.waitUntilToolsRead();
    const QString manifest = launch::WorkspaceManifestPath();
    // Frees the place, as none of the entries could be made over an existing file.
    QVERIFY(QFile::rename(manifest, manifest + ".old"));
    QVERIFY(entry.make(manifest));

    // A reader left waiting on a FIFO is let go by a writer that comes and goes, and the test
    // then fails.
    std::mutex lock;
    std::condition_variable answered;
    bool flashed = false;
    bool waitedOn = false;
    std::thread watchdog([&] {
        std::unique_lock held(lock);
        // The condition is checked before waiting and after each wake-up, so a flash that ends
        // before this thread gets here, or a wake-up without cause, does no harm. After five
        // seconds without an answer the wait gives up.
        if (answered.wait_for(held, std::chrono::seconds(5), [&] { return flashed; }))
            return;
        waitedOn = true;
        // Without waiting: if nobody reads the FIFO, the open fails at once. If the flash is stuck
        // in opening it, this succeeds and frees it, and closing the end again lets the reader
        // find the end of the file.
        const int writer = ::open(QFile::encodeName(manifest).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    });
    const StatusUpdate status = flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table);
    {
        // The flag is set under the lock, so the change can't fall between the other thread's
        // check and its wait and be missed.
        const std::lock_guard held(lock);
        flashed = true;
    }
    answered.notify_all();
    // Joined before the first check: a check that fails returns, and destroying a thread that was
    // not joined ends the program. It also makes waitedOn readable without the lock.
    watchdog.join();

    QVERIFY2(!waitedOn, "the flash waited on what is at the manifest's place");
    // Both values go into one call of arg, so a percent sign followed by a digit in the path is
    // not taken for a place to fill.
    QCOMPARE(status,
             NotDone(QStringLiteral("can't read the workspace's manifest \"%1\": %2!")
                         .arg(KeptAsWritten(fileops::DisplayPath(manifest)), why)));
    // The one start is that of the first flash. The workspace is still the first layout, neither
    // trashed nor changed.
    QCOMPARE(app.launcher.starts.size(), 1);
    QVERIFY(app.env.trashedFrom(app.driveC("nk_files")).isEmpty());
    QCOMPARE(app.tree("nk_files"), kFlashLayoutNk);

    // The FIFO, the socket and the link are removed as files, with the link's target staying; the
    // folder needs rmdir.
    QVERIFY(QFile::remove(manifest) || QDir().rmdir(manifest));
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    // With no manifest there is nothing to prove the workspace by, so it is laid out anew although
    // its files were right all along.
    QCOMPARE(app.env.trashedFrom(app.driveC("nk_files")).size(), 1);
    QCOMPARE(differingFromTheSources(app), QStringList());
    QCOMPARE(app.waitForStarts(2).size(), 2);
}

// A manifest that cannot be written leaves no layout to trust: said on the status line, and
// the workspace matches no selection. Its few bytes are taken by the file's buffer and fail
// only when flushed. Once there is room again, the same flash lays out and starts the tool.
void TestFlashing::unwritableManifestIsReported()
{
    Installation app;
    // The prefix, where the manifest is kept, on a disk of its own, drive C on another.
    const SmallDisk prefixDisk(app.env.root() + "/wine", 64, 32);
    // Mounting needs rights or features the host may not give, so the test is skipped with the
    // reason and does not fail.
    if (!prefixDisk.mounted())
        QSKIP(qPrintable(prefixDisk.whyNot()));
    // Drive C lies inside the prefix, so its disk is mounted after the prefix's. Being declared
    // later, it is also destroyed first.
    const SmallDisk driveCDisk(app.env.driveC(), 1024, 256);
    QVERIFY(driveCDisk.mounted());
    // Only the prefix's disk is filled. The files of the layout go to drive C, which has room, so
    // writing the manifest is the step that fails.
    prefixDisk.fillBytes();
    const QString table = addresstable::DefaultTableText();
    const QString manifest = launch::WorkspaceManifestPath();

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             NotDone(QStringLiteral("can't write the workspace's manifest \"%1\": the disk is full!")
                         .arg(KeptAsWritten(fileops::DisplayPath(manifest)))));
    // The files may all be in place, but without a manifest they can't be proved later, so the
    // layout doesn't count as prepared.
    QCOMPARE(app.state.PreparedKey(), RunState::kForceLayout);
    app.waitUntilToolsRead();
    // Waits for no start and expects an empty list: the tool must not run on a workspace that was
    // not recorded.
    QCOMPARE(app.waitForStarts(0), QList<StandInStart>());

    // The file that took up the room on the prefix's disk.
    QVERIFY(QFile::remove(app.env.root() + "/wine/.filler"));
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    QCOMPARE(app.state.PreparedKey(), QStringLiteral("32105.31"));
    QCOMPARE(app.waitForStarts(1), QList<StandInStart>{app.flashStart({"00260000"})});
}

// A layout onto a full drive C says so and leaves no half file where the tool would read it,
// nor a file of its own beside one. Once there is room again, the same flash lays the whole
// workspace out and starts the tool.
void TestFlashing::fullDriveCLeavesNoHalfFile()
{
    Installation app;
    const SmallDisk driveCDisk(app.env.driveC(), 1024, 256);
    if (!driveCDisk.mounted())
        QSKIP(qPrintable(driveCDisk.whyNot()));
    // Filled before the flash, so the very first layout meets a disk without room.
    driveCDisk.fillBytes();
    const QString table = addresstable::DefaultTableText();

    const StatusUpdate full = flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table);
    // Only the end of the text is checked, which leaves open the file or folder at which the room
    // ran out.
    QVERIFY2(full.text().endsWith(u"THE DISK IS FULL!"), qPrintable(full.text()));
    QCOMPARE(app.state.PreparedKey(), RunState::kForceLayout);
    for (const auto& [target, source] : k3210St32Boot2Files) {
        // A file may be absent, but one that exists under its final name must be whole. Small
        // files can still fit where a larger one fails.
        if (QFileInfo::exists(app.driveC(target)))
            QCOMPARE(app.workspaceFile(target), app.programFile(source));
    }
    // A copy in progress has a name containing this mark until it is complete; after a failure
    // none may remain in either folder.
    for (const QString folder : {u"flasher"_s, u"nk_files"_s}) {
        for (const QString& name : app.tree(folder))
            QVERIFY2(!name.contains(u".quorlin-copy-"), qPrintable(name));
    }
    app.waitUntilToolsRead();
    QCOMPARE(app.waitForStarts(0), QList<StandInStart>());

    // Makes room again and at the same time removes the one foreign file from drive C.
    QVERIFY(QFile::remove(app.env.driveC() + "/.filler"));
    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher, k3210St32Boot2, table),
             StartedWithoutWindow());
    QCOMPARE(differingFromTheSources(app), QStringList());
    QCOMPARE(app.waitForStarts(1), QList<StandInStart>{app.flashStart({"00260000"})});
}

// A name from an old archive, in Windows-1252 bytes that are not UTF-8: listed as the code page
// reads it, and found again by the flash, which lays it out under the name the window shows.
void TestFlashing::imageNamedInAnotherCodePageFlashes()
{
    Installation app;
    // The flash needs a configuration named after the model, so one is written for 3310 to leave
    // the image's name as the only difficulty.
    TestEnvironment::writeFile(app.program("cfg/3310.cfg"), "[3310]\n");
    // The literal is split after \xe9 because a hex escape takes as many hex digits as follow:
    // written together, the "1a" would be read as part of the number.
    const QByteArray image = QFile::encodeName(app.program("flashe/"))
        + "3310-\xe9"
          "1a.fls";
    // Made with the system call, which takes the bytes as they are; a name held in a QString would
    // be encoded anew and not give this lone byte. O_EXCL makes sure that the file is new.
    const int handle = ::open(image.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(handle >= 0);
    QCOMPARE(::write(handle, "latin-1 image", 13), ssize_t(13));
    ::close(handle);

    // In Windows-1252 the byte E9 is the letter é, U+00E9, so this is the name as a reader of that
    // code page sees it, without the ending.
    const QString caption = QStringLiteral("3310-\u00e91a");
    QVERIFY(catalogue::ScanFirmware(app.env.programFolder(), {"3210", "3310"})
                .contains(catalogue::CatalogueButton{1, caption}));
    // Model and version are taken from the caption, so the flash gets nothing but the decoded text
    // and must find the file with the undecoded name from it.
    const catalogue::Selection selection = catalogue::SelectionFromCaption(caption);

    QCOMPARE(flashing::Flash(app.state, app.desktop, app.launcher,
                             choiceOf(selection.model, selection.version, kNormal, true),
                             addresstable::DefaultTableText()),
             StartedWithoutWindow());
    // The copy carries the decoded name, so on disk it differs in bytes from its source; the
    // comparison of the content shows that the right file was found.
    QCOMPARE(app.tree("nk_files"), (QStringList{"3310-\u00e91a.fls", "boot.bin", "f_loader.bin"}));
    QCOMPARE(app.workspaceFile("nk_files/3310-\u00e91a.fls"), QByteArray("latin-1 image"));
    QCOMPARE(app.waitForStarts(1).size(), 1);
}

// Makes a main function with a QApplication, which the progress window needs. The generated moc
// code is included below because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(TestFlashing)
#include "tst_flashing.moc"

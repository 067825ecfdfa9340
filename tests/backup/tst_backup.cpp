#include "address_table/default_table.h"
#include "awaited_progress.h"
#include "backup/backup.h"
#include "flashing/flashing.h"
#include "installation.h"
#include "run_state/run_state.h"
#include "scripted_desktop.h"
#include "status_printing.h"
#include "test_environment.h"
#include "umask_setting.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kNk = QStringLiteral("nk_files");
const QString kFl = QStringLiteral("flasher");
const QString kBackupNk = QStringLiteral("e_nk");
const QString kBackupFl = QStringLiteral("e_fl");
const QStringList kAllFolders{kNk, kFl, kBackupNk, kBackupFl};

// Finished actions are expected as Settled updates, refusals and failures as Passing ones.
const StatusUpdate kRestored = StatusUpdate::Settled(QStringLiteral("Quorlin: DONE! BACKUP RESTORED"));
const StatusUpdate kCreated = StatusUpdate::Settled(QStringLiteral("Quorlin: DONE! BACKUP CREATED"));
const StatusUpdate kDeleted = StatusUpdate::Settled(QStringLiteral("Quorlin: DONE! BACKUP DELETED"));
const StatusUpdate kNoWorkspace = StatusUpdate::Passing(
    QStringLiteral("Quorlin: NOT DONE! CAN'T FIND \"C:\\NK_FILES\" AND \"C:\\FLASHER\"!"));

// A click that the run refuses leaves no words and no caption.
bool refused(const backup::BackupReport& report)
{
    // Not the only kind of refusal: a click while the tool runs also leaves the caption alone, but
    // does give words.
    return !report.status.hasText() && !report.caption;
}

// The backup button's caption after a click.
QString captionOf(const backup::BackupReport& report)
{
    return report.caption.value_or(QStringLiteral("(unchanged)"));
}

// Put into the state before a click, so that a test can see whether the click kept it or replaced
// it with kForceLayout.
const QString kFlashedKey = QStringLiteral("32105.31");

// Folder of drive C -> the folder whose original tree it holds.
using Contents = QMap<QString, QString>;

// A small tree whose names tell which folder it was first written to.
QStringList treeOf(const QString& origin)
{
    // For nk_files this gives .nk_files, nk_files.cfg, sub/ and sub/nk_files.bin. The hidden file
    // and the subfolder prove that a copy takes those along. Disk::fill must write exactly these
    // names, so change the two together.
    QStringList entries{'.' + origin, origin + ".cfg", "sub/", "sub/" + origin + ".bin"};
    entries.sort();
    return entries;
}

// Drive C, the trash, the desktop and the launcher of one test.
class Disk {
public:
    // Members are made before the constructor's body runs, so env is ready here although it is
    // declared further down. The current folder belongs to the whole process, hence each Disk sets
    // its own.
    Disk() { QDir::setCurrent(env.programFolder()); }

    QString host(const QString& folder) const { return env.driveC() + '/' + folder; }
    void fill(const QString& folder)
    {
        TestEnvironment::writeFile(host(folder) + "/." + folder, folder.toUtf8());
        TestEnvironment::writeFile(host(folder) + '/' + folder + ".cfg", "cfg");
        TestEnvironment::writeFile(host(folder) + "/sub/" + folder + ".bin", "bin");
    }
    void fill(const QStringList& folders)
    {
        for (const QString& folder : folders)
            fill(folder);
    }
    // A plain file with the folder's name counts as absent, which the blocker files in failedStep
    // rely on.
    bool present(const QString& folder) const { return QFileInfo(host(folder)).isDir(); }
    QStringList tree(const QString& folder) const { return TestEnvironment::tree(host(folder)); }
    // The trees moved to the trash from this folder.
    QList<QStringList> trashed(const QString& folder) const
    {
        // One list for each time the folder was trashed, so a folder moved there twice would not
        // pass for one moved once.
        QList<QStringList> trees;
        for (const QString& name : env.trashedFrom(host(folder)))
            trees << TestEnvironment::tree(env.trashFiles() + '/' + name);
        return trees;
    }
    // Every folder holds the tree named for it, and nothing else is there.
    void verify(const Contents& after, const Contents& trashedOrigins) const
    {
        // Walks all four folders, not just those listed: one missing from after must be gone, and
        // one missing from trashedOrigins must have nothing in the trash. A failed check returns
        // from this function only; the test is marked as failed, but its caller goes on.
        for (const QString& folder : kAllFolders) {
            if (after.contains(folder))
                QCOMPARE(tree(folder), treeOf(after[folder]));
            else
                QVERIFY2(!present(folder), qPrintable(folder + " is gone"));
            const QList<QStringList> expected = trashedOrigins.contains(folder)
                ? QList<QStringList>{treeOf(trashedOrigins[folder])}
                : QList<QStringList>{};
            QCOMPARE(trashed(folder), expected);
        }
    }

    TestEnvironment env;
    ScriptedDesktop desktop;
    launch::ToolLauncher launcher;
};

// Maps each folder to itself. For the trash it means that each of these folders went there with
// its own tree.
Contents unchanged(const QStringList& folders)
{
    Contents contents;
    for (const QString& folder : folders)
        contents[folder] = folder;
    return contents;
}

// One of the buttons that change drive C, pressed; its status line's words.
struct Press {
    std::function<StatusUpdate(Installation&)> click;
};

flashing::FlashChoice flash3210()
{
    flashing::FlashChoice choice{QStringLiteral("3210"), QStringLiteral("5.31"), {}, true};
    choice.loaderSelected[0] = true;
    return choice;
}

const Press kFlash{[](Installation& app) {
    return flashing::Flash(app.state, app.desktop, app.launcher, flash3210(),
                           addresstable::DefaultTableText());
}};
const Press kRun{[](Installation& app) { return flashing::RunTool(app.state, app.launcher); }};
const Press kDefaultWorkspace{
    [](Installation& app) { return flashing::CreateDefaultWorkspace(app.state, app.desktop, app.launcher); }};
const Press kBackup{
    [](Installation& app) { return backup::BackupClick(app.state, app.desktop, app.launcher).status; }};
const Press kDelete{
    [](Installation& app) { return backup::DeleteClick(app.state, app.desktop, app.launcher).status; }};

// Opens every entry below a host folder, and the folder itself, to everyone, as an archive
// unpacked with its modes may leave them: a file with a run bit 0777, any other 0666, a folder 0777.
void openToEveryone(const QString& hostFolder)
{
    QDirIterator walk(hostFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    QStringList entries{hostFolder};
    while (walk.hasNext())
        entries << walk.next();
    for (const QString& entry : entries) {
        const QFileInfo info(entry);
        const mode_t mode = info.isDir() || info.isExecutable() ? 0777 : 0666;
        ::chmod(QFile::encodeName(entry).constData(), mode);
    }
}

// Each entry below a host folder, and the folder itself, that has not the mode a copy of an
// entry opened to everyone has under the umask: "<path> <mode>".
QStringList wrongModes(const QString& hostFolder, mode_t umask)
{
    QDirIterator walk(hostFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    QStringList entries{hostFolder};
    while (walk.hasNext())
        entries << walk.next();
    QStringList wrong;
    for (const QString& entry : entries) {
        struct stat status {};
        if (::lstat(QFile::encodeName(entry).constData(), &status) != 0)
            return {entry + " is gone"};
        const mode_t opened = S_ISDIR(status.st_mode) || (status.st_mode & S_IXUSR) ? 0777 : 0666;
        const mode_t expected = opened & ~umask & ~mode_t(022);
        if ((status.st_mode & 07777) != expected)
            wrong << QStringLiteral("%1 %2, not %3")
                         .arg(entry)
                         .arg(status.st_mode & 07777, 0, 8)
                         .arg(expected, 0, 8);
    }
    return wrong;
}

// What makes drive C one that others could change.
enum class DriveCFault { DriveCWritableByOthers, PrefixOfAnotherUser };

} // namespace

enum class Action { Restore, Create, None };
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Press)
Q_DECLARE_METATYPE(DriveCFault)

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void backupButtonOverDiskStates_data();
    void backupButtonOverDiskStates();
    void createRestoreCreate();
    void deleteButton_data();
    void deleteButton();
    void filesMissingChangesNothing();
    void failedStep_data();
    void failedStep();
    void restoreNeverCopiesIntoACaseTwin();
    void refusedWhileToolRuns();
    void copiesIntoDriveCAreTheUsersAlone_data();
    void copiesIntoDriveCAreTheUsersAlone();
    void driveCOthersCanChangeIsNeverTouched_data();
    void driveCOthersCanChangeIsNeverTouched();
    void copyKeepsTheEventsGoing_data();
    void copyKeepsTheEventsGoing();
    void copyCancelled_data();
    void copyCancelled();
};

void TestBackup::backupButtonOverDiskStates_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<Action>("action");

    const QStringList backupBoth{kBackupNk, kBackupFl}, workspaceBoth{kNk, kFl};
    const QStringList onlyBackupNk{kBackupNk}, onlyBackupFl{kBackupFl}, onlyNk{kNk}, onlyFl{kFl}, none;
    const auto row = [](const char* name, const QStringList& backups, const QStringList& workspace,
                        Action action) { QTest::newRow(name) << backups + workspace << action; };

    // The sixteen rows pair four backup states with four workspace states. A full backup means
    // restore, whatever the workspace holds; otherwise a full workspace means create; in the
    // remaining rows nothing can be done.
    row("backup both, workspace both", backupBoth, workspaceBoth, Action::Restore);
    row("backup both, only nk_files", backupBoth, onlyNk, Action::Restore);
    row("backup both, only flasher", backupBoth, onlyFl, Action::Restore);
    row("backup both, no workspace", backupBoth, none, Action::Restore);
    row("only e_nk, workspace both", onlyBackupNk, workspaceBoth, Action::Create);
    row("only e_nk, only nk_files", onlyBackupNk, onlyNk, Action::None);
    row("only e_nk, only flasher", onlyBackupNk, onlyFl, Action::None);
    row("only e_nk, no workspace", onlyBackupNk, none, Action::None);
    row("only e_fl, workspace both", onlyBackupFl, workspaceBoth, Action::Create);
    row("only e_fl, only nk_files", onlyBackupFl, onlyNk, Action::None);
    row("only e_fl, only flasher", onlyBackupFl, onlyFl, Action::None);
    row("only e_fl, no workspace", onlyBackupFl, none, Action::None);
    row("no backup, workspace both", none, workspaceBoth, Action::Create);
    row("no backup, only nk_files", none, onlyNk, Action::None);
    row("no backup, only flasher", none, onlyFl, Action::None);
    row("no backup, no workspace", none, none, Action::None);
}

void TestBackup::backupButtonOverDiskStates()
{
    QFETCH(QStringList, before);
    QFETCH(Action, action);
    Disk disk;
    disk.fill(before);
    RunState state;
    state.setPreparedKey(kFlashedKey);

    QCOMPARE(backup::CaptionFromDisk(), action == Action::Restore ? "RESTORE!" : "CREATE!");
    const backup::BackupReport report = backup::BackupClick(state, disk.desktop, disk.launcher);
    QCOMPARE(state.PreparedKey(), RunState::kForceLayout);
    QCOMPARE(disk.desktop.questions, QStringList());

    Contents after, trashed;
    switch (action) {
    case Action::Restore:
        QCOMPARE(report.status, kRestored);
        QCOMPARE(captionOf(report), "CREATE!");
        after = {{kNk, kBackupNk}, {kFl, kBackupFl}};
        trashed = unchanged(before);
        break;
    case Action::Create:
        QCOMPARE(report.status, kCreated);
        QCOMPARE(captionOf(report), "RESTORE!");
        // A lone backup folder is stale: it goes to the trash and a whole new copy is made.
        after = {{kNk, kNk}, {kFl, kFl}, {kBackupNk, kNk}, {kBackupFl, kFl}};
        trashed = unchanged(before);
        trashed.remove(kNk);
        trashed.remove(kFl);
        break;
    case Action::None:
        QCOMPARE(report.status, kNoWorkspace);
        QCOMPARE(captionOf(report), "N/A");
        after = unchanged(before);
        break;
    }
    disk.verify(after, trashed);
}

void TestBackup::createRestoreCreate()
{
    Disk disk;
    disk.fill({kNk, kFl});
    RunState state;

    backup::BackupReport report = backup::BackupClick(state, disk.desktop, disk.launcher);
    QCOMPARE(report.status, kCreated);
    QCOMPARE(captionOf(report), "RESTORE!");

    // A later flash lays the workspace out anew.
    TestEnvironment::writeFile(disk.host(kNk) + "/3210-531.fls", "image");
    state.setPreparedKey(kFlashedKey);

    report = backup::BackupClick(state, disk.desktop, disk.launcher);
    QCOMPARE(report.status, kRestored);
    QCOMPARE(captionOf(report), "CREATE!");
    QCOMPARE(state.PreparedKey(), RunState::kForceLayout);
    QCOMPARE(disk.tree(kNk), treeOf(kNk));
    QStringList flashed = treeOf(kNk) << "3210-531.fls";
    flashed.sort();
    QCOMPARE(disk.trashed(kNk), QList<QStringList>{flashed});

    report = backup::BackupClick(state, disk.desktop, disk.launcher);
    QCOMPARE(report.status, kCreated);
    QCOMPARE(captionOf(report), "RESTORE!");
    QCOMPARE(disk.tree(kBackupNk), treeOf(kNk));
    QCOMPARE(disk.tree(kBackupFl), treeOf(kFl));
}

void TestBackup::deleteButton_data()
{
    QTest::addColumn<QStringList>("backupFolders");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("only e_nk") << QStringList{kBackupNk};
    QTest::newRow("only e_fl") << QStringList{kBackupFl};
    QTest::newRow("both") << QStringList{kBackupNk, kBackupFl};
}

void TestBackup::deleteButton()
{
    QFETCH(QStringList, backupFolders);
    Disk disk;
    disk.fill(backupFolders + QStringList{kNk, kFl});
    RunState state;
    state.setPreparedKey(kFlashedKey);

    const backup::BackupReport report = backup::DeleteClick(state, disk.desktop, disk.launcher);
    QCOMPARE(report.status, kDeleted);
    QCOMPARE(captionOf(report), "CREATE!");
    QCOMPARE(state.PreparedKey(), kFlashedKey);
    disk.verify(unchanged({kNk, kFl}), unchanged(backupFolders));
}

void TestBackup::filesMissingChangesNothing()
{
    Disk disk;
    disk.fill(kAllFolders);
    RunState state;
    state.setPreparedKey(kFlashedKey);
    state.setFilesMissing(true);

    QVERIFY(refused(backup::BackupClick(state, disk.desktop, disk.launcher)));
    QVERIFY(refused(backup::DeleteClick(state, disk.desktop, disk.launcher)));
    QCOMPARE(state.PreparedKey(), kFlashedKey);
    disk.verify(unchanged(kAllFolders), {});

    // The caption still follows the disk.
    QCOMPARE(backup::CaptionFromDisk(), "RESTORE!");
    QVERIFY(QDir(disk.host(kBackupFl)).removeRecursively());
    QCOMPARE(backup::CaptionFromDisk(), "CREATE!");
}

// A step that fails stops the action; the status line names it and the caption tells
// what the disk now holds.
void TestBackup::failedStep_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("blocker"); // "trash": the trash is unusable; else a plain file of drive C
    QTest::addColumn<bool>("deleteButton");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Contents>("after");
    QTest::addColumn<Contents>("trashed");

    const QStringList all = kAllFolders;
    // The message names flasher although nk_files is there as well, which pins the order: flasher
    // is the first to go, and a failure there stops the restore before any copying.
    QTest::newRow("restore: old workspace cannot go, nothing is copied")
        << all << u"trash"_s << false
        << u"Quorlin: NOT DONE! CAN'T DELETE \"C:\\FLASHER\": THE TRASH CAN'T BE MADE!"_s << u"RESTORE!"_s
        << unchanged(all) << Contents{};
    // With no old workspace the trash is first needed after both copies are made. All four folders
    // are left, and as the backup is still full the caption stays RESTORE!.
    QTest::newRow("restore: backup cannot go after the copies")
        << QStringList{kBackupNk, kBackupFl} << u"trash"_s << false
        << u"Quorlin: NOT DONE! CAN'T DELETE \"C:\\E_FL\": THE TRASH CAN'T BE MADE!"_s << u"RESTORE!"_s
        << Contents{{kNk, kBackupNk}, {kFl, kBackupFl}, {kBackupNk, kBackupNk}, {kBackupFl, kBackupFl}}
        << Contents{};
    // A plain file sits where flasher should go. By then the old nk_files is in the trash and its
    // copy is back, so nk_files is copied first; both backup folders stay for another try.
    QTest::newRow("restore: copy back fails, backup stays")
        << QStringList{kBackupNk, kBackupFl, kNk} << kFl << false
        << u"Quorlin: NOT DONE! CAN'T COPY \"C:\\E_FL\" TO \"C:\\FLASHER\": A FILE IS IN THE WAY!"_s
        << u"RESTORE!"_s << Contents{{kNk, kBackupNk}, {kBackupNk, kBackupNk}, {kBackupFl, kBackupFl}}
        << Contents{{kNk, kNk}};
    QTest::newRow("create: lone backup folder cannot go, nothing is copied")
        << QStringList{kBackupNk, kNk, kFl} << u"trash"_s << false
        << u"Quorlin: NOT DONE! CAN'T DELETE \"C:\\E_NK\": THE TRASH CAN'T BE MADE!"_s << u"CREATE!"_s
        << unchanged({kBackupNk, kNk, kFl}) << Contents{};
    // e_nk is already copied when e_fl meets the plain file. The half backup, holding the tree of
    // nk_files, is cleared away so that it cannot pass for a full one.
    QTest::newRow("create: second copy fails, half backup goes to the trash")
        << QStringList{kNk, kFl} << kBackupFl << false
        << u"Quorlin: NOT DONE! CAN'T COPY \"C:\\FLASHER\" TO \"C:\\E_FL\": A FILE IS IN THE WAY!"_s
        << u"CREATE!"_s << unchanged({kNk, kFl}) << Contents{{kBackupNk, kNk}};
    // As with the workspace, the second folder of the pair goes first, so a failure on e_fl leaves
    // e_nk untouched too.
    QTest::newRow("delete: backup cannot go")
        << all << u"trash"_s << true
        << u"Quorlin: NOT DONE! CAN'T DELETE \"C:\\E_FL\": THE TRASH CAN'T BE MADE!"_s << u"RESTORE!"_s
        << unchanged(all) << Contents{};
}

void TestBackup::failedStep()
{
    QFETCH(QStringList, before);
    QFETCH(QString, blocker);
    QFETCH(bool, deleteButton);
    QFETCH(QString, status);
    QFETCH(QString, caption);
    QFETCH(Contents, after);
    QFETCH(Contents, trashed);
    Disk disk;
    disk.fill(before);
    const QString blockingFile =
        blocker == "trash" ? disk.env.home() + "/.local/share/Trash" : disk.host(blocker);
    TestEnvironment::writeFile(blockingFile, "in the way");
    RunState state;

    const backup::BackupReport report = deleteButton
        ? backup::DeleteClick(state, disk.desktop, disk.launcher)
        : backup::BackupClick(state, disk.desktop, disk.launcher);
    QCOMPARE(report.status, StatusUpdate::Passing(status));
    QCOMPARE(captionOf(report), caption);
    disk.verify(after, trashed);
    QCOMPARE(TestEnvironment::readFile(blockingFile), QByteArray("in the way"));
}

// Names compare without regard to letter case, so after "flasher" has gone to the trash
// "FLASHER" still answers to c:\flasher, and a copy would land inside it.
void TestBackup::restoreNeverCopiesIntoACaseTwin()
{
    Disk disk;
    disk.fill(kAllFolders);
    TestEnvironment::writeFile(disk.host("FLASHER") + "/own.txt", "own");
    RunState state;

    const backup::BackupReport report = backup::BackupClick(state, disk.desktop, disk.launcher);
    QCOMPARE(report.status.text(),
             "Quorlin: NOT DONE! CAN'T DELETE \"C:\\FLASHER\": ANOTHER IN OTHER LETTER CASE STAYS!");
    QCOMPARE(captionOf(report), "RESTORE!");
    QCOMPARE(disk.tree("FLASHER"), QStringList{"own.txt"});
    disk.verify(Contents{{kNk, kNk}, {kBackupNk, kBackupNk}, {kBackupFl, kBackupFl}}, Contents{{kFl, kFl}});
}

// The tool reads the workspace while it runs: neither button touches a folder then, and the
// caption stays as it was.
void TestBackup::refusedWhileToolRuns()
{
    Disk disk;
    disk.fill(kAllFolders);
    RunState state;
    state.setPreparedKey(kFlashedKey);
    state.toolStarted(QStringLiteral("c:\\flasher\\flasher.com"));
    const StatusUpdate stillRunning =
        StatusUpdate::Passing("Quorlin: NOT DONE! FLASHER.COM IS STILL RUNNING!");

    for (const auto& report : {backup::BackupClick(state, disk.desktop, disk.launcher),
                               backup::DeleteClick(state, disk.desktop, disk.launcher)}) {
        QCOMPARE(report.status, stillRunning);
        QCOMPARE(captionOf(report), QStringLiteral("(unchanged)"));
    }
    QCOMPARE(state.PreparedKey(), kFlashedKey);
    disk.verify(unchanged(kAllFolders), {});
}

void TestBackup::copiesIntoDriveCAreTheUsersAlone_data()
{
    QTest::addColumn<QList<Press>>("before");
    QTest::addColumn<QStringList>("openedToEveryone"); // "program" or folders of drive C
    QTest::addColumn<Press>("press");
    QTest::addColumn<QStringList>("copies"); // folders of drive C
    QTest::addColumn<int>("umask");
    const QStringList workspace{kFl, kNk}, backup{kBackupFl, kBackupNk}, program{"program"};
    for (const int umask : {022, 077}) {
        const auto row = [umask](const char* name) -> QTestData& {
            return QTest::addRow("%s, umask %03o", name, umask);
        };
        row("flash layout") << QList<Press>{} << program << kFlash << workspace << umask;
        row("default workspace") << QList<Press>{} << program << kDefaultWorkspace << workspace << umask;
        row("backup") << QList<Press>{kDefaultWorkspace} << workspace << kBackup << backup << umask;
        row("restore") << QList<Press>{kDefaultWorkspace, kBackup} << backup << kBackup << workspace << umask;
    }
}

// A program folder or workspace whose files anyone may write (from an archive that kept its
// modes) gives drive C copies masked by the user's umask, as `cp` makes them, which nobody else
// may write: another user could otherwise replace the tool the next flash runs.
void TestBackup::copiesIntoDriveCAreTheUsersAlone()
{
    QFETCH(QList<Press>, before);
    QFETCH(QStringList, openedToEveryone);
    QFETCH(Press, press);
    QFETCH(QStringList, copies);
    QFETCH(int, umask);
    Installation app;
    for (const Press& step : before) {
        const StatusUpdate done = step.click(app);
        QVERIFY2(done.settles(), qPrintable(done.text()));
    }
    for (const QString& folder : openedToEveryone)
        openToEveryone(folder == u"program" ? app.env.programFolder() : app.driveC(folder));
    const UmaskSetting mask{mode_t(umask)};

    const StatusUpdate status = press.click(app);
    QVERIFY2(!IsNotDoneStatus(status.text()), qPrintable(status.text()));
    for (const QString& folder : copies) {
        QVERIFY2(!app.tree(folder).isEmpty(), qPrintable(folder));
        QCOMPARE(wrongModes(app.driveC(folder), mode_t(umask)), QStringList());
    }
}

void TestBackup::driveCOthersCanChangeIsNeverTouched_data()
{
    QTest::addColumn<DriveCFault>("fault");
    QTest::addColumn<Press>("press");
    QTest::addColumn<QString>("failure"); // <folder>: the folder at fault and why
    const QList<std::pair<DriveCFault, const char*>> faults{
        {DriveCFault::DriveCWritableByOthers, "drive_c writable by others"},
        {DriveCFault::PrefixOfAnotherUser, "prefix another user's"},
    };
    for (const auto& [fault, name] : faults) {
        QTest::addRow("%s: flash", name) << fault << kFlash << u"can't delete \"c:\\flasher\": <folder>!"_s;
        QTest::addRow("%s: run", name)
            << fault << kRun << u"can't start \"c:\\flasher\\flasher.com\": <folder>!"_s;
        QTest::addRow("%s: default workspace", name)
            << fault << kDefaultWorkspace << u"can't delete \"c:\\flasher\": <folder>!"_s;
        QTest::addRow("%s: backup", name) << fault << kBackup << u"<folder>!"_s;
        QTest::addRow("%s: delete", name) << fault << kDelete << u"can't delete \"c:\\e_fl\": <folder>!"_s;
    }
}

// A drive C that others could change is never written to and no tool is started on it: each
// button says which folder is at fault and why, the folder's name as the host writes it.
void TestBackup::driveCOthersCanChangeIsNeverTouched()
{
    QFETCH(DriveCFault, fault);
    QFETCH(Press, press);
    QFETCH(QString, failure);
    const passwd* nobody = ::getpwnam("nobody");
    if (fault == DriveCFault::PrefixOfAnotherUser && (::geteuid() != 0 || !nobody))
        QSKIP("giving the prefix to another user needs root and the user nobody");
    Installation app;
    QVERIFY(kDefaultWorkspace.click(app).settles());
    QCOMPARE(kBackup.click(app), kCreated);
    const QString prefix = app.env.root() + "/wine";
    QString folder;
    if (fault == DriveCFault::DriveCWritableByOthers) {
        QVERIFY(::chmod(QFile::encodeName(app.env.driveC()).constData(), 0777) == 0);
        folder = "drive C \"" + KeptAsWritten(app.env.driveC()) + "\": others can write to it";
    } else {
        QVERIFY(::chown(QFile::encodeName(prefix).constData(), nobody->pw_uid, gid_t(-1)) == 0);
        folder = "the Wine prefix \"" + KeptAsWritten(prefix) + "\": it belongs to another user";
    }
    const QStringList before = TestEnvironment::tree(prefix);
    const QString trash = app.env.home() + "/.local/share/Trash";
    const QStringList trashBefore = TestEnvironment::tree(trash);
    app.launcher.starts.clear();

    QCOMPARE(press.click(app), NotDone(failure.replace("<folder>", folder)));
    QCOMPARE(app.launcher.starts.size(), 0);
    QCOMPARE(TestEnvironment::tree(prefix), before);
    QCOMPARE(TestEnvironment::tree(trash), trashBefore);
}

void TestBackup::copyKeepsTheEventsGoing_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("the backup's copies") << false;
    QTest::newRow("the restore's copies") << true;
}

// While a large workspace is backed up or restored, the events go on; every workspace action
// they start is refused until the copies are done.
void TestBackup::copyKeepsTheEventsGoing()
{
    QFETCH(bool, restore);
    Installation app;
    QVERIFY(kDefaultWorkspace.click(app).settles());
    const QByteArray image(64 << 20, 'i');
    TestEnvironment::writeFile(app.driveC("nk_files/3210-531.fls"), image);
    if (restore)
        QCOMPARE(kBackup.click(app), kCreated);
    const QStringList workspace = app.tree(kNk);
    int firedWhileBusy = 0;
    QList<StatusUpdate> refusals;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (!app.state.busy() || firedWhileBusy++ > 0)
            return;
        for (const Press& press : {kFlash, kRun, kDefaultWorkspace, kBackup, kDelete})
            refusals << press.click(app);
    });
    ticks.start(0);

    QCOMPARE(kBackup.click(app), restore ? kRestored : kCreated);
    ticks.stop();
    QVERIFY(firedWhileBusy > 0);
    const StatusUpdate busy = StatusUpdate::Passing("Quorlin: NOT DONE! A COPY IS STILL RUNNING!");
    QCOMPARE(refusals, QList<StatusUpdate>(5, busy));
    QVERIFY(!app.state.busy());
    QCOMPARE(app.launcher.starts.size(), 0);
    QCOMPARE(app.tree(restore ? kNk : kBackupNk), workspace);
    QCOMPARE(app.workspaceFile((restore ? kNk : kBackupNk) + "/3210-531.fls"), image);
}

void TestBackup::copyCancelled_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("caption");
    QTest::newRow("backup")
        << false
        << u"Quorlin: NOT DONE! CAN'T COPY \"C:\\NK_FILES\" TO \"C:\\E_NK\": THE COPY WAS "
           "CANCELLED!"_s
        << u"CREATE!"_s;
    QTest::newRow("restore")
        << true
        << u"Quorlin: NOT DONE! CAN'T COPY \"C:\\E_NK\" TO \"C:\\NK_FILES\": THE COPY WAS "
           "CANCELLED!"_s
        << u"RESTORE!"_s;
}

// The copies show the progress window of long work, whose Cancel calls them off as a failed
// copy stops them: no half backup stays, a restore keeps the backup; the next click goes through.
void TestBackup::copyCancelled()
{
    QFETCH(bool, restore);
    QFETCH(QString, status);
    QFETCH(QString, caption);
    Installation app;
    QVERIFY(kDefaultWorkspace.click(app).settles());
    if (restore)
        QCOMPARE(kBackup.click(app), kCreated);
    const QStringList workspace = app.tree(kNk);
    WindowAwaitingDesktop awaiting;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QProgressDialog* window = shownProgressWindow(); window && !awaiting.windowSeen) {
            window->findChild<QPushButton*>()->click();
            awaiting.windowSeen = true;
        }
    });
    watch.start(10);

    const backup::BackupReport cancelled = backup::BackupClick(app.state, awaiting, app.launcher);
    watch.stop();
    QVERIFY(awaiting.windowSeen);
    QCOMPARE(cancelled.status, StatusUpdate::Passing(status));
    QCOMPARE(captionOf(cancelled), caption);
    QVERIFY(!app.state.busy());
    if (restore) {
        QCOMPARE(app.tree(kBackupNk), workspace);
    } else {
        QVERIFY(!QFileInfo::exists(app.driveC(kBackupNk)));
        QCOMPARE(app.tree(kNk), workspace);
    }

    QCOMPARE(kBackup.click(app), restore ? kRestored : kCreated);
    QCOMPARE(app.tree(kNk), workspace);
    QCOMPARE(app.tree(kBackupNk), restore ? QStringList{} : workspace);
}

// Runs with a full application object where the GUI modules are linked, unlike the address table
// tests, which use a core application.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"

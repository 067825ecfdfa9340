/*
 * Runs DeleteTree, CopyTree and CopyTreeOnto on real folders and checks what is on the disk
 * afterwards, not only what the call returned. A test builds a world of its own, writes the small
 * tree that kTree lists, runs the operation on it and compares source, target and trash with what
 * they should hold. Deletes that may meet an unusable trash go through deleteWithinBounds, so a
 * hang ends the run. Failures are compared by their reason text, so rewording a message breaks
 * tests here. Cases that need a mounted disk, root or an outside tool skip themselves when it is
 * lacking.
 */
#include "file_ops/drive_paths.h"
#include "file_ops/tree_copy.h"
#include "file_ops/tree_ops.h"
#include "scripted_desktop.h"
#include "small_disk.h"
#include "test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace fileops;

namespace {

// The tree has a hidden file, an executable and a file two folders down, each of which a careless
// walk could lose. kTree lists the same entries, so the two must be changed together.
void writeWorkspaceTree(const QString& hostFolder)
{
    TestEnvironment::writeFile(hostFolder + "/f_loader.bin", "loader");
    TestEnvironment::writeFile(hostFolder + "/sub/deeper/boot.bin", "boot");
    TestEnvironment::writeFile(hostFolder + "/.hidden", "hidden");
    // The execute bit is added to the bits already there; copyTreeIntoMissingTarget checks that a
    // copy keeps it.
    QFile::setPermissions(hostFolder + "/f_loader.bin",
                          QFile::permissions(hostFolder + "/f_loader.bin") | QFile::ExeOwner);
}

// This is the form TestEnvironment::tree returns: sorted relative paths, folders ending in a
// slash. The lists are compared whole, so an extra entry fails a test just as a missing one does.
const QStringList kTree{".hidden", "f_loader.bin", "sub/", "sub/deeper/", "sub/deeper/boot.bin"};

// A delete that waits on a trash that cannot take it would hang the window for ever: it is
// given half a minute, far more than any delete here takes, before the test gives up.
Outcome<> deleteWithinBounds(base::Desktop& desktop, const QString& path)
{
    std::promise<Outcome<>> done;
    // The future has to be taken before the promise is moved into the thread, since a moved-from
    // promise has no state left to give one.
    std::future<Outcome<>> result = done.get_future();
    // The thread is detached because joining it would wait for the very hang this guards against.
    // It holds the desktop by reference, which stays valid: this function returns only once the
    // result is set, and otherwise ends the process. The lambda is mutable because set_value
    // changes the promise it owns.
    std::thread([&desktop, path, promise = std::move(done)]() mutable {
        promise.set_value(DeleteTree(desktop, path));
    }).detach();
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        qCritical("DeleteTree(%s) has not returned after 30 s", qPrintable(path));
        // _Exit ends the whole test program without running destructors or exit handlers, which
        // could block on, or pull objects from under, the thread still at work.
        std::_Exit(1);
    }
    return result.get();
}

// Gives a host path to the unprivileged user nobody, as the suite run as root can; false otherwise.
bool giveToAnotherUser(const QString& hostPath)
{
    const passwd* nobody = ::getpwnam("nobody");
    // The null check must come before nobody is read, as getpwnam gives null for an unknown user.
    // lchown changes a link itself, not what it points to.
    return ::geteuid() == 0 && nobody
        && ::lchown(QFile::encodeName(hostPath).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

// Qt reports the current user's rights in the User flags besides those of owner, group and others.
// With the User flags masked out, a folder of mode 0700 compares equal to the three Owner flags
// alone.
QFile::Permissions modeOf(const QString& path)
{
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// A test world whose drive C is on a small disk of its own: with the home on it too (drive C's
// entries then go to the home trash), or alone (they go to the trash of drive C's own disk).
class SmallDiskWorld {
public:
    // The disk is mounted either on the home or on the folder wine that holds drive C. In the
    // second case the trash is at the top of that mount: for uid 1000 it is wine/.Trash-1000.
    SmallDiskWorld(bool homeOnTheDisk, int kibibytes, int files)
        : disk(homeOnTheDisk ? env.home() : env.root() + "/wine", kibibytes, files),
          trash(homeOnTheDisk ? env.home() + "/.local/share/Trash"
                              : env.root() + "/wine/.Trash-" + QString::number(::getuid())),
          driveC(homeOnTheDisk ? env.home() + "/.wine/drive_c" : env.driveC())
    {
        if (homeOnTheDisk)
            qputenv("WINEPREFIX", QFile::encodeName(env.home() + "/.wine"));
    }

    // A missing info folder also gives an empty list, so a test that expects nothing here makes
    // the folder first.
    QStringList trashed() const
    {
        return QDir(trash + "/info").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Members are initialised in this order and destroyed in reverse. env must stay first: disk,
    // trash and driveC are computed from it, and the disk has to go before the environment it is
    // mounted in.
    TestEnvironment env;
    SmallDisk disk;
    QString trash;
    QString driveC;
};

// What trash-cli's own tools say, run in a folder; empty when trash-cli is not installed.
QString runTrashTool(const QString& tool, const QString& folder, const QByteArray& input = {})
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess run;
    // The folder matters to trash-restore, which offers only what was trashed from where it runs.
    run.setWorkingDirectory(folder);
    run.start(program, {});
    run.write(input);
    // Closing the channel gives the tool an end of input, so one that asks for more stops instead
    // of waiting.
    run.closeWriteChannel();
    // After 30 seconds the tool is killed and then waited for, so that no running process is left
    // when run is destroyed. What it had printed by then is still returned.
    if (!run.waitForFinished(30000)) {
        run.kill();
        run.waitForFinished();
    }
    // Both streams are joined, so a caller that looks for a complaint finds it on whichever the
    // tool used.
    return QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError());
}

// What keeps the home trash from taking an entry.
enum class HomeTrashFault { TrashIsAFile, LocalIsAFile, InfoIsAFile, InfoReadOnly };
// What keeps a drive's own trash from taking an entry.
enum class DriveTrashFault { OwnIsAFile, OwnIsALink, SharedIsALink };
// Which trash takes an entry: the home trash, the drive's own .Trash-<uid>, the drive's shared
// .Trash/<uid>; or its own .Trash-<uid> beside a shared .Trash that another user owns, who could
// turn the user's folder in it elsewhere.
enum class TrashPlace { Home, DrivesOwn, DrivesShared, DrivesOwnBesideAnotherUsersShared };

} // namespace

// Test data columns are stored as QVariant, which needs these enums known as metatypes. The macro
// has to stand at global scope, outside the unnamed namespace, and before the first addColumn or
// QFETCH that uses the type.
Q_DECLARE_METATYPE(HomeTrashFault)
Q_DECLARE_METATYPE(DriveTrashFault)
Q_DECLARE_METATYPE(TrashPlace)

class TestTreeOps : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
    // table for the slot of the same name without the ending, and that slot then runs once for
    // each row, so the two names must be kept in step.
    void deleteTreeMovesToTheTrash_data();
    void deleteTreeMovesToTheTrash();
    void deleteTreeThatCannotBeTrashedStays_data();
    void deleteTreeThatCannotBeTrashedStays();
    void deleteTreeOnAFullDiskFailsAtOnce_data();
    void deleteTreeOnAFullDiskFailsAtOnce();
    void deleteTreeOnADriveWithoutATrash_data();
    void deleteTreeOnADriveWithoutATrash();
    void deleteTreeWithTheTrashOnAnotherDrive();
    void deleteTreeWhenTheTrashHoldsEveryName();
    void trashedEntriesAreListedAndRestored_data();
    void trashedEntriesAreListedAndRestored();
    void deleteTreeWhileAnotherUserSwapsTheTrash();
    void deleteTreeOfALinkTrashesTheLinkOnly();
    void deleteTreeOfMissingFolderFails();
    void copyTreeIntoMissingTarget();
    void copyTreeIntoExistingTarget();
    void copyTreeAsksBeforeReplacing_data();
    void copyTreeAsksBeforeReplacing();
    void copyTreeOfMissingSourceFails();
    void copyTreeCancelled();
    void cursorIsDefaultAfterwards_data();
    void cursorIsDefaultAfterwards();
};

void TestTreeOps::deleteTreeMovesToTheTrash_data()
{
    QTest::addColumn<bool>("dataHomeExists");
    QTest::newRow("~/.local/share present") << true;
    // With this row the delete has to make the whole chain of folders above the trash, not just
    // the trash.
    QTest::newRow("~/.local/share missing") << false;
}

void TestTreeOps::deleteTreeMovesToTheTrash()
{
    QFETCH(bool, dataHomeExists);
    TestEnvironment env;
    if (dataHomeExists)
        QDir().mkpath(env.home() + "/.local/share");
    const QString flasher = env.driveC() + "/flasher";
    writeWorkspaceTree(flasher);
    // A trash path wrongly taken as relative would end up in this folder, where the check for
    // files below would find it.
    QDir::setCurrent(env.programFolder());
    ScriptedDesktop desktop;

    QVERIFY(DeleteTree(desktop, QStringLiteral("c:\\flasher")));
    QVERIFY(!QFileInfo::exists(flasher));
    QVERIFY2(!QFileInfo::exists(env.programFolder() + "/files"), "nothing lands beside the current folder");
    // The trash is the user's alone.
    const QString trash = env.home() + "/.local/share/Trash";
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& folder : {trash, trash + "/files", trash + "/info"})
        QCOMPARE(modeOf(folder), ownerOnly);
    const QStringList trashed = env.trashedFrom(flasher);
    QCOMPARE(trashed.size(), 1);
    QCOMPARE(TestEnvironment::tree(env.trashFiles() + '/' + trashed.first()), kTree);

    // The outside tool is asked last because QSKIP leaves the test at once; by here the checks on
    // the trash itself have been made.
    const QString trashList = QStandardPaths::findExecutable("trash-list");
    if (trashList.isEmpty())
        QSKIP("trash-list (Debian package trash-cli) is not installed; the .trashinfo was checked by hand");
    QProcess list;
    list.start(trashList, {});
    QVERIFY(list.waitForFinished(30000));
    QVERIFY2(QString::fromLocal8Bit(list.readAllStandardOutput()).contains(flasher),
             "trash-list shows the deleted folder");
}

void TestTreeOps::deleteTreeThatCannotBeTrashedStays_data()
{
    QTest::addColumn<HomeTrashFault>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("home trash a plain file") << HomeTrashFault::TrashIsAFile << u"the trash can't be made"_s;
    QTest::newRow("~/.local a plain file, an info folder of the user's beside")
        << HomeTrashFault::LocalIsAFile << u"the trash can't be made"_s;
    QTest::newRow("trash's info a plain file")
        << HomeTrashFault::InfoIsAFile << u"the trash can't be written"_s;
    QTest::newRow("trash's info not writable")
        << HomeTrashFault::InfoReadOnly << u"the trash can't be written"_s;
}

void TestTreeOps::deleteTreeThatCannotBeTrashedStays()
{
    QFETCH(HomeTrashFault, fault);
    QFETCH(QString, reason);
    TestEnvironment env;
    const QString trash = env.home() + "/.local/share/Trash";
    // Each case spoils one thing only, so that the reason given can be traced to it.
    switch (fault) {
    case HomeTrashFault::TrashIsAFile:
        TestEnvironment::writeFile(trash, "not a folder");
        break;
    case HomeTrashFault::LocalIsAFile:
        TestEnvironment::writeFile(env.home() + "/.local", "not a folder");
        // An info folder is laid in what becomes the current folder. If the delete carried on with
        // a relative path after failing to make the trash, its .trashinfo would land here, and the
        // last check of the test expects the folder to be empty.
        QDir().mkpath(env.programFolder() + "/info");
        break;
    case HomeTrashFault::InfoIsAFile:
        QDir().mkpath(trash + "/files");
        TestEnvironment::writeFile(trash + "/info", "not a folder");
        break;
    case HomeTrashFault::InfoReadOnly:
        if (::geteuid() == 0)
            QSKIP("root writes into a read-only folder, so the trash stays writable for it; run as nobody by "
                  "tst_tree_ops_unprivileged");
        QDir().mkpath(trash + "/files");
        QDir().mkpath(trash + "/info");
        // The folder can still be listed and entered, but nothing can be created in it.
        QFile::setPermissions(trash + "/info", QFile::ReadOwner | QFile::ExeOwner);
        break;
    }
    const QString nk = env.driveC() + "/nk_files";
    writeWorkspaceTree(nk);
    QDir::setCurrent(env.programFolder());
    ScriptedDesktop desktop;

    const Outcome<> deleted = deleteWithinBounds(desktop, QStringLiteral("c:\\nk_files"));
    // Write permission comes back before the checks, because a failed QVERIFY returns at once and
    // a folder without it could not be emptied afterwards. Where there is no such path the call
    // just returns false.
    QFile::setPermissions(trash + "/info", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!deleted);
    QCOMPARE(deleted.reason(), reason);
    QCOMPARE(TestEnvironment::tree(nk), kTree);
    const QStringList programFolder = TestEnvironment::tree(env.programFolder());
    // Nothing may have been written beside the current folder; the info folder is there only in
    // the case that made it.
    QCOMPARE(programFolder, fault == HomeTrashFault::LocalIsAFile ? QStringList{"info/"} : QStringList());
}

void TestTreeOps::deleteTreeOnAFullDiskFailsAtOnce_data()
{
    QTest::addColumn<bool>("homeOnTheDisk");
    QTest::addColumn<bool>("noRoomForAFile"); // else no room for a byte
    QTest::newRow("home trash, no room for another file") << true << true;
    QTest::newRow("home trash, no room for a byte") << true << false;
    QTest::newRow("the drive's own trash, no room for another file") << false << true;
    QTest::newRow("the drive's own trash, no room for a byte") << false << false;
}

// A trash on a full disk cannot take an entry's .trashinfo: the delete says so at once, and
// the entry stays, with nothing of the attempt left in the trash.
void TestTreeOps::deleteTreeOnAFullDiskFailsAtOnce()
{
    QFETCH(bool, homeOnTheDisk);
    QFETCH(bool, noRoomForAFile);
    SmallDiskWorld world(homeOnTheDisk, 256, 64);
    if (!world.disk.mounted())
        QSKIP(qPrintable(world.disk.whyNot()));
    writeWorkspaceTree(world.driveC + "/flasher");
    // The trash folders are made while there is still room, so that the delete fails on the
    // .trashinfo and not on making the trash.
    QVERIFY(QDir().mkpath(world.trash + "/files"));
    QVERIFY(QDir().mkpath(world.trash + "/info"));
    // Filling comes last in the setup: neither the tree nor the trash folders could be written
    // after it.
    if (noRoomForAFile)
        world.disk.fillEntries();
    else
        world.disk.fillBytes();
    ScriptedDesktop desktop;

    const Outcome<> deleted = deleteWithinBounds(desktop, QStringLiteral("c:\\flasher"));
    QVERIFY(!deleted);
    QCOMPARE(deleted.reason(), QStringLiteral("the disk is full"));
    QCOMPARE(TestEnvironment::tree(world.driveC + "/flasher"), kTree);
    // Without room for a byte a .trashinfo may still be created and fail only when written, so an
    // empty one left behind would show up here.
    QCOMPARE(world.trashed(), QStringList());
    QCOMPARE(TestEnvironment::tree(world.trash + "/files"), QStringList());
}

void TestTreeOps::deleteTreeOnADriveWithoutATrash_data()
{
    QTest::addColumn<DriveTrashFault>("fault");
    QTest::newRow("its own trash a plain file") << DriveTrashFault::OwnIsAFile;
    QTest::newRow("its own trash a link to a folder of the user's") << DriveTrashFault::OwnIsALink;
    QTest::newRow("its shared trash a link, its own trash a plain file") << DriveTrashFault::SharedIsALink;
}

// An entry on a drive whose trash cannot be used stays where it is: it is never copied to
// the home trash on another drive, nor put in a trash that is not the user's.
void TestTreeOps::deleteTreeOnADriveWithoutATrash()
{
    QFETCH(DriveTrashFault, fault);
    SmallDiskWorld world(false, 256, 64);
    if (!world.disk.mounted())
        QSKIP(qPrintable(world.disk.whyNot()));
    writeWorkspaceTree(world.driveC + "/nk_files");
    // This is the top of the mounted disk, where both of the drive's trash folders are looked for.
    const QString top = world.env.root() + "/wine";
    const QString elsewhere = world.env.root() + "/elsewhere";
    QVERIFY(QDir().mkpath(elsewhere));
    // With a link at its own trash, a delete that followed it would succeed and fill elsewhere.
    // The other two cases put a plain file there; the last also makes the shared trash a link. It
    // needs both faults, since with only the shared one spoilt the delete could still use the
    // drive's own trash.
    if (fault == DriveTrashFault::OwnIsALink) {
        QVERIFY(QFile::link(elsewhere, world.trash));
    } else {
        TestEnvironment::writeFile(world.trash, "not a folder");
        if (fault == DriveTrashFault::SharedIsALink)
            QVERIFY(QFile::link(elsewhere, top + "/.Trash"));
    }
    // Taken after the faults are in place, so the comparison covers the entry, the plain file or
    // link at the trash and anything new at the top.
    const QStringList topBefore = TestEnvironment::tree(top);
    ScriptedDesktop desktop;

    const Outcome<> deleted = deleteWithinBounds(desktop, QStringLiteral("c:\\nk_files"));
    QVERIFY(!deleted);
    QCOMPARE(deleted.reason(), QStringLiteral("no trash on that drive"));
    QCOMPARE(TestEnvironment::tree(top), topBefore);
    QCOMPARE(TestEnvironment::tree(elsewhere), QStringList());
    // Not even an empty home trash may have been made.
    QVERIFY(!QFileInfo::exists(world.env.home() + "/.local/share/Trash"));
}

// A home trash whose files/ is a drive of its own cannot take an entry by renaming it: the
// delete says so before it starts.
void TestTreeOps::deleteTreeWithTheTrashOnAnotherDrive()
{
    TestEnvironment env;
    const QString trash = env.home() + "/.local/share/Trash";
    QVERIFY(QDir().mkpath(trash + "/info"));
    // Only files/ is on the small disk. The info folder stays on the home's disk, so a .trashinfo
    // could be written though the rename that follows it could not succeed. The disk is declared
    // after env and is therefore destroyed before it.
    const SmallDisk disk(trash + "/files", 256, 64);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    writeWorkspaceTree(env.driveC() + "/flasher");
    ScriptedDesktop desktop;

    const Outcome<> deleted = deleteWithinBounds(desktop, QStringLiteral("c:\\flasher"));
    QVERIFY(!deleted);
    QCOMPARE(deleted.reason(), QStringLiteral("no trash on that drive"));
    QCOMPARE(TestEnvironment::tree(env.driveC() + "/flasher"), kTree);
    // A .trashinfo without its entry would be listed as something that can't be restored.
    QCOMPARE(TestEnvironment::tree(trash + "/info"), QStringList());
}

// Names already in the trash, with or without their .trashinfo, are never reused; past a
// bounded number of them the delete gives up and says why.
void TestTreeOps::deleteTreeWhenTheTrashHoldsEveryName()
{
    TestEnvironment env;
    const QString trash = env.home() + "/.local/share/Trash";
    // The plain name is taken by an entry that has no .trashinfo.
    TestEnvironment::writeFile(trash + "/files/flasher/someone's.txt", "kept");
    // The names flasher.2 to flasher.100 are taken the other way round, by a .trashinfo without an
    // entry. With the plain name that makes a hundred, so a delete that tried flasher.101 would
    // succeed and fail this test.
    for (int n = 2; n <= 100; ++n)
        TestEnvironment::writeFile(trash + QStringLiteral("/info/flasher.%1.trashinfo").arg(n), "taken");
    const QStringList infoBefore = TestEnvironment::tree(trash + "/info");
    writeWorkspaceTree(env.driveC() + "/flasher");
    ScriptedDesktop desktop;

    const Outcome<> deleted = deleteWithinBounds(desktop, QStringLiteral("c:\\flasher"));
    QCOMPARE(deleted.reason(), QStringLiteral("the trash holds too many of that name"));
    QCOMPARE(TestEnvironment::tree(env.driveC() + "/flasher"), kTree);
    QCOMPARE(TestEnvironment::tree(trash + "/info"), infoBefore);
    QCOMPARE(TestEnvironment::tree(trash + "/files"), (QStringList{"flasher/", "flasher/someone's.txt"}));

    // One gap is opened among the hundred, and the delete has to find it. Together the two halves
    // hold the limit on tries between 57 and 100 names; a change of the limit beyond that needs
    // new numbers here.
    QFile::remove(trash + "/info/flasher.57.trashinfo");
    QVERIFY(DeleteTree(desktop, QStringLiteral("c:\\flasher")));
    QCOMPARE(TestEnvironment::tree(trash + "/files/flasher.57"), kTree);
    // What already had the plain name in the trash has been neither replaced nor merged with.
    QCOMPARE(TestEnvironment::readFile(trash + "/files/flasher/someone's.txt"), QByteArray("kept"));
}

void TestTreeOps::trashedEntriesAreListedAndRestored_data()
{
    QTest::addColumn<TrashPlace>("place");
    QTest::newRow("home trash") << TrashPlace::Home;
    QTest::newRow("the drive's own trash") << TrashPlace::DrivesOwn;
    QTest::newRow("the drive's shared trash") << TrashPlace::DrivesShared;
    QTest::newRow("the drive's own trash, its shared one another user's")
        << TrashPlace::DrivesOwnBesideAnotherUsersShared;
}

// Every entry the trash takes is one trash-list shows and trash-restore brings back, also a
// second one of the same name; a trash made for it is the user's alone.
void TestTreeOps::trashedEntriesAreListedAndRestored()
{
    QFETCH(TrashPlace, place);
    // Just one of the two is filled for a row, because a SmallDiskWorld already contains a
    // TestEnvironment. They are optionals at function level so that the chosen one lives until the
    // test ends.
    std::optional<SmallDiskWorld> onItsOwn;
    std::optional<TestEnvironment> plain;
    QString driveC, trash, shared;
    if (place == TrashPlace::Home) {
        plain.emplace();
        driveC = plain->driveC();
        trash = plain->home() + "/.local/share/Trash";
    } else {
        onItsOwn.emplace(false, 1024, 256);
        if (!onItsOwn->disk.mounted())
            QSKIP(qPrintable(onItsOwn->disk.whyNot()));
        driveC = onItsOwn->driveC;
        trash = onItsOwn->trash;
        // Both remaining places start from the same shared folder. They differ in its owner, and
        // that decides which trash is expected.
        if (place != TrashPlace::DrivesOwn) {
            // Made for everyone, with the sticky bit: by root, or by another user.
            shared = onItsOwn->env.root() + "/wine/.Trash";
            QVERIFY(QDir().mkdir(shared));
            // The mode is set by chmod because mkdir's is cut by the umask. 01777 is the sticky
            // bit plus all rights for everyone.
            QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
            // For uid 1000 this is .Trash/1000. It is not made here: the delete has to make it,
            // and with rights for the owner alone. In the other case trash keeps naming
            // .Trash-1000.
            if (place == TrashPlace::DrivesShared)
                trash = shared + '/' + QString::number(::getuid());
            else if (!giveToAnotherUser(shared))
                QSKIP("giving the shared trash to another user needs root and the user nobody");
        }
    }
    ScriptedDesktop desktop;
    writeWorkspaceTree(driveC + "/flasher");
    QVERIFY(DeleteTree(desktop, QStringLiteral("c:\\flasher")));
    // The second folder holds a single, different file, so that the two entries can be told apart
    // once one is restored.
    TestEnvironment::writeFile(driveC + "/flasher/second.bin", "second");
    QVERIFY(DeleteTree(desktop, QStringLiteral("c:\\flasher")));
    QVERIFY(!QFileInfo::exists(driveC + "/flasher"));

    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& folder : {trash, trash + "/files", trash + "/info"})
        QCOMPARE(modeOf(folder), ownerOnly);
    // The second entry gets the suffix .2, the same numbering that
    // deleteTreeWhenTheTrashHoldsEveryName relies on.
    QCOMPARE(QDir(trash + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"flasher", "flasher.2"}));
    // The other user's folder must be left as it was, without even a subfolder for this user.
    if (place == TrashPlace::DrivesOwnBesideAnotherUsersShared)
        QCOMPARE(TestEnvironment::tree(shared), QStringList());
    for (const QString& info : QDir(trash + "/info").entryList(QDir::Files)) {
        const QByteArray text = TestEnvironment::readFile(trash + "/info/" + info);
        QVERIFY2(text.startsWith("[Trash Info]\nPath=") && text.endsWith('\n'), text.constData());
        // The .trashinfo files tell where things were, so they too are for the owner only: mode
        // 0600.
        QCOMPARE(modeOf(trash + "/info/" + info), QFile::ReadOwner | QFile::WriteOwner);
    }

    const QString listed = runTrashTool("trash-list", driveC);
    if (listed.isEmpty())
        QSKIP("trash-list (Debian package trash-cli) is not installed; the .trashinfo was checked by hand");
    // Both entries came from the same path, so it is listed twice. The newline in the pattern
    // keeps longer paths that begin alike from being counted.
    QCOMPARE(listed.count(driveC + "/flasher\n"), 2);
    QVERIFY2(!listed.contains("Unable"), qPrintable(listed));
    // trash-restore offers what was trashed from its folder, and brings back the one chosen.
    const QString restored = runTrashTool("trash-restore", driveC, "0\n");
    QVERIFY2(QFileInfo(driveC + "/flasher").isDir(), qPrintable(restored));
    const QStringList back = TestEnvironment::tree(driveC + "/flasher");
    // The two deletes can fall within the same second, so which of them is number 0 is left open
    // and either tree is accepted.
    QVERIFY2(back == kTree || back == QStringList{"second.bin"}, qPrintable(back.join(' ')));
    // The restored entry has left the trash together with its .trashinfo; the other one keeps
    // both.
    QCOMPARE(QDir(trash + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
    QCOMPARE(QDir(trash + "/info").entryList(QDir::Files).size(), 1);
}

// Another user who may write to the top of the drive keeps swapping the user's .Trash-<uid> there
// for a link to a trash of theirs, and back. Every step of a move goes through folder handles,
// so no delete ever lands in their folder: each entry stays where it was or goes into a folder
// of the user's.
void TestTreeOps::deleteTreeWhileAnotherUserSwapsTheTrash()
{
    const passwd* nobody = ::getpwnam("nobody");
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    const QString perl = QStandardPaths::findExecutable("perl");
    if (::geteuid() != 0 || !nobody || setpriv.isEmpty() || perl.isEmpty())
        QSKIP("the other user's swaps need root, the user nobody, setpriv (util-linux) and perl");
    TestEnvironment env;
    const QString top = env.root() + "/disk";
    // The size allows for all the rounds: each can leave a folder, its five entries and a
    // .trashinfo, so 300 rounds take about 2100 of the 4096 files.
    const SmallDisk disk(top, 16 * 1024, 4096);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    // The drive's top is open to everyone, without the sticky bit; drive C is the user's own.
    QVERIFY(::chmod(QFile::encodeName(top).constData(), 0777) == 0);
    // Drive C lies on the same disk as the swapped folder, so the trash at its top is the one the
    // delete wants.
    qputenv("WINEPREFIX", QFile::encodeName(top + "/wine"));
    // This is a complete trash that anyone can write to. A move that followed the link would
    // therefore succeed and leave its traces here, where each round looks for them.
    const QString theirs = top + "/theirs";
    for (const QString& folder : {theirs, theirs + "/files", theirs + "/info"}) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        QVERIFY(giveToAnotherUser(folder));
    }
    const QString own = ".Trash-" + QString::number(::getuid());
    // Each way round for half a millisecond, about as long as a move takes.
    const QString swaps =
        QStringLiteral("my ($own, $theirs) = @ARGV; while (1) { rename $own, 'away'; "
                       "symlink $theirs, $own; select(undef, undef, undef, 0.0005); "
                       "unlink $own; rename 'away', $own; select(undef, undef, undef, 0.0005) }");
    QProcess swapper;
    // The script uses the relative names away and .Trash-<uid>, so it must run at the top of the
    // drive.
    swapper.setWorkingDirectory(top);
    // setpriv gives up root, its groups and its inheritable capabilities before perl starts, so
    // the swaps have only the rights nobody has. The last two arguments become $own and $theirs,
    // in that order.
    swapper.start(setpriv,
                  {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--inh-caps=-all", "perl", "-e",
                   swaps, own, theirs});
    QVERIFY(swapper.waitForStarted());
    // A failed check returns from the test in mid-loop. The guard then stops the swapper, and does
    // so before the disk, declared earlier, is destroyed.
    const auto stopSwapper = qScopeGuard([&swapper] {
        swapper.kill();
        swapper.waitForFinished();
    });
    ScriptedDesktop desktop;

    int trashed = 0;
    for (int round = 0; round < 300; ++round) {
        // Each round has a name of its own, so an entry that stayed behind in one round can't be
        // mistaken for that of the next.
        const QString name = "flasher" + QString::number(round);
        const QString entry = top + "/wine/drive_c/" + name;
        writeWorkspaceTree(entry);
        QCOMPARE(TestEnvironment::tree(entry), kTree);
        const Outcome<> deleted = deleteWithinBounds(desktop, "c:\\" + name);
        // Either outcome is accepted, as it depends on how the swaps fall. What must hold is that
        // the entry is gone exactly when the delete reports success.
        QCOMPARE(QFileInfo::exists(entry), !deleted);
        trashed += deleted ? 1 : 0;
        QCOMPARE(TestEnvironment::tree(theirs), (QStringList{"files/", "info/"}));
    }
    // Had the swapper died early, the later rounds would have passed without testing anything.
    QVERIFY2(swapper.state() == QProcess::Running, "the swaps went on throughout");
    swapper.kill();
    swapper.waitForFinished();
    // What went to the trash is whole in folders of the user's on that drive.
    QStringList inTrash;
    // The whole disk is searched, because the swapper may have been stopped while the user's trash
    // was named away.
    for (const QString& entry : TestEnvironment::tree(top)) {
        // Only the top folder of a trashed entry matches: .Trash-0/files/flasher12/ gives
        // flasher12, while .Trash-0/files/flasher12/sub/ does not match, nor does an entry still
        // in drive_c, which has no files/ above it.
        const QRegularExpressionMatch trashedEntry =
            QRegularExpression("/files/(flasher\\d+)/$").match(entry);
        if (trashedEntry.hasMatch()) {
            inTrash << trashedEntry.captured(1);
            QCOMPARE(TestEnvironment::tree(top + '/' + entry), kTree);
        }
    }
    // Each delete that reported success is found again, so nothing was lost on the way.
    QCOMPARE(inTrash.size(), trashed);
}

void TestTreeOps::deleteTreeOfALinkTrashesTheLinkOnly()
{
    TestEnvironment env;
    const QString elsewhere = env.root() + "/elsewhere";
    writeWorkspaceTree(elsewhere);
    // No tree is written into drive C here, so the folder that is to hold the link has to be made
    // first.
    QDir().mkpath(env.driveC());
    QVERIFY(QFile::link(elsewhere, env.driveC() + "/flasher"));
    ScriptedDesktop desktop;

    QVERIFY(DeleteTree(desktop, QStringLiteral("c:\\flasher")));
    // isSymLink is asked because exists follows a link and would speak of its target.
    QVERIFY(!QFileInfo(env.driveC() + "/flasher").isSymLink());
    QCOMPARE(TestEnvironment::tree(elsewhere), kTree);
    const QStringList trashed = env.trashedFrom(env.driveC() + "/flasher");
    QCOMPARE(trashed.size(), 1);
    QVERIFY(QFileInfo(env.trashFiles() + '/' + trashed.first()).isSymLink());
}

void TestTreeOps::deleteTreeOfMissingFolderFails()
{
    TestEnvironment env;
    ScriptedDesktop desktop;
    QVERIFY(!DeleteTree(desktop, QStringLiteral("c:\\e_fl")));
}

// When the target does not exist it becomes the copy itself: the entries of nk_files stand
// directly in e_nk.
void TestTreeOps::copyTreeIntoMissingTarget()
{
    TestEnvironment env;
    writeWorkspaceTree(env.driveC() + "/nk_files");
    ScriptedDesktop desktop;

    QVERIFY(CopyTree(desktop, QStringLiteral("c:\\nk_files"), QStringLiteral("c:\\e_nk")));
    QCOMPARE(TestEnvironment::tree(env.driveC() + "/e_nk"), kTree);
    QCOMPARE(TestEnvironment::readFile(env.driveC() + "/e_nk/sub/deeper/boot.bin"), QByteArray("boot"));
    QVERIFY(QFileInfo(env.driveC() + "/e_nk/f_loader.bin").isExecutable());
    QCOMPARE(TestEnvironment::tree(env.driveC() + "/nk_files"), kTree);
    QCOMPARE(desktop.questions, QStringList());
}

// When the target exists the source goes into it under its own name, so c:\nk_files ends up as
// e_nk\nk_files, and what was there stays.
void TestTreeOps::copyTreeIntoExistingTarget()
{
    TestEnvironment env;
    writeWorkspaceTree(env.driveC() + "/nk_files");
    TestEnvironment::writeFile(env.driveC() + "/e_nk/older.bin", "older");
    ScriptedDesktop desktop;

    QVERIFY(CopyTree(desktop, QStringLiteral("c:\\nk_files"), QStringLiteral("c:\\e_nk")));
    QStringList expected{"nk_files/", "older.bin"};
    for (const QString& entry : kTree)
        expected << "nk_files/" + entry;
    // The prefixed entries were appended after older.bin, and tree returns its list sorted, so
    // this one must be sorted too.
    expected.sort();
    QCOMPARE(TestEnvironment::tree(env.driveC() + "/e_nk"), expected);
}

void TestTreeOps::copyTreeAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("replace") << true;
    QTest::newRow("keep") << false;
}

void TestTreeOps::copyTreeAsksBeforeReplacing()
{
    QFETCH(bool, answer);
    TestEnvironment env;
    writeWorkspaceTree(env.driveC() + "/nk_files");
    TestEnvironment::writeFile(env.driveC() + "/e_nk/nk_files/f_loader.bin", "older");
    TestEnvironment::writeFile(env.driveC() + "/e_nk/nk_files/sub/deeper/boot.bin", "older");
    // This file has no counterpart in the source and so is not counted: the question speaks of 2
    // files, though three are there.
    TestEnvironment::writeFile(env.driveC() + "/e_nk/nk_files/mine.txt", "not in the copy");
    ScriptedDesktop desktop;
    desktop.answer = answer;

    // An answer of no makes CopyTree report failure, so a caller can't take a declined copy for
    // one that was made.
    QCOMPARE(bool(CopyTree(desktop, QStringLiteral("c:\\nk_files"), QStringLiteral("c:\\e_nk"))), answer);
    QCOMPARE(desktop.questions,
             QStringList{"2 files in \"" + env.driveC()
                         + "/e_nk/nk_files\" would be "
                           "replaced by the copy.\nReplace them?"});
    QCOMPARE(TestEnvironment::readFile(env.driveC() + "/e_nk/nk_files/f_loader.bin"),
             answer ? QByteArray("loader") : QByteArray("older"));
    QCOMPARE(TestEnvironment::readFile(env.driveC() + "/e_nk/nk_files/sub/deeper/boot.bin"),
             answer ? QByteArray("boot") : QByteArray("older"));
    // The hidden file clashes with nothing, yet it is absent after a no: the question comes before
    // anything is copied, and refusing it refuses the whole copy.
    QCOMPARE(QFileInfo::exists(env.driveC() + "/e_nk/nk_files/.hidden"), answer);
}

// Cancelled from its progress window, the copy stops at once and says so.
void TestTreeOps::copyTreeCancelled()
{
    TestEnvironment env;
    writeWorkspaceTree(env.driveC() + "/nk_files");
    int told = 0;
    // CopyTreeOnto takes host paths and two callbacks in place of a desktop. The first answers the
    // question about replacing; the second is told the progress and stops the copy by returning
    // false.
    const Outcome<> copied = CopyTreeOnto(
        env.driveC() + "/nk_files", env.driveC() + "/e_nk", [](int) { return true; },
        [&told](const TreeCopyProgress& progress) {
            ++told;
            // With one entry done this is true and the copy goes on; with two it is false. The
            // callback has then been called twice, and the two entries already copied are left in
            // the target.
            return progress.entriesDone < 2;
        });
    QVERIFY(!copied);
    QCOMPARE(copied.reason(), QStringLiteral("the copy was cancelled"));
    QCOMPARE(told, 2);
    QCOMPARE(TestEnvironment::tree(env.driveC() + "/e_nk").size(), 2);
}

void TestTreeOps::copyTreeOfMissingSourceFails()
{
    TestEnvironment env;
    ScriptedDesktop desktop;
    QVERIFY(!CopyTree(desktop, QStringLiteral("c:\\nk_files"), QStringLiteral("c:\\e_nk")));
    // A copy that can't start must not leave an empty target, since the next copy would then go
    // into it instead of becoming it.
    QVERIFY(!QFileInfo::exists(env.driveC() + "/e_nk"));
}

void TestTreeOps::cursorIsDefaultAfterwards_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("sourceExists");
    QTest::newRow("delete") << false << true;
    QTest::newRow("failed delete") << false << false;
    QTest::newRow("copy") << true << true;
    QTest::newRow("failed copy") << true << false;
}

// The result of the operation is ignored on purpose; the cursor must be restored on the failing
// paths as well.
void TestTreeOps::cursorIsDefaultAfterwards()
{
    QFETCH(bool, copy);
    QFETCH(bool, sourceExists);
    TestEnvironment env;
    if (sourceExists)
        writeWorkspaceTree(env.driveC() + "/flasher");
    ScriptedDesktop desktop;
    // An override is set beforehand, and afterwards there must be none at all. It is therefore not
    // enough for the operation to take back a cursor of its own: the whole stack of overrides has
    // to be empty.
    QApplication::setOverrideCursor(Qt::CrossCursor);

    if (copy)
        (void)CopyTree(desktop, QStringLiteral("c:\\flasher"), QStringLiteral("c:\\e_fl"));
    else
        (void)DeleteTree(desktop, QStringLiteral("c:\\flasher"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The cursor tests need a QApplication, which this macro creates; QTEST_GUILESS_MAIN would give
// only a QCoreApplication.
QTEST_MAIN(TestTreeOps)
#include "tst_tree_ops.moc"

/*
 * Exercises the file operations on a real file system, where paths are given the Windows way and
 * land on host files. Each test builds its own TestEnvironment, prepares entries through Qt or
 * POSIX calls, runs an operation on a drive C or program folder path, and then checks the host
 * side independently. Slots ending in _data fill the rows that the slot of the same name fetches,
 * so column names and types must agree between the two. The test class holds no fields, but the
 * umask, WINEPREFIX and the current folder belong to the whole process, so a test that depends on
 * one sets it up itself.
 */
#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"
#include "file_ops/host_roots.h"
#include "file_ops/posix/own_file.h"
#include "run_state/status_text.h"
#include "small_disk.h"
#include "test_environment.h"
#include "umask_setting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace fileops;

namespace {

// Reads the mode with lstat, so a link is measured itself and not its target. The mask 07777 keeps
// the set-ID and sticky bits beside the permissions, and -1 equals no mode, so a missing entry
// fails the comparison.
int modeOf(const QString& hostPath)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(hostPath).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The unprivileged user nobody, whom the suite run as root can give a file to; none otherwise.
std::optional<uid_t> anotherUser()
{
    const passwd* nobody = ::getpwnam("nobody");
    // Only root may give a file away, so for an ordinary user the answer is none even where nobody
    // exists.
    if (::geteuid() != 0 || !nobody)
        return std::nullopt;
    return nobody->pw_uid;
}

// Changes the owner alone: gid_t(-1) leaves the group as it is, and lchown acts on a link itself.
// False means either that there is no other user or that the change failed.
bool giveToAnotherUser(const QString& hostPath)
{
    const std::optional<uid_t> other = anotherUser();
    return other && ::lchown(QFile::encodeName(hostPath).constData(), *other, gid_t(-1)) == 0;
}

// What makes a Wine prefix or its drive_c a drive C others could change, made in a test world.
struct DriveCFault {
    // Runs inside the test, once its world exists, and returns whether the fault was really set
    // up.
    std::function<bool(const TestEnvironment&)> apply;
    // Lets the test skip the row, rather than fail it, where ownership cannot be changed.
    bool needsAnotherUser = false;
};

} // namespace

// Test data columns store their values by meta-type, so the struct has to be known as one.
Q_DECLARE_METATYPE(DriveCFault)

class TestFileOps : public QObject {
    Q_OBJECT

private slots:
    void driveCIsTheWinePrefixDrive();
    void namesResolveIgnoringLetterCase();
    void presenceTests_data();
    void presenceTests();
    void makeFolder();
    void madeEntriesAreTheUsersAlone_data();
    void madeEntriesAreTheUsersAlone();
    void driveCOthersCanChangeIsRefused_data();
    void driveCOthersCanChangeIsRefused();
    void copyFileReplacesAndKeepsTheRunBit();
    void copyFileFailsWithoutCreating_data();
    void copyFileFailsWithoutCreating();
    void copyFileReadsToTheEnd();
    void copyFileOntoADiskOfItsOwn_data();
    void copyFileOntoADiskOfItsOwn();
    void ownFileIsNeverOpenedThroughALink();
    void currentFolderRoundTrip();
    void folderNamedInBytesHasOneAlias();
    void listFolderAdmitsByAttribute_data();
    void listFolderAdmitsByAttribute();
    void listFolderOfMissingFolderIsEmpty();
    void listFolderInNtfsOrder_data();
    void listFolderInNtfsOrder();
    void wildcards_data();
    void wildcards();
};

void TestFileOps::driveCIsTheWinePrefixDrive()
{
    TestEnvironment env;
    // Without this the later check that the drive is a folder would prove nothing: resolving the
    // path has to be what made it.
    QVERIFY(!QFileInfo::exists(env.driveC()));
    QCOMPARE(HostPath(QStringLiteral("c:\\flasher\\flash.exe")), env.driveC() + "/flasher/flash.exe");
    QVERIFY2(QFileInfo(env.driveC()).isDir(), "drive C is made when missing");

    // With no WINEPREFIX the drive is looked for under .wine in the home folder.
    qunsetenv("WINEPREFIX");
    QCOMPARE(HostPath(QStringLiteral("C:\\nk_files")), env.home() + "/.wine/drive_c/nk_files");
}

void TestFileOps::namesResolveIgnoringLetterCase()
{
    TestEnvironment env;
    TestEnvironment::writeFile(env.programFolder() + "/CFG/L1.BIN", "loader");
    // The path mixes both separators, since the program folder comes with slashes and the rest
    // with backslashes. Both must be understood in one name.
    const QString written = env.programFolder() + QStringLiteral("\\cfg\\l1.bin");
    QCOMPARE(HostPath(written), env.programFolder() + "/CFG/L1.BIN");
    QVERIFY(FilePresent(written));
    // A name that does not exist yet keeps its letters as written.
    QCOMPARE(HostPath(env.programFolder() + QStringLiteral("\\Cfg\\New\\x.TXT")),
             env.programFolder() + "/CFG/New/x.TXT");
}

void TestFileOps::presenceTests_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("folderPresent");
    QTest::addColumn<bool>("filePresent");
    QTest::newRow("folder") << u"dir"_s << true << false;
    QTest::newRow("hidden folder") << u".hidden"_s << true << false;
    QTest::newRow("read-only folder") << u"locked"_s << true << false;
    QTest::newRow("file") << u"file.txt"_s << false << true;
    QTest::newRow("missing") << u"nothing"_s << false << false;
}

void TestFileOps::presenceTests()
{
    QFETCH(QString, entry);
    QFETCH(bool, folderPresent);
    QFETCH(bool, filePresent);
    TestEnvironment env;
    const QString base = env.programFolder();
    QDir(base).mkdir("dir");
    QDir(base).mkdir(".hidden");
    QDir(base).mkdir("locked");
    QFile::setPermissions(base + "/locked", QFile::ReadOwner | QFile::ExeOwner);
    TestEnvironment::writeFile(base + "/file.txt", "x");

    // Both questions are put to every entry, so that something present but of the other kind must
    // answer no: file.txt is a file and no folder.
    QCOMPARE(FolderPresent(base + '\\' + entry), folderPresent);
    QCOMPARE(FilePresent(base + '\\' + entry), filePresent);
    QFile::setPermissions(base + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestFileOps::makeFolder()
{
    TestEnvironment env;
    const QString base = env.programFolder();
    QVERIFY(MakeFolder(base + "\\made"));
    QVERIFY(QFileInfo(base + "/made").isDir());

    TestEnvironment::writeFile(base + "/made/keep.txt", "kept");
    // An existing folder counts as a failure, and what it holds stays untouched.
    QVERIFY(!MakeFolder(base + "\\made"));
    QCOMPARE(TestEnvironment::readFile(base + "/made/keep.txt"), QByteArray("kept"));

    // Only the last part of a path is made. With the parent missing the call fails, and the parent
    // is not made in passing.
    QVERIFY(!MakeFolder(base + "\\missing\\child"));
    QVERIFY(!QFileInfo::exists(base + "/missing"));

    // Drive C need not exist beforehand: it is made on the way to the folder asked for.
    QVERIFY(MakeFolder(QStringLiteral("c:\\flasher")));
    QVERIFY(QFileInfo(env.driveC() + "/flasher").isDir());
}

void TestFileOps::madeEntriesAreTheUsersAlone_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("sourceMode");
    QTest::addColumn<int>("copyMode");
    QTest::addColumn<int>("folderMode"); // of drive C, its prefix and a folder made in it
    // The umask clears its bits from the source's mode: 0666 without 022 is 0644. Folders start
    // from 0777, which gives 0755.
    QTest::newRow("0666 from an archive") << 022 << 0666 << 0644 << 0755;
    QTest::newRow("0777 from an archive") << 022 << 0777 << 0755 << 0755;
    // An empty umask would let 0777 through whole, so the write bits of group and others have to
    // be cleared apart from it, leaving 0755.
    QTest::newRow("0777 under an empty umask") << 0 << 0777 << 0755 << 0755;
    // Umask 002 alone would leave 0775. Group write goes as well, hence 0755.
    QTest::newRow("0775 under umask 002") << 002 << 0775 << 0755 << 0755;
    QTest::newRow("0777 under umask 077") << 077 << 0777 << 0700 << 0700;
    QTest::newRow("0640 as it is") << 022 << 0640 << 0640 << 0755;
    // 05755 is 04000 (set-user-ID) plus 01000 (sticky) plus 0755, and only the last part may reach
    // the copy.
    QTest::newRow("set-user-ID and sticky bits dropped") << 0 << 05755 << 0755 << 0755;
}

// What Quorlin makes in drive C is what `cp` would make under the user's umask, and never
// anything group or others may write to, whatever the source or the umask allow.
void TestFileOps::madeEntriesAreTheUsersAlone()
{
    QFETCH(int, umask);
    QFETCH(int, sourceMode);
    QFETCH(int, copyMode);
    QFETCH(int, folderMode);
    TestEnvironment env;
    const UmaskSetting mask{mode_t(umask)};
    const QString source = env.programFolder() + "/flash.exe";
    TestEnvironment::writeFile(source, "tool");
    // The mode is set by chmod because the umask does not touch it. A file created with 0777 under
    // umask 077 would start as 0700, and the row would test something else.
    QVERIFY(::chmod(QFile::encodeName(source).constData(), mode_t(sourceMode)) == 0);

    // This one call makes the prefix, drive C and the folder, whose modes are all compared below.
    QVERIFY(MakeFolder(QStringLiteral("c:\\flasher")));
    QVERIFY(CopyFileA(env.programFolder() + "\\flash.exe", QStringLiteral("c:\\flasher\\flash.exe"), false));
    QCOMPARE(modeOf(env.driveC() + "/flasher/flash.exe"), copyMode);
    for (const QString& folder : {env.root() + "/wine", env.driveC(), env.driveC() + "/flasher"})
        QCOMPARE(modeOf(folder), folderMode);
    QCOMPARE(TestEnvironment::readFile(env.driveC() + "/flasher/flash.exe"), QByteArray("tool"));
}

void TestFileOps::driveCOthersCanChangeIsRefused_data()
{
    QTest::addColumn<DriveCFault>("fault");
    QTest::addColumn<QString>("reason"); // <prefix>, <drive C>: their host paths
    // Makes the folder and drive C first and sets the mode last, since the mode that mkpath gives
    // depends on the umask while chmod sets it exactly.
    const auto made = [](const TestEnvironment& env, const QString& folder, mode_t mode) {
        return QDir().mkpath(folder) && QDir().mkpath(env.driveC())
            && ::chmod(QFile::encodeName(folder).constData(), mode) == 0;
    };
    // The closures hold their captures by value, as they are stored in the row and run after this
    // function has returned.
    const auto prefixMode = [made](mode_t mode) {
        return DriveCFault{
            [made, mode](const TestEnvironment& env) { return made(env, env.root() + "/wine", mode); }};
    };
    const auto driveCMode = [made](mode_t mode) {
        return DriveCFault{
            [made, mode](const TestEnvironment& env) { return made(env, env.driveC(), mode); }};
    };
    // Puts a link at the name, below the test's root. The link's parent is made as a real folder,
    // so for /wine/drive_c the prefix is in order and only drive_c is at fault. Without
    // folderThere the link leads to nothing.
    const auto linkTo = [](const QString& name, bool folderThere) {
        return DriveCFault{[name, folderThere](const TestEnvironment& env) {
            const QString link = env.root() + name;
            return QDir().mkpath(QFileInfo(link).path())
                && (!folderThere || QDir().mkpath(env.root() + "/elsewhere"))
                && QFile::link(env.root() + "/elsewhere", link);
        }};
    };
    // Makes both folders as the current user, then gives away just the one named. The closing true
    // marks the row as needing another user.
    const auto givenAway = [](const QString& name) {
        return DriveCFault{[name](const TestEnvironment& env) {
                               return QDir().mkpath(env.driveC()) && giveToAnotherUser(env.root() + name);
                           },
                           true};
    };
    // 0757 opens the prefix to others but not to the group, and 0775 below does the reverse, so
    // each write bit is caught by itself.
    QTest::newRow("prefix writable by others")
        << prefixMode(0757) << u"the Wine prefix \"<prefix>\": others can write to it"_s;
    QTest::newRow("prefix writable by its group")
        << prefixMode(0775) << u"the Wine prefix \"<prefix>\": others can write to it"_s;
    QTest::newRow("prefix another user's")
        << givenAway("/wine") << u"the Wine prefix \"<prefix>\": it belongs to another user"_s;
    // The link is refused although its target belongs to the user and is writable by nobody else
    // through this setup.
    QTest::newRow("prefix a link to a folder of the user's")
        << linkTo("/wine", true) << u"the Wine prefix \"<prefix>\": it is a link"_s;
    QTest::newRow("drive_c writable by others")
        << driveCMode(0777) << u"drive C \"<drive C>\": others can write to it"_s;
    QTest::newRow("drive_c another user's")
        << givenAway("/wine/drive_c") << u"drive C \"<drive C>\": it belongs to another user"_s;
    QTest::newRow("drive_c a link to a folder of the user's")
        << linkTo("/wine/drive_c", true) << u"drive C \"<drive C>\": it is a link"_s;
    // A dangling link has its own reason, distinct from that of a link to a folder.
    QTest::newRow("drive_c a link to nothing")
        << linkTo("/wine/drive_c", false) << u"drive C \"<drive C>\": it links nowhere"_s;
    QTest::newRow("drive_c a file") << DriveCFault{[](const TestEnvironment& env) {
        TestEnvironment::writeFile(env.driveC(), "not a folder");
        return QFileInfo(env.driveC()).isFile();
    }} << u"drive C \"<drive C>\": it is no folder"_s;
}

// A drive C that others could change is refused by every operation that would write to it,
// naming the folder at fault (as written, on the status line too) and why, and nothing is made.
void TestFileOps::driveCOthersCanChangeIsRefused()
{
    QFETCH(DriveCFault, fault);
    QFETCH(QString, reason);
    if (fault.needsAnotherUser && !anotherUser())
        QSKIP("giving a folder to another user needs root and the user nobody");
    TestEnvironment env;
    // The source of the copy has to exist, so that the drive is the only cause the copy can fail
    // for.
    TestEnvironment::writeFile(env.programFolder() + "/alias.id", "alias");
    QVERIFY(fault.apply(env));
    // Taken after the fault is in place, so any difference later comes from the operations.
    const QStringList before = TestEnvironment::tree(env.root());
    // The paths are known only now that the test's root exists, so the row carries placeholders.
    // They are filled in as KeptAsWritten renders them, which is the form the reasons use.
    const QString expected = QString(reason)
                                 .replace("<prefix>", KeptAsWritten(env.root() + "/wine"))
                                 .replace("<drive C>", KeptAsWritten(env.driveC()));

    // Looking for the drive, making a folder, copying and changing folder must all give the same
    // reason, word for word.
    QCOMPARE(FindDriveC().reason(), expected);
    QCOMPARE(MakeFolder(QStringLiteral("c:\\flasher")).reason(), expected);
    QCOMPARE(CopyFileA(env.programFolder() + "\\alias.id", QStringLiteral("c:\\alias.id"), false).reason(),
             expected);
    QCOMPARE(SetCurrentFolder(QStringLiteral("c:\\")).reason(), expected);
    QCOMPARE(TestEnvironment::tree(env.root()), before);
    QVERIFY(!QFileInfo::exists(HostPath(QStringLiteral("c:\\flasher"))));
}

void TestFileOps::copyFileReplacesAndKeepsTheRunBit()
{
    TestEnvironment env;
    const QString base = env.programFolder();
    TestEnvironment::writeFile(base + "/tool.sh", "#!/bin/sh\necho new\n");
    QFile::setPermissions(base + "/tool.sh", QFile::permissions(base + "/tool.sh") | QFile::ExeOwner);
    // The old contents have 46 bytes and the new ones 19, so a copy that overwrote without
    // shortening the file would leave a tail behind.
    TestEnvironment::writeFile(base + "/out/tool.sh", "old contents that are longer than the new ones");

    QVERIFY(CopyFileA(base + "\\tool.sh", base + "\\out\\tool.sh", false));
    QCOMPARE(TestEnvironment::readFile(base + "/out/tool.sh"), QByteArray("#!/bin/sh\necho new\n"));
    QVERIFY(QFileInfo(base + "/out/tool.sh").isExecutable());

    TestEnvironment::writeFile(base + "/out/other", "other");
    // With true as the last argument an existing target makes the copy fail, and its contents must
    // stay.
    QVERIFY(!CopyFileA(base + "\\tool.sh", base + "\\out\\other", true));
    QCOMPARE(TestEnvironment::readFile(base + "/out/other"), QByteArray("other"));
}

void TestFileOps::copyFileFailsWithoutCreating_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("source missing") << u"\\absent.bin"_s << u"\\out\\copy.bin"_s;
    QTest::newRow("target folder missing") << u"\\present.bin"_s << u"\\nowhere\\copy.bin"_s;
    QTest::newRow("source is a folder") << u"\\out"_s << u"\\out\\copy.bin"_s;
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. A copy
    // that did not turn it away would hang the test.
    QTest::newRow("source is a pipe, which would never end") << u"\\pipe"_s << u"\\out\\copy.bin"_s;
}

void TestFileOps::copyFileFailsWithoutCreating()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    TestEnvironment env;
    const QString base = env.programFolder();
    TestEnvironment::writeFile(base + "/present.bin", "data");
    QDir(base).mkdir("out");
    QVERIFY(::mkfifo(QFile::encodeName(base + "/pipe").constData(), 0600) == 0);

    QVERIFY(!CopyFileA(base + source, base + target, false));
    QVERIFY(!QFileInfo::exists(HostPath(base + target)));
    QVERIFY(!QFileInfo::exists(base + "/nowhere"));
    // Hidden entries are listed too, so a leftover work file with a leading dot would show.
    QCOMPARE(QDir(base + "/out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// A file of the kernel's reports size 0 although it has content; the copy holds all of it.
void TestFileOps::copyFileReadsToTheEnd()
{
    TestEnvironment env;
    const QString base = env.programFolder();
    // The copy is asked for by the link's name and must follow it to the kernel's file.
    QVERIFY(QFile::link("/proc/version", base + "/image.fls"));
    // Makes sure the premise holds: a copy that trusted the reported size would come out empty.
    QCOMPARE(QFileInfo(base + "/image.fls").size(), 0);
    const QByteArray content = TestEnvironment::readFile("/proc/version");
    QVERIFY(!content.isEmpty());

    QVERIFY(CopyFileA(base + "\\image.fls", base + "\\copy.fls", false));
    QCOMPARE(TestEnvironment::readFile(base + "/copy.fls"), content);
}

void TestFileOps::copyFileOntoADiskOfItsOwn_data()
{
    QTest::addColumn<int>("kibibytes");
    QTest::addColumn<bool>("fullBefore");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("targetBefore"); // "old" at the target's name before the copy
    // 64 KiB fits on the disk and 512 KiB does not, so the second size runs out of room part of
    // the way through.
    QTest::newRow("room enough") << 64 << false << false << true;
    QTest::newRow("full before the end") << 512 << false << true << true;
    // Made at its own name: the half file goes all the same.
    QTest::newRow("full before the end, no file there before") << 512 << false << true << false;
    // So few bytes that a buffered write takes them all: the flush or the close finds no room.
    QTest::newRow("a small file onto a full disk") << 4 << true << true << true;
}

// The copy is written beside its target, so that the rename that finishes it stays on the
// target's disk; a disk that fills up on the way fails the copy with its cause, and leaves
// the old target whole and no half file.
void TestFileOps::copyFileOntoADiskOfItsOwn()
{
    QFETCH(int, kibibytes);
    QFETCH(bool, fullBefore);
    QFETCH(bool, full);
    QFETCH(bool, targetBefore);
    TestEnvironment env;
    // The disk is mounted at drive C itself while the source stays in the program folder, so the
    // two lie on different file systems. It has to be mounted before anything is made in drive C,
    // or the mount would cover it.
    const SmallDisk disk(env.driveC(), 256, 64);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    const QByteArray image(kibibytes * 1024, 'i');
    TestEnvironment::writeFile(env.programFolder() + "/image.fls", image);
    QVERIFY(QDir().mkpath(env.driveC() + "/nk_files"));
    if (targetBefore)
        TestEnvironment::writeFile(env.driveC() + "/nk_files/image.fls", "old");
    // Filled only after the folder and the old target are written, as they need room themselves.
    if (fullBefore)
        disk.fillBytes();

    const Outcome<> copied =
        CopyFileA(env.programFolder() + "\\image.fls", QStringLiteral("c:\\nk_files\\image.fls"), false);
    // A copy that succeeded has an empty reason, so one comparison covers both outcomes.
    QCOMPARE(copied.reason(), full ? QStringLiteral("the disk is full") : QString());
    // With no file there before, a failed copy must leave the folder empty: neither the target nor
    // a partly written file.
    if (full && !targetBefore) {
        QCOMPARE(TestEnvironment::tree(env.driveC() + "/nk_files"), QStringList());
        return;
    }
    // On failure the old bytes are still there, and on success the whole image has replaced them.
    QCOMPARE(TestEnvironment::readFile(env.driveC() + "/nk_files/image.fls"),
             full ? QByteArray("old") : image);
    // The target must be the only entry, which also shows that the file written beside it is gone.
    QCOMPARE(TestEnvironment::tree(env.driveC() + "/nk_files"), QStringList{"image.fls"});
}

// Another user swaps a link in for the file between our look at it and our open, over and over:
// what is opened is the file, or nothing, never the link's target.
void TestFileOps::ownFileIsNeverOpenedThroughALink()
{
    TestEnvironment env;
    // The names below are taken relative to this descriptor, both by the swapping thread and by
    // the opening under test.
    const int folder = ::open(QFile::encodeName(env.root()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    TestEnvironment::writeFile(env.root() + "/lock", "");
    TestEnvironment::writeFile(env.root() + "/target", "");
    QCOMPARE(::symlinkat("target", folder, "swapped"), 0);
    struct stat target {};
    // The inode number is what tells the link's target from the file. Both lie in one folder on
    // one file system, so the number alone is enough.
    QCOMPARE(::fstatat(folder, "target", &target, 0), 0);

    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        // The exchange is a single atomic step, so lock exists at every moment and is in turn the
        // file and the link. Two plain renames would leave gaps in which there is nothing to open.
        while (!stop)
            ::renameat2(folder, "lock", folder, "swapped", RENAME_EXCHANGE);
    });
    int throughTheLink = 0;
    for (int attempt = 0; attempt < 20000; ++attempt) {
        const OwnFile file = OpenOwnFile(folder, "lock", O_RDWR);
        // Opening nothing is a valid outcome, as happens when the link is in place at that moment.
        if (!file)
            continue;
        struct stat opened {};
        ::fstat(file.descriptor, &opened);
        throughTheLink += opened.st_ino == target.st_ino;
        ::close(file.descriptor);
    }
    // The thread is stopped and joined before the folder is closed, since it still uses the
    // descriptor, and before the comparison, which leaves the function on failure. Destroying a
    // thread that was not joined would end the program.
    stop = true;
    swapper.join();
    ::close(folder);
    QCOMPARE(throughTheLink, 0);
}

void TestFileOps::currentFolderRoundTrip()
{
    TestEnvironment env;
    QVERIFY(SetCurrentFolder(env.programFolder()).ok());
    // The expected path is canonical, so a link on the way to the test's folder makes no
    // difference.
    QCOMPARE(CurrentFolder(), QDir::toNativeSeparators(QFileInfo(env.programFolder()).canonicalFilePath()));
    // A failed change must leave the former folder as the current one.
    QVERIFY(!SetCurrentFolder(env.programFolder() + "\\missing").ok());
    QCOMPARE(CurrentFolder(), QDir::toNativeSeparators(QFileInfo(env.programFolder()).canonicalFilePath()));
}

// A folder whose name is not UTF-8 is reached through one alias for the whole run, however
// often it is asked for, and is shown and named to others under its own name.
void TestFileOps::folderNamedInBytesHasOneAlias()
{
    TestEnvironment env;
    // A lone byte e9 at the end is not valid UTF-8, so a QString cannot carry this name unchanged.
    // The folder is therefore made through the raw bytes.
    const QByteArray name = QFile::encodeName(env.root()) + "/caf\xe9";
    QVERIFY(::mkdir(name.constData(), 0700) == 0);
    const auto openHandles = [] { return QDir("/proc/self/fd").entryList(QDir::System).size(); };
    // Taken before the alias, so each lies below its number: one is given back before each
    // call, where an alias opened anew would land, under another number.
    std::vector<int> below;
    for (int spare = 0; spare < 3; ++spare)
        below.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));

    const QString alias = HostRoot(name);
    QVERIFY2(alias.startsWith("/proc/self/fd/"), qPrintable(alias));
    QVERIFY(QFileInfo(alias).isDir());
    // Counted with the alias already made, so that from here on only the closed spares should
    // change the number.
    const qsizetype handles = openHandles();
    for (const int spare : below) {
        ::close(spare);
        // Files come and go in it meanwhile, as a layout makes and removes them.
        TestEnvironment::writeFile(alias + "/flash.exe", "tool");
        QVERIFY(QFile::remove(alias + "/flash.exe"));
        TestEnvironment::writeFile(alias + "/flasher.cfg", "[flasher]");
        QCOMPARE(HostRoot(name), alias);
    }
    // The loop closes three handles, so the count must have dropped by exactly three. A smaller
    // drop would mean that repeated calls leave handles open.
    QCOMPARE(openHandles(), handles - qsizetype(below.size()));
    // What was written through the alias is found under the folder's real name, so both lead to
    // the same place.
    QCOMPARE(::access((name + "/flasher.cfg").constData(), F_OK), 0);

    // The name for showing is decoded text, while the native one must match the original bytes
    // exactly. A path that needs no alias is shown unchanged.
    QCOMPARE(DisplayPath(alias + "/flasher"), QFile::decodeName(name) + "/flasher");
    QCOMPARE(NativePath(alias + "/flasher"), name + "/flasher");
    QCOMPARE(DisplayPath(env.programFolder()), env.programFolder());
}

void TestFileOps::listFolderAdmitsByAttribute_data()
{
    QTest::addColumn<int>("attr");
    QTest::addColumn<QStringList>("expected");
    // Plain files are admitted in every row, whatever is asked for. Hidden adds names with a
    // leading dot, and Directory adds folders.
    QTest::newRow("all attributes") << int(
        AllAttributes) << QStringList{".8210-511.fls", "3210-531.FLS", "3210-600.fls", "3310-100.fls"};
    QTest::newRow("files only") << int(ReadOnly | Archive) << QStringList{"3210-531.FLS", "3210-600.fls"};
    QTest::newRow("hidden, no folders")
        << int(Hidden) << QStringList{".8210-511.fls", "3210-531.FLS", "3210-600.fls"};
    QTest::newRow("folders, not hidden")
        << int(Directory) << QStringList{"3210-531.FLS", "3210-600.fls", "3310-100.fls"};
}

void TestFileOps::listFolderAdmitsByAttribute()
{
    QFETCH(int, attr);
    QFETCH(QStringList, expected);
    TestEnvironment env;
    const QString flashe = env.programFolder() + "/flashe";
    TestEnvironment::writeFile(flashe + "/3210-600.fls", "");
    TestEnvironment::writeFile(flashe + "/3210-531.FLS", "");
    TestEnvironment::writeFile(flashe + "/.8210-511.fls", "");
    TestEnvironment::writeFile(flashe + "/notes.txt", "");
    // A folder whose name fits the mask, so that only the attributes can keep it out. The file
    // notes.txt is the opposite case, kept out by the mask alone.
    QDir(flashe).mkdir("3310-100.fls");

    // The folder is named in capitals though it was made in small letters, and the mask must also
    // take in the .FLS ending.
    QCOMPARE(ListFolder(env.programFolder() + "\\FLASHE\\*.fls", attr), expected);
}

void TestFileOps::listFolderOfMissingFolderIsEmpty()
{
    TestEnvironment env;
    // A missing folder gives an empty list, just as one without matches would.
    QVERIFY(ListFolder(env.programFolder() + "\\flashe\\*.fls", AllAttributes).isEmpty());
    QVERIFY(ListFolder(QStringLiteral("c:\\nowhere\\*"), AllAttributes).isEmpty());
}

void TestFileOps::listFolderInNtfsOrder_data()
{
    // The names are made in the order of `created`, which is neither the expected order nor
    // its reverse, so a listing left in creation order (tmpfs) or hash order (ext4) shows.
    QTest::addColumn<QStringList>("created");
    QTest::addColumn<int>("attr");
    QTest::addColumn<QStringList>("expected");
    // Leaves out folders, and with them the entries "." and ".." that the last row expects.
    const int files = ReadOnly | Archive;
    QTest::newRow("versions of a model")
        << QStringList{"3210-600.fls", "3210-531.fls", "3210-536.fls"} << files
        << QStringList{"3210-531.fls", "3210-536.fls", "3210-600.fls"};
    // Compared in capitals, b.fls and B2.fls first differ at the second place, where the point
    // (2e) comes before the digit 2 (32).
    QTest::newRow("letters of both cases as one") << QStringList{"b.fls", "a.fls", "C.fls", "B2.fls"} << files
                                                  << QStringList{"a.fls", "b.fls", "B2.fls", "C.fls"};
    // The underscore (5f) lies between the capitals and the small letters. It comes last only
    // because aC is compared as AC; compared in small letters, a_b would come first.
    QTest::newRow("underscore after the letters")
        << QStringList{"a_b", "AB", "aC"} << files << QStringList{"AB", "aC", "a_b"};
    // Hyphen (2d), point (2e) and digits (from 30) follow their code values, so 3210-53.fls
    // precedes 3210-531.fls: the point meets the 1.
    QTest::newRow("hyphen, point, digits")
        << QStringList{"3210.fls", "3210-531.fls", "32100.fls", "3210-53.fls"} << files
        << QStringList{"3210-53.fls", "3210-531.fls", "3210.fls", "32100.fls"};
    // Digits are compared one by one and not as numbers, so 10 comes before 9.
    QTest::newRow("digits before letters")
        << QStringList{"a1", "10", "A", "9"} << files << QStringList{"10", "9", "A", "a1"};
    QTest::newRow("a name before its longer forms")
        << QStringList{"abc", "ABCD", "ab"} << files << QStringList{"ab", "abc", "ABCD"};
    // Equal once capitalised, the two names are settled by their plain units: A (41) before a
    // (61).
    QTest::newRow("same name in two cases")
        << QStringList{"a.fls", "B.fls", "A.fls"} << files << QStringList{"A.fls", "a.fls", "B.fls"};
    // The accented letter is compared by its capital, c9, which still lies after the underscore at
    // 5f.
    QTest::newRow("letters beyond ASCII")
        << QStringList{"_", "\u00e9", "e", "Z"} << files << QStringList{"e", "Z", "_", "\u00e9"};
    // By its code the point (2e) would fall between the hyphen (2d) and 0 (30), so the two dot
    // entries must be put first apart from the sorting.
    QTest::newRow("dot entries first")
        << QStringList{"-a", "0", "!b"} << int(AllAttributes) << QStringList{".", "..", "!b", "-a", "0"};
}

void TestFileOps::listFolderInNtfsOrder()
{
    QFETCH(QStringList, created);
    QFETCH(int, attr);
    QFETCH(QStringList, expected);
    TestEnvironment env;
    for (const QString& name : created)
        TestEnvironment::writeFile(env.programFolder() + "/flashe/" + name, "");

    QCOMPARE(ListFolder(env.programFolder() + "\\flashe\\*", attr), expected);
}

void TestFileOps::wildcards_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star suffix") << u"*.fls"_s << u"3210-531.fls"_s << true;
    QTest::newRow("case ignored") << u"*.fls"_s << u"3210-531.FLS"_s << true;
    // The mask has to cover the whole name: the x after .fls is left over, so there is no match.
    QTest::newRow("other extension") << u"*.fls"_s << u"3210-531.flsx"_s << false;
    // The second star has to take "Yb", passing over a b, for the closing c to fit.
    QTest::newRow("star in the middle") << u"a*b*c"_s << u"aXbYbc"_s << true;
    QTest::newRow("question mark") << u"?210-531.fls"_s << u"3210-531.fls"_s << true;
    // The question mark uses up the 3, and then the pattern's 3 meets the name's 2.
    QTest::newRow("question mark needs one") << u"?3210.fls"_s << u"3210.fls"_s << false;
    // Brackets form no set of letters as they do in a shell, so they match only themselves.
    QTest::newRow("brackets are literal") << u"[ab].fls"_s << u"a.fls"_s << false;
    QTest::newRow("star alone") << u"*"_s << u""_s << true;
}

void TestFileOps::wildcards()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(WildcardMatch(pattern, name), matches);
}

// Runs the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestFileOps)
#include "tst_file_ops.moc"

// Where a window opens: its stored place fitted onto the screen and off the other open windows,
// and the records in the runtime folder through which windows of other processes are found.
#include "platform/window_place.h"
#include "platform/window_record.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::OpeningPlace;
using platform::WindowRecord;

namespace {

// The window's stored place and size.
const QRect kStored(QPoint(298, 111), QSize(569, 408));

// A runtime folder of the test's own, named by XDG_RUNTIME_DIR while it lives.
struct RuntimeFolder {
    // Members are initialised in this order: path needs env, records needs path, and before is
    // read ahead of the constructor's body, which changes the variable.
    TestEnvironment env;
    QString path = env.root() + QStringLiteral("/runtime");
    QString records = path + QStringLiteral("/quorlin-windows");
    // A variable that is unset and one set to nothing are told apart here, since qgetenv alone
    // gives empty bytes for both and the destructor has to restore the right state.
    std::optional<QByteArray> before = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")
        ? std::optional(qgetenv("XDG_RUNTIME_DIR"))
        : std::nullopt;

    RuntimeFolder()
    {
        QDir().mkpath(path);
        // mkpath leaves the mode to the umask, so the owner-only mode 0700 is set outright.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }
    ~RuntimeFolder()
    {
        if (before)
            qputenv("XDG_RUNTIME_DIR", *before);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    // Hidden is needed for names with a leading dot, such as .999998-1 below. A records folder
    // that does not exist gives an empty list.
    QStringList names() const { return QDir(records).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

// A record as a window of another process holds it while it lives: written, and locked until
// the descriptor returned is closed.
int heldRecord(const QString& path, QPoint place)
{
    TestEnvironment::writeFile(path, platform::RecordLine(place));
    const int record = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // An flock belongs to the open file, not to the process, so this lock also stands against
    // another open of the same record within this test. A descriptor opened for reading is enough
    // for LOCK_EX.
    if (record >= 0)
        ::flock(record, LOCK_EX);
    return record;
}

// The records are read in the folder's order.
QList<QPoint> openWindowsLeftToRight()
{
    QList<QPoint> open = WindowRecord::OpenWindows();
    // Places with equal x would come in no fixed order, so the tests give each window an x of its
    // own.
    std::sort(open.begin(), open.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    return open;
}

// lstat looks at the name itself, so a link would show its own mode and not its target's. The mask
// drops the file type: 040700 becomes 0700. A missing file gives 0, which equals none of the modes
// expected.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

using Arrange = std::function<void(RuntimeFolder&)>;
// Lets QTest carry the function in a data column. The rows wrap their lambdas in Arrange(...)
// because the type streamed into a row has to be the column's own.
Q_DECLARE_METATYPE(Arrange)

class TestWindowRecords : public QObject {
    Q_OBJECT

private slots:
    // QTest runs a test slot once for each row that the slot of the same name with _data makes.
    void fittedOnTheArea_data();
    void fittedOnTheArea();
    void besideTheOpenWindows_data();
    void besideTheOpenWindows();
    void recordedWhileTheWindowLives();
    void recordLeftBehindCountsForNothing();
    void nothingRecordedInAFolderOthersReach_data();
    void nothingRecordedInAFolderOthersReach();
};

// The window covers x 298 to 867 and y 111 to 519, ends excluded. The farthest left it may have is
// the area's right end less 569, the lowest top its bottom end less 408; where that lies before
// the area's own start, the start wins. In the 800 x 800 area, 800 - 569 gives 231, while 111
// stays because 519 still fits.
void TestWindowRecords::fittedOnTheArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("room enough: where it was") << QRect(0, 0, 1280, 1024) << QPoint(298, 111);
    QTest::newRow("too far right: only as far left as needed") << QRect(0, 0, 800, 800) << QPoint(231, 111);
    // 1280 x 800 at scale factor 2: 640 x 400 of the desktop's pixels, lower than the window.
    QTest::newRow("lower than the window: its top at the area's") << QRect(0, 0, 640, 400) << QPoint(71, 0);
    QTest::newRow("a panel above: still where it was") << QRect(0, 32, 1280, 992) << QPoint(298, 111);
    // The area ends at 32 + 448 = 480, and 480 - 408 leaves 72, which is still within it.
    QTest::newRow("a panel above, a low screen: just below the panel")
        << QRect(0, 32, 1024, 448) << QPoint(298, 72);
    QTest::newRow("a screen to the right of the place") << QRect(1280, 0, 1024, 768) << QPoint(1280, 111);
    // The area ends at x 400, and 400 - 569 = -169 lies left of its start, so the start, -100, is
    // taken.
    QTest::newRow("narrower than the window: its left at the area's")
        << QRect(-100, 0, 500, 900) << QPoint(-100, 111);
}

void TestWindowRecords::fittedOnTheArea()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(platform::FittedOnArea(kStored, area), place);
    // With no other window open, the opening place has to be the fitted place and nothing else.
    QCOMPARE(OpeningPlace(kStored, area, {}), place);
}

// The rows expect a step of 30 right and 30 down for as long as the place is taken, fitted onto
// the area. In the area 900 wide, two steps would lead to (358, 171), but 900 - 569 = 331 is the
// farthest left, hence (331, 171).
void TestWindowRecords::besideTheOpenWindows_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QList<QPoint>>("taken");
    QTest::addColumn<QPoint>("place");
    const QRect large(0, 0, 1280, 1024);
    QTest::newRow("another window elsewhere") << large << QList<QPoint>{{500, 300}} << QPoint(298, 111);
    QTest::newRow("one at the place: a step on") << large << QList<QPoint>{{298, 111}} << QPoint(328, 141);
    // The farther place is listed first: the result must not depend on the order, since records
    // come in the folder's order.
    QTest::newRow("two there: two steps on")
        << large << QList<QPoint>{{328, 141}, {298, 111}} << QPoint(358, 171);
    QTest::newRow("the first gone: its place again")
        << large << QList<QPoint>{{328, 141}} << QPoint(298, 111);
    // The steps end at the edge, and still go on along the other side.
    QTest::newRow("a step on meets the edge")
        << QRect(0, 0, 900, 1024) << QList<QPoint>{{298, 111}, {328, 141}} << QPoint(331, 171);
    // The window fits only at (71, 0) here: a step to (101, 30) is fitted back to the same place,
    // so the search has to end there although it is taken.
    QTest::newRow("no room to step on: the place over the other")
        << QRect(0, 0, 640, 400) << QList<QPoint>{{71, 0}} << QPoint(71, 0);
}

void TestWindowRecords::besideTheOpenWindows()
{
    QFETCH(QRect, area);
    QFETCH(QList<QPoint>, taken);
    QFETCH(QPoint, place);
    QCOMPARE(OpeningPlace(kStored, area, taken), place);
}

void TestWindowRecords::recordedWhileTheWindowLives()
{
    RuntimeFolder runtime;
    // Asked before the records folder exists, as only the runtime folder above it has been made;
    // this has to give an empty list.
    QCOMPARE(WindowRecord::OpenWindows(), QList<QPoint>{});
    // Held by pointer, so that this window can end midway while the second lives on.
    auto first = std::make_unique<WindowRecord>();
    first->standsAt({298, 111});
    QCOMPARE(WindowRecord::OpenWindows(), QList<QPoint>{QPoint(298, 111)});
    QCOMPARE(modeOf(runtime.records), mode_t(0700));
    QCOMPARE(runtime.names().size(), 1);
    QCOMPARE(modeOf(runtime.records + u'/' + runtime.names().first()), mode_t(0600));

    // Moved, to a place of another length, and a second one beside it.
    first->standsAt({-1200, 40});
    WindowRecord second;
    second.standsAt({328, 141});
    QCOMPARE(openWindowsLeftToRight(), (QList<QPoint>{{-1200, 40}, {328, 141}}));

    // The end of a window has to take away its file as well as its place in the list.
    first.reset();
    QCOMPARE(WindowRecord::OpenWindows(), QList<QPoint>{QPoint(328, 141)});
    QCOMPARE(runtime.names().size(), 1);
}

void TestWindowRecords::recordLeftBehindCountsForNothing()
{
    RuntimeFolder runtime;
    WindowRecord ownWindow;
    // Recorded first, so that the folder the other records are put into is the one WindowRecord
    // made.
    ownWindow.standsAt({298, 111});
    // As a process killed while its window was open leaves its record: held by nobody.
    TestEnvironment::writeFile(runtime.records + QStringLiteral("/999999-1"),
                               platform::RecordLine({328, 141}));
    // One of another process's open window, and one still being made, which is passed over and
    // left to its maker.
    const int held = heldRecord(runtime.records + QStringLiteral("/999997-1"), {500, 300});
    // Declared after runtime, so the descriptor is closed before the folder's owner goes, also
    // when a failed comparison returns early.
    const auto release = qScopeGuard([held] { ::close(held); });
    TestEnvironment::writeFile(runtime.records + QStringLiteral("/.999998-1"),
                               platform::RecordLine({358, 171}));
    QCOMPARE(openWindowsLeftToRight(), (QList<QPoint>{{298, 111}, {500, 300}}));
    // It goes when the next window records itself; the others stay.
    QCOMPARE(runtime.names().size(), 4);
    WindowRecord next;
    next.standsAt({328, 141});
    QVERIFY(!runtime.names().contains(QStringLiteral("999999-1")));
    QVERIFY(runtime.names().contains(QStringLiteral(".999998-1")));
    QVERIFY(runtime.names().contains(QStringLiteral("999997-1")));
    // Four again: the next window's own record came in as 999999-1 went out.
    QCOMPARE(runtime.names().size(), 4);
}

void TestWindowRecords::nothingRecordedInAFolderOthersReach_data()
{
    QTest::addColumn<Arrange>("arrange");
    QTest::addColumn<bool>("asRoot");
    // The rows' functions run after this one has returned, so they capture this helper by value; a
    // reference to it would dangle.
    const auto recordsFolder = [](RuntimeFolder& runtime, QFile::Permissions permissions) {
        QDir().mkpath(runtime.records);
        QFile::setPermissions(runtime.records, permissions);
    };
    // Mode 0703: the owner's rights are complete, so only the access of others can be the ground
    // for refusing the folder.
    QTest::newRow("others may write to it") << Arrange([=](RuntimeFolder& runtime) {
        recordsFolder(runtime,
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther
                          | QFile::ExeOther);
    }) << false;
    // Mode 0750: nobody else can write here, yet being able to list the folder is enough to have
    // it refused.
    QTest::newRow("others may read it") << Arrange([=](RuntimeFolder& runtime) {
        recordsFolder(runtime,
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                          | QFile::ExeGroup);
    }) << false;
    QTest::newRow("a link to another folder") << Arrange([](RuntimeFolder& runtime) {
        QDir().mkpath(runtime.env.root() + QStringLiteral("/elsewhere"));
        QFile::link(runtime.env.root() + QStringLiteral("/elsewhere"), runtime.records);
    }) << false;
    QTest::newRow("another user's") << Arrange([=](RuntimeFolder& runtime) {
        // The mode is the accepted 0700, so only the owner differs. On failure the QVERIFY below
        // leaves just this lambda, which is why the test asks currentTestFailed after arranging.
        recordsFolder(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(::chown(QFile::encodeName(runtime.records).constData(), 65534, 65534) == 0);
    }) << true;
    QTest::newRow("no runtime folder named")
        << Arrange([](RuntimeFolder&) { qunsetenv("XDG_RUNTIME_DIR"); }) << false;
    QTest::newRow("a relative one") << Arrange([](RuntimeFolder&) { qputenv("XDG_RUNTIME_DIR", "runtime"); })
                                    << false;
}

void TestWindowRecords::nothingRecordedInAFolderOthersReach()
{
    QFETCH(Arrange, arrange);
    QFETCH(bool, asRoot);
    if (asRoot && ::geteuid() != 0)
        QSKIP("only root can hand a folder to another user");
    RuntimeFolder runtime;
    // Makes the relative name in the last row lead to the very folder prepared above, so that it
    // can be refused only for being relative.
    QDir::setCurrent(runtime.env.root());
    arrange(runtime);
    if (QTest::currentTestFailed())
        return;
    // A window's record as others could have put it there: not taken for one.
    int planted = -1;
    // isDir follows links, hence the second check: a record planted through the link would land in
    // the folder that has to stay empty. The planted record is locked like a living window's, so
    // only the state of the folder can keep it out of the list.
    if (QFileInfo(runtime.records).isDir() && !QFileInfo(runtime.records).isSymLink())
        planted = heldRecord(runtime.records + QStringLiteral("/4-1"), {298, 111});
    const auto release = qScopeGuard([planted] {
        if (planted >= 0)
            ::close(planted);
    });
    // Holds the planted name or nothing; the window must neither add to it nor clear it away.
    const QStringList before = runtime.names();
    {
        // The inner block ends this record before the last comparison of names, so its destructor
        // too is checked for leaving the folder alone.
        WindowRecord record;
        record.standsAt({298, 111});
        QCOMPARE(runtime.names(), before);
        QCOMPARE(WindowRecord::OpenWindows(), QList<QPoint>{});
    }
    QCOMPARE(runtime.names(), before);
    // Catches a record written through the link; the other rows never make this folder.
    QVERIFY(TestEnvironment::tree(runtime.env.root() + QStringLiteral("/elsewhere")).isEmpty());
}

QTEST_MAIN(TestWindowRecords)
#include "tst_window_records.moc"

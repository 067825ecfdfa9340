/*
 * Tests which folder a start from the menu ends in: the remembered one, the one picked in the
 * chooser, or the one already current. A test builds a MenuWorld, remembers a folder through
 * openedOn, calls EnterFolderFromMenu with a scripted desktop, and then compares the current
 * directory. That directory belongs to the whole process and is changed by the tests and the
 * tested code alike, so the starting folder is set before each call. The remembered folder travels
 * through the settings file.
 */
#include "file_ops.h"
#include "menu_start.h"
#include "scripted_desktop.h"
#include "test_environment.h"

#include <QDir>
#include <QSettings>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

// A home with the program folders a start from the menu may land on, its own settings file,
// and the home as the current directory, as the menu leaves it.
struct MenuWorld {
    // Stays the first member: the initialisers of settings and root read env.root(), and members
    // are built in the order of declaration.
    TestEnvironment env;
    QSettings settings{env.root() + QStringLiteral("/quorlin.ini"), QSettings::IniFormat};
    std::filesystem::path root{env.root().toStdString()};

    MenuWorld()
    {
        for (const char* name : {"complete", "incomplete", "complete-\xe9"})
            std::filesystem::create_directories(root / name / "cfg");
        // "incomplete" has a cfg folder but no info.txt, and that is its sole difference from
        // "complete". An empty info.txt is enough.
        for (const char* name : {"complete", "complete-\xe9"})
            std::ofstream(root / name / "cfg" / "info.txt") << "";
        QDir::setCurrent(env.home());
    }

    std::filesystem::path current() const { return std::filesystem::current_path(); }
    QString path(const char* name) const { return env.root() + u'/' + QLatin1String(name); }

    // Opens the window's folder as main does: entered, then remembered.
    void openedOn(const std::filesystem::path& folder)
    {
        std::filesystem::current_path(folder);
        // CurrentFolder reports the directory entered on the line before, so the two calls cannot
        // change places.
        menustart::RememberProgramFolder(settings, fileops::CurrentFolder());
    }
};

} // namespace

using Arrange = std::function<void(MenuWorld&)>;
// Lets the test table hold a std::function in a column and QFETCH take it out again.
Q_DECLARE_METATYPE(Arrange)

class TestMenuStart : public QObject {
    Q_OBJECT

private slots:
    void entersTheLastOrTheChosenFolder_data();
    void entersTheLastOrTheChosenFolder();
    void remembersOnlyCompleteProgramFolders();
};

void TestMenuStart::entersTheLastOrTheChosenFolder_data()
{
    QTest::addColumn<Arrange>("arrange");
    // The chooser's answer; unset: cancelled.
    QTest::addColumn<std::optional<QString>>("chosen");
    QTest::addColumn<bool>("asked");
    // The folder entered, under the world's root; "home": none, the current one stays.
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("failure");

    const Arrange nothing = [](MenuWorld&) {};
    const Arrange lastComplete = [](MenuWorld& world) { world.openedOn(world.root / "complete"); };
    const Arrange lastGone = [](MenuWorld& world) {
        world.openedOn(world.root / "complete");
        // A current directory follows a rename. Without leaving first, the process would already
        // stand in "moved", and the row would pass even if the chosen folder were not entered.
        std::filesystem::current_path(world.root / "home");
        std::filesystem::rename(world.root / "complete", world.root / "moved");
    };
    QTest::newRow("the last program folder")
        << lastComplete << std::optional<QString>() << false << QString("complete") << QString();
    QTest::newRow("none remembered: the chosen one") << nothing << std::optional<QString>("%root/incomplete")
                                                     << true << QString("incomplete") << QString();
    QTest::newRow("the last one gone: the chosen one")
        << lastGone << std::optional<QString>("%root/moved") << true << QString("moved") << QString();
    QTest::newRow("chooser cancelled: the current folder")
        << nothing << std::optional<QString>() << true << QString("home") << QString();
    QTest::newRow("the chosen folder gone before it is entered")
        << nothing << std::optional<QString>("%root/vanished") << true << QString("home")
        << QString("the program folder \"%root/vanished\" does not exist");
}

void TestMenuStart::entersTheLastOrTheChosenFolder()
{
    QFETCH(Arrange, arrange);
    QFETCH(std::optional<QString>, chosen);
    QFETCH(bool, asked);
    QFETCH(QString, entered);
    QFETCH(QString, failure);
    MenuWorld world;
    arrange(world);
    ScriptedDesktop desktop;
    // The rows are written before a world exists, so they say %root and get the real path here.
    if (chosen)
        desktop.chosenFolder = QString(*chosen).replace(QStringLiteral("%root"), world.env.root());

    const Outcome<> outcome = menustart::EnterFolderFromMenu(desktop, world.settings);
    QCOMPARE(outcome.reason(),
             QDir::toNativeSeparators(failure.replace(QStringLiteral("%root"), world.env.root())));
    // Each chooser that opens adds its title, so this also catches one opened twice.
    QCOMPARE(desktop.folderChoosers, asked ? QStringList{menustart::kChooseFolderTitle} : QStringList{});
    QCOMPARE(world.current(), world.root / entered.toStdString());
}

void TestMenuStart::remembersOnlyCompleteProgramFolders()
{
    MenuWorld world;
    ScriptedDesktop desktop;
    // A folder whose name is no valid text comes back byte for byte.
    world.openedOn(world.root / "complete-\xe9");
    // Opened last but without info.txt, so it must not displace the folder remembered before it.
    world.openedOn(world.root / "incomplete");
    QDir::setCurrent(world.env.home());
    QVERIFY(menustart::EnterFolderFromMenu(desktop, world.settings));
    QCOMPARE(world.current(), world.root / "complete-\xe9");
    QCOMPARE(desktop.folderChoosers, QStringList{});

    // Kept for the next run: written at once, not when the settings go.
    QSettings nextRun(world.env.root() + QStringLiteral("/quorlin.ini"), QSettings::IniFormat);
    // Leaves the folder the first call entered, or the comparison below would hold even if nextRun
    // remembered nothing.
    QDir::setCurrent(world.env.home());
    QVERIFY(menustart::EnterFolderFromMenu(desktop, nextRun));
    QCOMPARE(world.current(), world.root / "complete-\xe9");
}

QTEST_MAIN(TestMenuStart)
#include "tst_menu_start.moc"

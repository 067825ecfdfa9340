#include "file_ops/file_ops.h"
#include "file_ops/settings_file.h"
#include "launch/port_mappings.h"
#include "main/menu_start.h"
#include "scripted_desktop.h"
#include "small_disk.h"
#include "test_environment.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

// A home with the program folders a start from the menu may land on, its own settings file
// (in the home's configuration folder), and the home as the current directory, as the menu
// leaves it.
struct MenuWorld {
    TestEnvironment env;
    QSettings settings{fileops::SettingsFile(), QSettings::IniFormat};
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
        QVERIFY(menustart::RememberProgramFolder(settings, fileops::CurrentFolder()));
    }
};

// WINEPREFIX set to a value, or unset; put back as it was when the test goes.
void setPrefix(const std::optional<QByteArray>& prefix)
{
    if (prefix)
        qputenv("WINEPREFIX", *prefix);
    else
        qunsetenv("WINEPREFIX");
}

std::optional<QByteArray> prefixNow()
{
    return qEnvironmentVariableIsSet("WINEPREFIX") ? std::optional(qgetenv("WINEPREFIX")) : std::nullopt;
}

mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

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
    void takesTheRememberedWinePrefix_data();
    void takesTheRememberedWinePrefix();
    void earlierSettingsCarriedOverOnce();
    void oneSettingsFileForTheUserAlone();
    void settingsThatCannotBeWritten_data();
    void settingsThatCannotBeWritten();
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
        std::filesystem::current_path(world.root / "home");
        std::filesystem::rename(world.root / "complete", world.root / "moved");
    };
    QTest::newRow("the last program folder")
        << lastComplete << std::optional<QString>() << false << QString("complete") << QString();
    QTest::newRow("none remembered: the chosen one") << nothing << std::optional<QString>("%root/incomplete")
                                                     << true << QString("incomplete") << QString();
    QTest::newRow("the last one gone: the chosen one")
        << lastGone << std::optional<QString>("%root/moved") << true << QString("moved") << QString();
    // It would open in demo mode; the chooser offers a complete one instead.
    const Arrange lastIncomplete = [](MenuWorld& world) {
        world.openedOn(world.root / "complete");
        std::filesystem::current_path(world.root / "home");
        std::filesystem::remove(world.root / "complete" / "cfg" / "info.txt");
    };
    QTest::newRow("the last one no longer complete: the chosen one")
        << lastIncomplete << std::optional<QString>("%root/incomplete") << true << QString("incomplete")
        << QString();
    QTest::newRow("the last one no longer complete, chooser cancelled: the current folder")
        << lastIncomplete << std::optional<QString>() << true << QString("home") << QString();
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
    world.openedOn(world.root / "incomplete");
    QDir::setCurrent(world.env.home());
    QVERIFY(menustart::EnterFolderFromMenu(desktop, world.settings));
    QCOMPARE(world.current(), world.root / "complete-\xe9");
    QCOMPARE(desktop.folderChoosers, QStringList{});

    // Kept for the next run: written at once, not when the settings go.
    QSettings nextRun(fileops::SettingsFile(), QSettings::IniFormat);
    QDir::setCurrent(world.env.home());
    QVERIFY(menustart::EnterFolderFromMenu(desktop, nextRun));
    QCOMPARE(world.current(), world.root / "complete-\xe9");
}

void TestMenuStart::takesTheRememberedWinePrefix_data()
{
    QTest::addColumn<Arrange>("arrange");
    // WINEPREFIX as the menu starts Quorlin, and as it is once the folder is entered.
    QTest::addColumn<std::optional<QByteArray>>("prefixFromTheMenu");
    QTest::addColumn<std::optional<QByteArray>>("prefixTaken");

    // As scripts/run.sh opens the demo: its folder with a prefix of its own.
    const Arrange withPrefix = [](MenuWorld& world) {
        setPrefix("/demo/wine");
        world.openedOn(world.root / "complete");
    };
    const Arrange withoutPrefix = [](MenuWorld& world) {
        setPrefix(std::nullopt);
        world.openedOn(world.root / "complete");
    };
    QTest::newRow("remembered with a prefix")
        << withPrefix << std::optional<QByteArray>() << std::optional<QByteArray>("/demo/wine");
    QTest::newRow("remembered with a prefix, another set now")
        << withPrefix << std::optional<QByteArray>("/other/wine") << std::optional<QByteArray>("/demo/wine");
    QTest::newRow("remembered without one, one set now")
        << withoutPrefix << std::optional<QByteArray>("/other/wine") << std::optional<QByteArray>();
    QTest::newRow("remembered by an earlier version, which kept none") << Arrange([](MenuWorld& world) {
        world.settings.setValue("LastProgramFolder", QByteArray(world.path("complete").toLocal8Bit()));
        world.settings.sync();
    }) << std::optional<QByteArray>("/other/wine") << std::optional<QByteArray>("/other/wine");
    QTest::newRow("the folder no longer complete: the chosen one, with the prefix set now")
        << Arrange([=](MenuWorld& world) {
               withPrefix(world);
               std::filesystem::remove(world.root / "complete" / "cfg" / "info.txt");
           })
        << std::optional<QByteArray>("/other/wine") << std::optional<QByteArray>("/other/wine");
}

void TestMenuStart::takesTheRememberedWinePrefix()
{
    QFETCH(Arrange, arrange);
    QFETCH(std::optional<QByteArray>, prefixFromTheMenu);
    QFETCH(std::optional<QByteArray>, prefixTaken);
    MenuWorld world;
    // TestEnvironment puts back the prefix of the test run.
    arrange(world);
    QDir::setCurrent(world.env.home());
    setPrefix(prefixFromTheMenu);
    ScriptedDesktop desktop;
    desktop.chosenFolder = world.path("incomplete");

    QVERIFY(menustart::EnterFolderFromMenu(desktop, world.settings));
    QCOMPARE(prefixNow(), prefixTaken);
}

void TestMenuStart::earlierSettingsCarriedOverOnce()
{
    MenuWorld world;
    // Where earlier versions kept the last program folder, in a file of its own.
    const QString earlier = world.env.home() + QStringLiteral("/.config/quorlin/quorlin.ini");
    {
        QSettings earlierSettings(earlier, QSettings::IniFormat);
        earlierSettings.setValue("LastProgramFolder", QByteArray(world.path("complete").toLocal8Bit()));
    }
    ScriptedDesktop desktop;
    QVERIFY(menustart::EnterFolderFromMenu(desktop, world.settings));
    QCOMPARE(world.current(), world.root / "complete");
    QVERIFY(!QFileInfo::exists(earlier));

    QDir::setCurrent(world.env.home());
    QSettings nextRun(fileops::SettingsFile(), QSettings::IniFormat);
    QVERIFY(menustart::EnterFolderFromMenu(desktop, nextRun));
    QCOMPARE(world.current(), world.root / "complete");
    QCOMPARE(desktop.folderChoosers, QStringList{});
}

// The program folder and the port mappings in one file, found one way, which only the user
// may write, whatever the umask.
void TestMenuStart::oneSettingsFileForTheUserAlone()
{
    MenuWorld world;
    const mode_t umaskBefore = ::umask(0);
    const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    const QString file = fileops::SettingsFile();
    QCOMPARE(file, world.env.home() + QStringLiteral("/.config/quorlin/quorlin.conf"));

    world.openedOn(world.root / "complete");
    QCOMPARE(modeOf(file), mode_t(0600));
    QCOMPARE(modeOf(QFileInfo(file).path()), mode_t(0700));
    const QByteArray driveC = QFile::encodeName(world.env.driveC());
    QVERIFY(launch::StorePortMapping(driveC, {2, QStringLiteral("/dev/ttyUSB0")}));
    QCOMPARE(launch::StoredPortMappings(driveC), (QList<launch::PortMapping>{{2, "/dev/ttyUSB0"}}));
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{"quorlin.conf"});

    // One that others could write loses that with the next write, and keeps what it held.
    QFile::setPermissions(file,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther
                              | QFile::ReadGroup | QFile::WriteGroup);
    world.openedOn(world.root / "complete-\xe9");
    QCOMPARE(modeOf(file), mode_t(0644));
    QCOMPARE(launch::StoredPortMappings(driveC), (QList<launch::PortMapping>{{2, "/dev/ttyUSB0"}}));
    QDir::setCurrent(world.env.home());
    ScriptedDesktop desktop;
    QSettings nextRun(file, QSettings::IniFormat);
    QVERIFY(menustart::EnterFolderFromMenu(desktop, nextRun));
    QCOMPARE(world.current(), world.root / "complete-\xe9");
}

void TestMenuStart::settingsThatCannotBeWritten_data()
{
    QTest::addColumn<Arrange>("arrange");
    // The settings' folder on a small disk of its own, full once an earlier start wrote to it.
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("a file where its folder would be") << Arrange([](MenuWorld& world) {
        TestEnvironment::writeFile(world.env.home() + QStringLiteral("/.config/quorlin"), "");
    }) << false;
    QTest::newRow("a folder where it would be")
        << Arrange([](MenuWorld&) { QVERIFY(QDir().mkpath(fileops::SettingsFile())); }) << false;
    QTest::newRow("its disk full") << Arrange([](MenuWorld&) {}) << true;
}

void TestMenuStart::settingsThatCannotBeWritten()
{
    QFETCH(Arrange, arrange);
    QFETCH(bool, fullDisk);
    MenuWorld world;
    std::optional<SmallDisk> disk;
    if (fullDisk) {
        disk.emplace(QFileInfo(fileops::SettingsFile()).path(), 64, 16);
        if (!disk->mounted())
            QSKIP(qPrintable(disk->whyNot()));
        world.openedOn(world.root / "complete");
        QVERIFY(!TestEnvironment::readFile(fileops::SettingsFile()).isEmpty());
        disk->fillBytes();
    }
    arrange(world);
    const QByteArray before = TestEnvironment::readFile(fileops::SettingsFile());
    std::filesystem::current_path(world.root / "complete-\xe9");
    const Outcome<> remembered = menustart::RememberProgramFolder(world.settings, fileops::CurrentFolder());
    QCOMPARE(remembered.reason(),
             QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(fileops::SettingsFile())));
    // What an earlier start wrote stays whole.
    QCOMPARE(TestEnvironment::readFile(fileops::SettingsFile()), before);
}

QTEST_MAIN(TestMenuStart)
#include "tst_menu_start.moc"

#include "figures.h"
#include "measure.h"

#include "file_ops/drive_paths.h"
#include "file_ops/fixed_folders.h"
#include "file_ops/tree_ops.h"
#include "flashing/flashing.h"
#include "flashing/workspace_files.h"
#include "launch/drive_c_lock.h"
#include "launch/tool_launcher.h"
#include "platform/qt_desktop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr qint64 kMiB = 1024 * 1024;

std::string host(const QString& windowsPath)
{
    return fileops::HostPath(windowsPath).toStdString();
}

void removeTree(const QString& windowsPath)
{
    // The error_code overload does not throw, and a folder that is not there is no error, so this
    // may run before the first round.
    std::error_code error;
    std::filesystem::remove_all(host(windowsPath), error);
}

// Files of the trash are emptied between runs, so no run pays for an ever larger trash.
void emptyTrash(const BenchWorld& world)
{
    std::error_code error;
    std::filesystem::remove_all(world.trash().toStdString(), error);
}

int countFiles(const QString& hostFolder)
{
    // Counts files at every depth but no folders, so the result can be set against WriteTree's
    // fileCount.
    int count = 0;
    QDirIterator walk(hostFolder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        ++count;
    }
    return count;
}

// The started stand-ins print to stdout; while it lives, they print nowhere.
class QuietStdout {
public:
    // Text still in the buffer has to leave before the switch, or it would end up in /dev/null.
    // dup2 leaves the new stdout open across exec, so spawned processes inherit it.
    QuietStdout()
    {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
    // A second owner would restore and close the same descriptor again.
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int m_saved = -1;
};

// The stand-in tool of the demo, made 1 MiB long behind its end like a real tool file.
void writeStandInTool(const QString& hostPath)
{
    QFile source(QStringLiteral(QUORLIN_STAND_IN_TOOL));
    if (!source.open(QIODevice::ReadOnly))
        Fail("no stand-in tool at " + source.fileName().toStdString());
    QByteArray script = source.readAll() + "exit 0\n";
    while (script.size() < kMiB)
        script += QByteArray(79, '#') + '\n';
    WriteTextFile(hostPath, script);
    QFile::setPermissions(hostPath, QFile::permissions(hostPath) | QFile::ExeOwner);
}

int recordedStarts(const QString& recordPath)
{
    QFile record(recordPath);
    if (!record.open(QIODevice::ReadOnly))
        return 0;
    return int(record.readAll().count("\nend\n"));
}

// Each started stand-in has run to its end before the next run, so none competes with it.
void waitForStarts(const QString& recordPath, int count)
{
    for (int waited = 0; recordedStarts(recordPath) < count; waited += 5) {
        if (waited > 10000)
            Fail("the stand-in tool did not run");
        QThread::msleep(5);
    }
}

// A program folder for the flash of 3210 5.31 with loader "normal" and boot 1: a 16 MiB image,
// 1 MiB each of loader, boot image and alias.id, the stand-in as both programs, made the
// current directory; the stand-ins record their starts in `record`.
flashing::FlashChoice writeFlashProgramFolder(BenchWorld& world, const QString& program,
                                              const QString& record)
{
    WriteSizedFile(program + QStringLiteral("/flashe/3210-531.fls"), 16 * kMiB);
    WriteSizedFile(program + QStringLiteral("/cfg/l1.bin"), kMiB);
    WriteSizedFile(program + QStringLiteral("/cfg/b1.bin"), kMiB);
    WriteSizedFile(program + QStringLiteral("/flasher/alias.id"), kMiB);
    writeStandInTool(program + QStringLiteral("/flasher/flasher.com"));
    writeStandInTool(program + QStringLiteral("/flasher/flash.exe"));
    WriteTextFile(program + QStringLiteral("/cfg/3210.cfg"), "[3210]\n");
    qputenv("QUORLIN_STAND_IN_RECORD", record.toLocal8Bit());
    QDir::setCurrent(program);
    removeTree(fileops::kFlasherFolder);
    removeTree(fileops::kNkFilesFolder);
    emptyTrash(world);
    flashing::FlashChoice choice{QStringLiteral("3210"), QStringLiteral("5.31"), {}, true};
    choice.loaderSelected[0] = true;
    return choice;
}

const QString kBenchTable = QStringLiteral("32105.31=00260000");

// The flash as a click runs it. With no display to open a terminal on, the tool runs without a
// window, which is all the status line may say.
void flash(platform::QtDesktop& desktop, launch::ToolLauncher& launcher, const flashing::FlashChoice& choice)
{
    RunState state;
    if (const StatusUpdate status = flashing::Flash(state, desktop, launcher, choice, kBenchTable);
        status.hasText() && !status.text().contains(u"RUNS WITHOUT A WINDOW"))
        Fail(status.text().toStdString());
}

// The console of the tool started last has let drive C go, so that the next flash is not refused.
void waitForDriveC()
{
    for (int waited = 0; launch::LookAtDriveCLock().held; waited += 1) {
        if (waited > 10000)
            Fail("drive C stayed held after the stand-in's run");
        QThread::msleep(1);
    }
}

} // namespace

void MeasureFlashLayout(BenchWorld& world, int runs, Report& report)
{
    const QString program = world.path(QStringLiteral("flash-program"));
    const QString record = world.path(QStringLiteral("stand-in-starts.txt"));
    const flashing::FlashChoice choice = writeFlashProgramFolder(world, program, record);
    // The floor copies the same files to the same places, one cp process each.
    std::vector<std::vector<std::string>> copies;
    for (const flashing::CopyStep& step : flashing::FlashWorkspaceFiles(choice))
        copies.push_back({"cp", host(program + step.source), ""});
    const QString folders[] = {fileops::kFlasherFolder, fileops::kNkFilesFolder};

    const QuietStdout quiet;
    platform::QtDesktop desktop;
    launch::ToolLauncher launcher;
    std::vector<double> ours, floor;
    int starts = 0;
    for (int run = -1; run < runs; ++run) {
        // Both begin without a workspace: the previous one is removed outside the timing.
        for (const QString& folder : folders)
            removeTree(folder);
        emptyTrash(world);
        waitForDriveC();
        const double oursMs = TimeMs([&] { flash(desktop, launcher, choice); });
        waitForStarts(record, ++starts);

        for (const QString& folder : folders) {
            removeTree(folder);
            QDir().mkpath(QString::fromStdString(host(folder)));
        }
        const auto steps = flashing::FlashWorkspaceFiles(choice);
        for (std::size_t i = 0; i < steps.size(); ++i)
            copies[i][2] = host(steps[i].target);
        const double floorMs = TimeMs([&] {
            for (const auto& copy : copies) {
                if (!RunChild(copy, {}, false).ok)
                    Fail("cp failed");
            }
        });
        if (run >= 0) {
            ours.push_back(oursMs);
            floor.push_back(floorMs);
        }
    }
    for (const QString& folder : folders)
        removeTree(folder);
    emptyTrash(world);
    qunsetenv("QUORLIN_STAND_IN_RECORD");
    report.addRatio(QStringLiteral("flash layout, 16 MiB image + 6 files"), Median(ours), Median(floor),
                    QStringLiteral("ms"), 1.2);
}

void MeasurePreparedFlash(BenchWorld& world, int runs, Report& report)
{
    const QString program = world.path(QStringLiteral("prepared-program"));
    const QString record = world.path(QStringLiteral("prepared-starts.txt"));
    const flashing::FlashChoice choice = writeFlashProgramFolder(world, program, record);
    // The floor hashes the same files of the workspace, in one sha256sum.
    std::vector<std::string> hashes{"sha256sum"};
    for (const flashing::CopyStep& step : flashing::FlashWorkspaceFiles(choice))
        hashes.push_back(host(step.target));

    const QuietStdout quiet;
    platform::QtDesktop desktop;
    launch::ToolLauncher launcher;
    // Laid out once, outside the timing; every flash after it proves the workspace and starts.
    flash(desktop, launcher, choice);
    int starts = 0;
    waitForStarts(record, ++starts);
    std::vector<double> ours, floor;
    for (int run = -1; run < runs; ++run) {
        waitForDriveC();
        const double oursMs = TimeMs([&] { flash(desktop, launcher, choice); });
        waitForStarts(record, ++starts);
        if (QDir(world.trash() + QStringLiteral("/files")).exists())
            Fail("the prepared flash laid the workspace out again");
        const double floorMs = TimeMs([&] {
            if (!RunChild(hashes, {}, false).ok)
                Fail("sha256sum failed");
        });
        if (run >= 0) {
            ours.push_back(oursMs);
            floor.push_back(floorMs);
        }
    }
    removeTree(fileops::kFlasherFolder);
    removeTree(fileops::kNkFilesFolder);
    qunsetenv("QUORLIN_STAND_IN_RECORD");
    report.addRatio(QStringLiteral("prepared FLASH! (proof and start)"), Median(ours), Median(floor),
                    QStringLiteral("ms"), 1.2);
}

void MeasureTreeCopy(int runs, Report& report)
{
    constexpr int kFiles = 2000;
    const QString source = fileops::kFlasherFolder;
    const QString target = fileops::kFlasherBackupFolder;
    removeTree(source);
    WriteTree(QString::fromStdString(host(source)), kFiles, 64 * kMiB);
    const std::string hostSource = host(source);

    platform::QtDesktop desktop;
    std::vector<double> ours, floor;
    for (int run = -1; run < runs; ++run) {
        removeTree(target);
        bool copied = false;
        const double oursMs = TimeMs([&] { copied = bool(fileops::CopyTree(desktop, source, target)); });
        if (!copied || countFiles(QString::fromStdString(host(target))) != kFiles)
            Fail("CopyTree did not copy the tree");

        removeTree(target);
        const std::string hostTarget = host(target);
        const double floorMs = TimeMs([&] {
            if (!RunChild({"cp", "-r", hostSource, hostTarget}, {}, false).ok)
                Fail("cp -r failed");
        });
        if (run >= 0) {
            ours.push_back(oursMs);
            floor.push_back(floorMs);
        }
    }
    removeTree(target);
    removeTree(source);
    report.addRatio(QStringLiteral("CopyTree, 2,000 files, 64 MiB"), Median(ours), Median(floor),
                    QStringLiteral("ms"), 1.5);
}

} // namespace bench

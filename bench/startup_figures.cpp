/*
 * Times how fast Quorlin's window comes up in a fresh process and how much memory that takes.
 * Three program folders are written first; then each round starts the bare window once and
 * Quorlin's window once per folder, so slow changes in the machine's load touch both sides. The
 * medians go to the report, partly set against the bare window and partly against each other.
 */
#include "figures.h"
#include "measure.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>

namespace bench {

namespace {

// The report below uses these by position and repeats the numbers in its names, so a change here
// has to be made there too.
constexpr std::array<int, 3> kImageCounts = {0, 1000, 10000};

struct StartSamples {
    std::vector<double> ms;
    std::vector<double> maxRssMiB;

    // Takes the time to the frame line, not to the end of the process, so the exit is not counted.
    void add(const ChildRun& run)
    {
        ms.push_back(run.signalMs);
        maxRssMiB.push_back(run.maxRssMiB);
    }
};

ChildRun startOnce(const std::string& helper, const std::string& folder)
{
    // bench_start_window takes its current folder as the program folder, so the working folder
    // decides how many images it meets.
    const ChildRun run = RunChild({helper}, folder, true);
    if (!run.ok) {
        std::fprintf(stderr, "%s did not show its first frame in %s\n", helper.c_str(), folder.c_str());
        std::exit(2);
    }
    return run;
}

QString imagesName(int count)
{
    return QStringLiteral("%L1 images").arg(count);
}

} // namespace

void MeasureStartUp(BenchWorld& world, int runs, Report& report)
{
    const QString helpers = QCoreApplication::applicationDirPath();
    const std::string bare = (helpers + QStringLiteral("/bench_start_bare")).toStdString();
    const std::string window = (helpers + QStringLiteral("/bench_start_window")).toStdString();
    std::array<std::string, kImageCounts.size()> folders;
    for (std::size_t i = 0; i < kImageCounts.size(); ++i) {
        const QString folder = world.path(QStringLiteral("start-%1").arg(kImageCounts[i]));
        WriteCatalogueFolder(folder, kImageCounts[i]);
        folders[i] = folder.toStdString();
    }

    StartSamples floor;
    std::array<StartSamples, kImageCounts.size()> ours;
    for (int run = -1; run < runs; ++run) {
        // The bare window reads no program folder, so the one without images serves.
        const ChildRun bareRun = startOnce(bare, folders[0]);
        if (run >= 0)
            floor.add(bareRun);
        for (std::size_t i = 0; i < kImageCounts.size(); ++i) {
            const ChildRun windowRun = startOnce(window, folders[i]);
            if (run >= 0)
                ours[i].add(windowRun);
        }
    }

    const double floorMs = Median(floor.ms);
    std::array<double, kImageCounts.size()> oursMs{};
    for (std::size_t i = 0; i < kImageCounts.size(); ++i)
        oursMs[i] = Median(ours[i].ms);
    const QString startName = QStringLiteral("start-up to first frame, ");
    report.addPlain(startName + imagesName(0), oursMs[0], floorMs, QStringLiteral("ms"));
    report.addRatio(startName + imagesName(1000), oursMs[1], floorMs, QStringLiteral("ms"), 1.3);
    report.addRatio(startName + imagesName(10000), oursMs[2], floorMs, QStringLiteral("ms"), 1.4);
    // Ten times the images may take at most ten times the time.
    const double growth = oursMs[2] / oursMs[1];
    report.addCheck(QStringLiteral("  growth, 1,000 -> 10,000 images"), growth, QStringLiteral("<= 10 x"),
                    growth <= 10);
    // With 70 ms for no images and 100 ms for 10,000 this is 30 * 1000 / 10000 = 3 us an image.
    report.addPlain(QStringLiteral("  added per image, 10,000 images (us)"),
                    (oursMs[2] - oursMs[0]) * 1000 / kImageCounts[2], 0, {});
    const double floorMiB = Median(floor.maxRssMiB);
    for (std::size_t i = 0; i < kImageCounts.size(); ++i)
        report.addRatio(QStringLiteral("peak memory, ") + imagesName(kImageCounts[i]),
                        Median(ours[i].maxRssMiB), floorMiB, QStringLiteral("MiB"), 1.2);
}

} // namespace bench

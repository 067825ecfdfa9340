// Times what a user waits for, each against its floor in the same run, and prints the medians.
// Usage: quorlin_bench [--runs N]   (exit code 1 when a target is missed)
#include "bench_world.h"
#include "figures.h"
#include "report.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
    int runs = 11;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    // The windows are drawn offscreen, here and in the starts it times.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The flash starts the stand-in under the console of the build tree.
    qputenv("QUORLIN_CONSOLE", QUORLIN_CONSOLE_PROGRAM);
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    // Made first: it sets the home, drive C and runtime folder that everything here uses.
    bench::BenchWorld world;
    if (!world.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    QApplication application(argc, argv);
    std::printf("Quorlin benchmark: medians of %d runs of ours and of the floor each\n", runs);
    std::fflush(stdout);
    bench::Report report;
    bench::MeasureStartUp(world, runs, report);
    bench::MeasureSideBar(world, runs, report);
    bench::MeasureFlashLayout(world, runs, report);
    bench::MeasurePreparedFlash(world, runs, report);
    bench::MeasureTreeCopy(runs, report);
    bench::MeasureAddressTable(world, runs, report);
    bench::MeasureJournalTable(world, runs, report);
    report.print();
    return report.allHold() ? 0 : 1;
}

#include "figures.h"
#include "measure.h"
#include "shown_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <array>
#include <cstdio>

namespace bench {

namespace {

constexpr std::array<int, 2> kButtonCounts = {1000, 10000};

// A fresh window's open header given `count` version buttons one by one, as the window adds
// them when files are missing, up to its next frame of the side bar and the work that the
// new widgets leave for the event loop.
double addOneByOne(int count)
{
    ShownWindow window;
    TForm1& form = window.form();
    QCoreApplication::processEvents();
    return TimeMs([&] {
        for (int i = 0; i < count; ++i)
            form.addbut(QStringLiteral("3210-%1").arg(i % 1000, 3, 10, QChar(u'0')), 0);
        form.bar->grab();
        QCoreApplication::processEvents();
    });
}

QString buttonsName(int count)
{
    return QStringLiteral("side bar: %L1 buttons added one by one").arg(count);
}

} // namespace

void MeasureSideBar(BenchWorld& world, int runs, Report& report)
{
    const QString program = world.path(QStringLiteral("side-bar-program"));
    QDir().mkpath(program);
    QDir::setCurrent(program);
    std::array<std::vector<double>, kButtonCounts.size()> ours;
    for (int run = -1; run < runs; ++run) {
        for (std::size_t i = 0; i < kButtonCounts.size(); ++i) {
            const double ms = addOneByOne(kButtonCounts[i]);
            if (run >= 0)
                ours[i].push_back(ms);
        }
    }
    std::array<double, kButtonCounts.size()> medians{};
    for (std::size_t i = 0; i < kButtonCounts.size(); ++i) {
        medians[i] = Median(ours[i]);
        report.addPlain(buttonsName(kButtonCounts[i]), medians[i], 0, QStringLiteral("ms"));
    }
    // Each button placed once: ten times the buttons may take at most ten times the time.
    const double growth = medians[1] / medians[0];
    report.addCheck(QStringLiteral("  growth, 1,000 -> 10,000 buttons"), growth, QStringLiteral("<= 10 x"),
                    growth <= 10);
}

} // namespace bench

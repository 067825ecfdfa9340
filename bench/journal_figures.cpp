#include "figures.h"
#include "measure.h"

#include "launch/flash_journal.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdio>

namespace bench {

namespace {

// Lines of the two journals: each half starts, then as many ends.
constexpr std::array<int, 2> kJournalLines = {10000, 100000};

// A journal as the console writes it: every run's start, then every run's end.
QByteArray journalBytes(int lineCount)
{
    const QByteArray entry = launch::JournalEntry({
        "/home/user/phones/program",
        "/home/user/.wine/drive_c",
        QStringLiteral("3210"),
        QStringLiteral("5.31"),
        QStringLiteral("\\cfg\\l7.bin"),
        QStringLiteral("\\cfg\\b2.bin"),
        QStringLiteral("c:\\flasher\\flash.exe"),
        {QStringLiteral("00260000")},
    });
    const QByteArray fields = entry.mid(1, entry.size() - 2);
    const QByteArray digest(64, 'a');
    QByteArray starts, ends;
    for (int run = 0; run < lineCount / 2; ++run) {
        const QByteArray id = "4242-1798000000000-" + QByteArray::number(run + 1);
        starts += R"({"run":")" + id
            + R"(","time":"2026-12-24 18:04:42 +0100","event":"start","firmwareSha256":")" + digest + "\","
            + fields + "}\n";
        ends += R"({"run":")" + id
            + R"(","time":"2026-12-24 18:09:42 +0100","event":"end","ended":"exited 0"})" + '\n';
    }
    return starts + ends;
}

} // namespace

void MeasureJournalTable(BenchWorld& world, int runs, Report& report)
{
    const QString quorlin = QStringLiteral(QUORLIN_BINARY);
    std::array<std::string, kJournalLines.size()> stateFolders;
    for (std::size_t i = 0; i < kJournalLines.size(); ++i) {
        const QString state = world.path(QStringLiteral("journal-state-%1").arg(kJournalLines[i]));
        QDir().mkpath(state + QStringLiteral("/quorlin"));
        QFile::setPermissions(state + QStringLiteral("/quorlin"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteTextFile(state + QStringLiteral("/quorlin/") + launch::kFlashJournalName,
                      journalBytes(kJournalLines[i]));
        stateFolders[i] = state.toStdString();
    }
    // The table goes where cat's copy goes; the shell before each is the same.
    const auto table = [&quorlin](const std::string& state) {
        return RunChild({"env", "XDG_STATE_HOME=" + state, "sh", "-c", "exec \"$0\" --journal >/dev/null",
                         quorlin.toStdString()},
                        {}, false);
    };
    const auto copy = [](const std::string& state) {
        return RunChild({"env", "XDG_STATE_HOME=" + state, "sh", "-c", "exec cat \"$0\" >/dev/null",
                         state + "/quorlin/" + launch::kFlashJournalName.toStdString()},
                        {}, false);
    };

    std::array<std::vector<double>, kJournalLines.size()> oursMs;
    std::vector<double> floorMs;
    for (int run = -1; run < runs; ++run) {
        for (std::size_t i = 0; i < kJournalLines.size(); ++i) {
            const ChildRun ours = table(stateFolders[i]);
            if (!ours.ok)
                Fail("quorlin --journal failed");
            if (run >= 0)
                oursMs[i].push_back(ours.totalMs);
        }
        const ChildRun floor = copy(stateFolders.back());
        if (!floor.ok)
            Fail("cat of the journal failed");
        if (run >= 0)
            floorMs.push_back(floor.totalMs);
    }
    const double small = Median(oursMs.front());
    const double large = Median(oursMs.back());
    report.addLimit(QStringLiteral("journal table, 100,000 lines"), large, Median(floorMs), 2000);
    // Ten times the lines may take at most ten times the time, and a little for the noise.
    const double growth = large / small;
    report.addCheck(QStringLiteral("  growth, 10,000 -> 100,000 lines"), growth, QStringLiteral("<= 11 x"),
                    growth <= 11);
}

} // namespace bench

// A second Quorlin window for the tests, as a process of its own: on the drive C, home and
// program folder of its environment, it does what one click would and prints the status line
// it leaves, one line each:
//
//   quorlin_actor ACTION [MODEL VERSION] [--watch]
//
// ACTION is flash (with MODEL and VERSION, loader "normal" and "boot 1"), run, default or
// backup. With --watch it then waits while the tool it started, or else one found running on
// drive C, runs, and prints how it ended.
#include "backup/backup.h"
#include "file_ops/file_ops.h"
#include "flashing/flashing.h"
#include "launch/tool_launcher.h"
#include "platform/qt_desktop.h"
#include "run_state/run_state.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void printStatus(const StatusUpdate& update)
{
    print(update.hasText() ? update.text() : QStringLiteral("(none)"));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList words = QApplication::arguments().mid(1);
    if (words.isEmpty())
        return 2;
    platform::QtDesktop desktop;
    launch::ToolLauncher launcher;
    RunState state;
    state.setStartDir(fileops::CurrentFolder());
    state.setStartDirIdentity(fileops::IdentityOf(state.StartDir()));
    // An end told while the click still runs (a flash's last hashes run beside the events) is
    // printed after the click's status line, as a window would show the two.
    std::optional<QString> endDuringClick;
    bool clicked = false;
    QObject::connect(&launcher, &launch::ToolLauncher::toolEnded, [&](const launch::ProgramEnd& end) {
        const QString line = QStringLiteral("ended: ") + flashing::ToolEnded(state, end).text();
        if (!clicked) {
            endDuringClick = line;
            return;
        }
        print(line);
        QApplication::quit();
    });

    const QString action = words.first();
    if (action == u"flash" && words.size() >= 3) {
        flashing::FlashChoice choice{words[1], words[2], {}, true};
        choice.loaderSelected[0] = true;
        printStatus(flashing::Flash(state, desktop, launcher, choice, {QStringLiteral("32105.31=00260000")}));
    } else if (action == u"run") {
        printStatus(flashing::RunTool(state, launcher));
    } else if (action == u"default") {
        printStatus(flashing::CreateDefaultWorkspace(state, desktop, launcher));
    } else if (action == u"backup") {
        printStatus(backup::BackupClick(state, desktop, launcher).status);
    } else if (action != u"watch") {
        return 2;
    }
    clicked = true;
    if (endDuringClick) {
        print(*endDuringClick);
        return 0;
    }
    if (!words.contains(QStringLiteral("--watch")))
        return 0;
    const std::optional<QString> holder = launcher.driveCHolder();
    if (holder && !holder->isEmpty()) {
        print(QStringLiteral("running: ") + *holder);
        return QApplication::exec();
    }
    // A start of its own whose console has not taken drive C yet, or refuses to.
    if (launcher.toolsRunning() > 0)
        return QApplication::exec();
    print(QStringLiteral("no tool runs"));
    return 0;
}

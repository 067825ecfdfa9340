#pragma once

#include "launch/host_command.h"
#include "launch/tool_launcher.h"
#include "run_state/run_state.h"
#include "run_state/status_text.h"
#include "scripted_desktop.h"
#include "test_environment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// One start of the stand-in tool, as it recorded itself.
struct StandInStart {
    QString name;
    int argc = -1;
    QStringList arguments;
    QString workingFolder;
    qint64 pid = 0;
};

bool operator==(const StandInStart& a, const StandInStart& b);

// What a workspace program's start leaves on the status line where there is no terminal for it,
// as in the tests: where its output goes.
StatusUpdate StartedWithoutWindow(const QString& program = QStringLiteral("flash.exe"));

char* toString(const StandInStart& start);
QList<StandInStart> ParseRecord(const QByteArray& record);

// The real launcher, noting every start it is asked for.
class RecordingLauncher : public launch::ToolLauncher {
public:
    QList<launch::HostCommand> starts;
    int started = 0;

    Outcome<> start(const launch::HostCommand& command) override;
};

// A program folder of our own small files, with the stand-in as the tool, made the current
// directory; drive C and the trash of its own; the stand-in's record in a file of its own.
class Installation {
public:
    Installation();
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    QString program(const QString& relative) const { return env.programFolder() + u'/' + relative; }
    QString driveC(const QString& relative) const { return env.driveC() + u'/' + relative; }
    QStringList tree(const QString& folder) const { return TestEnvironment::tree(driveC(folder)); }
    QByteArray workspaceFile(const QString& relative) const
    {
        return TestEnvironment::readFile(driveC(relative));
    }
    QByteArray programFile(const QString& relative) const
    {
        return TestEnvironment::readFile(program(relative));
    }
    QString recordPath() const { return env.root() + QStringLiteral("/stand-in-starts.txt"); }
    QString programFolderAsSeen() const;

    StandInStart flashStart(const QStringList& arguments) const;

    // Writes the program folder's files afresh and makes it the current directory.
    void writeProgramFolder();

    // The starts recorded so far, once there are `count` of them (or after a few seconds).
    QList<StandInStart> waitForStarts(qsizetype count) const;

    // Every tool started has recorded itself and its end has been told: a layout that
    // followed at once would be refused while the tool runs.
    void waitUntilToolsRead() const;

    TestEnvironment env;
    ScriptedDesktop desktop;
    RecordingLauncher launcher;
    RunState state;
    // How the tools started have ended, in the order told.
    QList<launch::ProgramEnd> ends;

private:
    void writeProgramFile(const QString& relative);

    // The display settings the test started with, put back afterwards.
    std::vector<std::pair<const char*, QByteArray>> m_display;
};

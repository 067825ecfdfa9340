#pragma once

#include "base/outcome.h"

#include <QString>
#include <QtGlobal>

// Drive C's lock as a window sees it: held by a running tool (through its console, for the
// tool's whole run, whoever started it) or by a window while it changes the workspace. Every
// window on that drive C finds the same lock, beside drive C; it goes by itself when its last
// holder ends.
namespace launch {

// What the lock's last holder wrote of its run: its id, the program in the Windows notation
// ("c:\flasher\flash.exe"), and how it stands ("running", "exited 3", "signalled 9",
// "failed <why>"). All empty when nothing was written.
struct RunReport {
    QString run;
    QString program;
    QString state;

    bool running() const { return state == u"running"; }
    static RunReport parse(const QByteArray& text);
    QByteArray text() const;
};

struct DriveCLockState {
    bool held = false; // someone holds drive C's lock: a run's console, or a window changing the workspace
    bool toolRuns = false; // the reported run goes on: its console or its tool still lives
    RunReport report;
};

// The host paths of the lock, of the tool-run lock every process of a run shares, and of the
// workspace's manifest, beside drive C.
QString DriveCLockPath();
QString ToolRunLockPath();
QString WorkspaceManifestPath();

// Whether the lock is held now, and the report in it.
DriveCLockState LookAtDriveCLock();

// What identifies the workspace's manifest now ("none" without one): a console that finds
// another than the window read before it started the tool does not start it, since the
// workspace changed in between.
QString WorkspaceToken();

// A window's own hold of the lock while it changes the workspace: meanwhile no tool starts on
// that drive C and no other window changes it. Released when it goes, or before.
class DriveCHold {
public:
    DriveCHold() = default;
    ~DriveCHold();
    DriveCHold(const DriveCHold&) = delete;
    DriveCHold& operator=(const DriveCHold&) = delete;

    // Fails when another holds the lock ("drive c is in use") or the lock file
    // cannot be used (it is a link, or another user's). Without a drive C it holds nothing.
    Outcome<> take();
    void release();
    // Leaves a report in the lock while it is held: a run that has not started yet finds that
    // its window gave it up ("abandoned").
    void report(const RunReport& report);

private:
    qintptr m_handle = -1;
};

} // namespace launch

#pragma once

#include "base/outcome.h"

#include <QString>
#include <QtGlobal>

// Drive C's lock as a window sees it: held by a running tool (through its console, for the
// tool's whole run, whoever started it) or by a window while it changes the workspace. Every
// window on that drive C finds the same lock, on drive C's folder and beside it; it goes by
// itself when its last holder ends, and deleting the files beside drive C does not take it away.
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
    // Someone holds drive C's lock: a run's console, or a window changing the workspace; or a
    // run's processes still live while no report tells its end (the report was lost).
    bool held = false;
    bool toolRuns = false; // the reported run goes on: its console or its tool still lives
    RunReport report;
};

// The host paths of the lock's file (which holds the report of its last holder; on Windows it is
// the lock itself) and of the workspace's manifest, beside drive C.
QString DriveCLockPath();
QString WorkspaceManifestPath();

// The host folders that are locked: drive C itself for drive C's lock, and the folder beside it
// (the Wine prefix) for the tool-run lock every process of a run shares.
QString DriveCLockFolder();
QString ToolRunLockFolder();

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

    // Fails when another holds the lock ("drive c is in use"), when drive C's file system cannot
    // lock, or when the lock's file cannot be used (a link, no plain file, another user's).
    // Without a drive C it holds nothing.
    Outcome<> take();
    void release();
    // Leaves a report in the lock while it is held: a run that has not started yet finds that
    // its window gave it up ("abandoned").
    void report(const RunReport& report);

private:
    qintptr m_handle = -1;
    // The lock's file, for the report (on POSIX hosts, where the lock is on drive C's folder).
    qintptr m_report = -1;
};

} // namespace launch

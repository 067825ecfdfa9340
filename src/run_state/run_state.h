#pragma once

#include "file_ops/file_ops.h"
#include "launch/tool_launcher.h"
#include "run_state/status_text.h"

#include <QString>
#include <QStringList>

#include <optional>

// The values that live for the whole run, beside the main window.
class RunState {
public:
    // What a real selection key never equals, so the next flash lays the workspace out.
    static inline const QString kForceLayout = QStringLiteral("a");

    // The program folder: the current directory when the window was created.
    const QString& StartDir() const { return m_startDir; }
    void setStartDir(const QString& folder) { m_startDir = folder; }

    bool FilesMissing() const { return m_filesMissing; }
    void setFilesMissing(bool missing) { m_filesMissing = missing; }

    // The table file was there at start-up but could not be read, so the memo does not show
    // what it holds; cleared once SAVE! has replaced it.
    bool tableUnread() const { return m_tableUnread; }
    void setTableUnread(bool unread) { m_tableUnread = unread; }

    // Which folder StartDir named when the window opened it; none when it named none.
    const std::optional<fileops::FolderIdentity>& startDirIdentity() const { return m_startDirIdentity; }
    void setStartDirIdentity(const std::optional<fileops::FolderIdentity>& identity)
    {
        m_startDirIdentity = identity;
    }

    // The selection key this window last prepared the workspace for; kForceLayout once the
    // workspace matches no key. Whether a flash may skip its layout is for the workspace's
    // manifest on disk to say, which every window and the user's own changes keep true.
    const QString& PreparedKey() const { return m_preparedKey; }
    void setPreparedKey(const QString& key) { m_preparedKey = key; }

    // The workspace program started by the window that has not ended yet
    // ("c:\flasher\flash.exe"), or empty.
    const QString& runningTool() const { return m_runningTool; }
    void toolStarted(const QString& program) { m_runningTool = program; }
    void toolEnded(const QString& program)
    {
        if (program == m_runningTool)
            m_runningTool.clear();
    }

    // A workspace layout is copying, beside the window's events: until it ends, the actions
    // that change the workspace or start a tool are refused, as while a tool runs.
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

private:
    QString m_startDir;
    bool m_filesMissing = false;
    bool m_tableUnread = false;
    std::optional<fileops::FolderIdentity> m_startDirIdentity;
    QString m_preparedKey;
    QString m_runningTool;
    bool m_busy = false;
};

// Every handler that changes files or starts a program runs only while this holds;
// otherwise it returns at once, with no message and no change to the window.
inline bool ActionAllowed(const RunState& state)
{
    return !state.FilesMissing();
}

// A tool that still reads its workspace must not have it rewritten under it, nor another
// started beside it: while one runs on this drive C (started by this window, another one or an
// earlier run: drive C's lock says so), the workspace actions and the starts are refused so.
// So are they while another window changes the workspace, or this one still copies it.
inline std::optional<StatusUpdate> RefusedWhileToolRuns(const RunState& state, launch::ToolLauncher& launcher)
{
    if (state.busy())
        return NotDone(QStringLiteral("a copy is still running!"));
    QString running = state.runningTool();
    if (running.isEmpty()) {
        const std::optional<QString> holder = launcher.driveCHolder();
        if (!holder)
            return std::nullopt;
        if (holder->isEmpty())
            return NotDone(QStringLiteral("drive c is in use!"));
        running = *holder;
    }
    return NotDone(QStringLiteral("%1 is still running!").arg(running.section(u'\\', -1)));
}

// Nothing is read from or written into a program folder the window did not open: where
// StartDir now names another folder than the one opened, or none, the actions that use it are
// refused.
inline std::optional<StatusUpdate> RefusedWhenProgramFolderMoved(const RunState& state)
{
    if (!state.startDirIdentity() || fileops::IdentityOf(state.StartDir()) == state.startDirIdentity())
        return std::nullopt;
    return NotDone(QStringLiteral("the program folder has moved!"));
}

#pragma once

#include "file_ops/file_ops.h"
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

    // A copy of the workspace (a layout, a backup or a restore) or a proof of it runs beside the
    // window's events: until it ends, the workspace actions are refused (see workspace_guard.h).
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

// Nothing is read from or written into a program folder the window did not open: where
// StartDir now names another folder than the one opened, or none, the actions that use it are
// refused.
inline std::optional<StatusUpdate> RefusedWhenProgramFolderMoved(const RunState& state)
{
    if (!state.startDirIdentity() || fileops::IdentityOf(state.StartDir()) == state.startDirIdentity())
        return std::nullopt;
    return NotDone(QStringLiteral("the program folder has moved!"));
}

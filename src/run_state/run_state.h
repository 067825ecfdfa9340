#pragma once

#include "status_text.h"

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
    void SetStartDir(const QString& folder) { m_startDir = folder; }

    bool FilesMissing() const { return m_filesMissing; }
    void SetFilesMissing(bool missing) { m_filesMissing = missing; }

    // The selection key the workspace was last laid out for; kForceLayout once the workspace
    // matches no key. Setting it forgets the prepared sources.
    const QString& PreparedKey() const { return m_preparedKey; }
    void SetPreparedKey(const QString& key)
    {
        m_preparedKey = key;
        m_preparedSources.clear();
    }

    // The files the last complete flash layout copied, the loader and boot image among them:
    // a flash skips its layout only while key and sources are both what it would lay out.
    const QStringList& PreparedSources() const { return m_preparedSources; }
    void SetPrepared(const QString& key, const QStringList& sources)
    {
        m_preparedKey = key;
        m_preparedSources = sources;
    }

    // The workspace program started by the window that has not ended yet
    // ("c:\flasher\flash.exe"), or empty.
    const QString& RunningTool() const { return m_runningTool; }
    void ToolStarted(const QString& program) { m_runningTool = program; }
    void ToolEnded(const QString& program)
    {
        if (program == m_runningTool)
            m_runningTool.clear();
    }

    // A workspace layout is copying, beside the window's events: until it ends, the actions
    // that change the workspace or start a tool are refused, as while a tool runs.
    bool Busy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }

private:
    QString m_startDir;
    bool m_filesMissing = false;
    QString m_preparedKey;
    QStringList m_preparedSources;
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
// started beside it: while one runs, the workspace actions and the starts are refused so. So
// are they while a layout still copies the workspace.
inline std::optional<StatusUpdate> RefusedWhileToolRuns(const RunState& state)
{
    if (state.Busy())
        return NotDone(QStringLiteral("a copy is still running!"));
    if (state.RunningTool().isEmpty())
        return std::nullopt;
    const QString name = state.RunningTool().section(u'\\', -1);
    return NotDone(QStringLiteral("%1 is still running!").arg(name));
}

#pragma once

#include <QString>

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

    // The selection key the workspace was last laid out for.
    const QString& PreparedKey() const { return m_preparedKey; }
    void SetPreparedKey(const QString& key) { m_preparedKey = key; }

private:
    QString m_startDir;
    bool m_filesMissing = false;
    QString m_preparedKey;
};

// Every handler that changes files or starts a program runs only while this holds;
// otherwise it returns at once, with no message and no change to the window.
inline bool ActionAllowed(const RunState& state)
{
    return !state.FilesMissing();
}

#pragma once

#include <QString>
#include <QStringList>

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

private:
    QString m_startDir;
    bool m_filesMissing = false;
    QString m_preparedKey;
    QStringList m_preparedSources;
};

// Every handler that changes files or starts a program runs only while this holds;
// otherwise it returns at once, with no message and no change to the window.
inline bool ActionAllowed(const RunState& state)
{
    return !state.FilesMissing();
}

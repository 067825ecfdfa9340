#pragma once

#include <QByteArray>
#include <QString>

// A folder of a test's own in the system's temporary folder (TMPDIR), named after the test
// program and open to its user alone, that goes with everything in it when the object goes,
// whatever names it holds: QTemporaryDir reads names as text and leaves behind those whose bytes
// are not UTF-8. When something cannot be removed, a warning names the folder.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when no folder could be made.
    QString path() const { return m_path; }

private:
    QString m_path;
};

// Removes the folder `path` and everything below it, names read as bytes. Never follows a
// link (a link is removed, not what it names) and never enters another file system mounted
// below (a disk a test left mounted): so nothing outside the folder's own disk can go, even
// as root. A folder its user may not enter or change is opened up first. Returns whether all
// of it went; what could not go stays.
bool RemoveTree(const QByteArray& path);

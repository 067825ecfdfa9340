#pragma once

#include "temporary_folder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A throw-away world for one test: its own HOME (so its own trash and settings), its own Wine prefix
// (so its own drive C) and a program folder, the current directory, all under one temporary
// directory. The environment and the current directory are put back when it goes, and every
// process started meanwhile that still runs is ended with its process group (a tool a
// failed test left held, its console): each carries the world's mark in its environment.
// Then the folder goes, whatever names the test left in it.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString root() const { return m_root.path(); }
    QString home() const { return root() + QStringLiteral("/home"); }
    QString driveC() const { return root() + QStringLiteral("/wine/drive_c"); }
    QString programFolder() const { return root() + QStringLiteral("/program"); }
    QString trashFiles() const { return home() + QStringLiteral("/.local/share/Trash/files"); }
    QString trashInfo() const { return home() + QStringLiteral("/.local/share/Trash/info"); }

    // Writes a file at a host path, making its folders.
    static void writeFile(const QString& hostPath, const QByteArray& content);
    static QByteArray readFile(const QString& hostPath);
    // Every entry below a host folder, as sorted relative paths ("sub/", "sub/file").
    static QStringList tree(const QString& hostFolder);
    // The names in the trash whose .trashinfo names the original host path.
    QStringList trashedFrom(const QString& originalHostPath) const;

    // A process's fields in /proc after its name, from its state on ("S", its parent, ...);
    // empty when there is no such process.
    static QList<QByteArray> processStatus(qint64 pid);
    // Whether the process runs: one that has ended but is not yet reaped (a zombie) does not.
    static bool runs(qint64 pid);
    // The process that started pid.
    static qint64 parentOf(qint64 pid);

    // Ends every process that carries this world's mark, each with its process group, and
    // waits a few seconds at most until they have gone.
    void endProcessesStartedHere() const;

private:
    TemporaryFolder m_root;
    QString m_oldCurrent;
    std::optional<QByteArray> m_oldHome, m_oldWinePrefix, m_oldDataHome, m_oldConfigHome, m_oldMark;
};

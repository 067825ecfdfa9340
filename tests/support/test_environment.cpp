/*
 * Gives a test its own HOME, Wine prefix and current directory by changing the environment of the
 * test process, and undoes that afterwards. The constructor saves the old values, sets new ones
 * and adds a mark naming the world's root, which child processes inherit. The destructor finds
 * processes by that mark in /proc and kills them before it restores the variables and the
 * directory. The temporary directory goes last, as a member.
 */
#include "test_environment.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <vector>

#include <unistd.h>

namespace {

// The environment setting every process started in a world carries.
constexpr const char* kMark = "QUORLIN_TEST_WORLD";

// The whole "NAME=value" entry, as /proc shows it. Comparing whole entries keeps worlds apart even
// when one root begins like another.
QByteArray markOf(const QString& root)
{
    return QByteArray(kMark) + '=' + QFile::encodeName(root);
}

// Whether a process runs (one ended but not yet reaped does not) and carries the setting.
bool runsWith(pid_t pid, const QByteArray& setting)
{
    if (!TestEnvironment::runs(pid))
        return false;
    // The entries are separated by null bytes. A file that can't be read gives an empty array, and
    // so no match.
    const QByteArray environment = TestEnvironment::readFile(QStringLiteral("/proc/%1/environ").arg(pid));
    return environment.split('\0').contains(setting);
}

std::vector<pid_t> processesWith(const QByteArray& setting)
{
    std::vector<pid_t> found;
    // Process folders have a number as their name; for others, such as "self", toInt() sets number
    // to false. The test process leaves itself out, or it could be among those killed.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (number && pid != ::getpid() && runsWith(pid, setting))
            found.push_back(pid);
    }
    return found;
}

// Nothing for an unset variable, an empty array for one set to nothing: restoreVariable() needs
// the difference to unset the first and set the second.
std::optional<QByteArray> takeVariable(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

void restoreVariable(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

QList<QByteArray> TestEnvironment::processStatus(qint64 pid)
{
    // "pid (name) state ppid ...": the name may hold blanks, so counted from its end.
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // In "42 (a) b) S 7" the last bracket ends the name "a) b". Skipping it and the blank leaves
    // "S" at index 0 and the parent, "7", at index 1.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    return nameEnd < 0 ? QList<QByteArray>() : stat.mid(nameEnd + 2).split(' ');
}

bool TestEnvironment::runs(qint64 pid)
{
    const QList<QByteArray> status = processStatus(pid);
    return pid > 0 && !status.isEmpty() && status.first() != "Z";
}

qint64 TestEnvironment::parentOf(qint64 pid)
{
    // Without such a process the list is empty, value(1) gives an empty array, and the result is
    // 0.
    return processStatus(pid).value(1).toLongLong();
}

// The old values are read in the initialiser list, before the body overwrites them.
TestEnvironment::TestEnvironment()
    : m_oldCurrent(QDir::currentPath()), m_oldHome(takeVariable("HOME")),
      m_oldWinePrefix(takeVariable("WINEPREFIX")), m_oldDataHome(takeVariable("XDG_DATA_HOME")),
      m_oldConfigHome(takeVariable("XDG_CONFIG_HOME"))
{
    QDir().mkpath(home());
    QDir().mkpath(programFolder());
    qputenv("HOME", home().toLocal8Bit());
    qputenv("WINEPREFIX", (root() + QStringLiteral("/wine")).toLocal8Bit());
    // When set, it takes the place of HOME/.local/share, where trashFiles() and trashInfo() look.
    qunsetenv("XDG_DATA_HOME");
    // The user's settings (the mapped COM ports) are the test's own too.
    qunsetenv("XDG_CONFIG_HOME");
    m_oldMark = takeVariable(kMark);
    qputenv(kMark, QFile::encodeName(root()));
    // Whatever a test leaves in the current folder stays in its own world.
    QDir::setCurrent(programFolder());
}

TestEnvironment::~TestEnvironment()
{
    endProcessesStartedHere();
    restoreVariable(kMark, m_oldMark);
    QDir::setCurrent(m_oldCurrent);
    restoreVariable("HOME", m_oldHome);
    restoreVariable("WINEPREFIX", m_oldWinePrefix);
    restoreVariable("XDG_DATA_HOME", m_oldDataHome);
    restoreVariable("XDG_CONFIG_HOME", m_oldConfigHome);
}

void TestEnvironment::endProcessesStartedHere() const
{
    const QByteArray mark = markOf(root());
    const std::vector<pid_t> running = processesWith(mark);
    for (const pid_t pid : running) {
        // A process in a group of its own is killed with that group, which also reaches members
        // without the mark. One that shares the test's group is killed alone, since a signal to
        // the group would end the test too.
        const pid_t group = ::getpgid(pid);
        if (group > 0 && group != ::getpgrp())
            ::kill(-group, SIGKILL);
        else
            ::kill(pid, SIGKILL);
    }
    QElapsedTimer waited;
    waited.start();
    // kill() returns before the processes have gone, so their end is polled for, 5 seconds at
    // most. A zombie counts as gone, and qWait() lets events be handled meanwhile.
    while (std::any_of(running.begin(), running.end(), [&mark](pid_t pid) { return runsWith(pid, mark); })
           && waited.elapsed() < 5000)
        QTest::qWait(10);
}

void TestEnvironment::writeFile(const QString& hostPath, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(hostPath).path());
    QFile file(hostPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

QByteArray TestEnvironment::readFile(const QString& hostPath)
{
    QFile file(hostPath);
    // A missing file and an empty one look the same to the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TestEnvironment::tree(const QString& hostFolder)
{
    QStringList entries;
    // Hidden adds the dot files, and System adds links whose target is missing. Linked folders are
    // listed but not entered, as FollowSymlinks isn't given.
    QDirIterator walk(hostFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    const QDir base(hostFolder);
    while (walk.hasNext()) {
        walk.next();
        const QString relative = base.relativeFilePath(walk.filePath());
        entries << (walk.fileInfo().isDir() ? relative + u'/' : relative);
    }
    entries.sort();
    return entries;
}

QStringList TestEnvironment::trashedFrom(const QString& originalHostPath) const
{
    QStringList names;
    const QString wanted = QFileInfo(originalHostPath).absoluteFilePath();
    const QStringList infos = QDir(trashInfo()).entryList({QStringLiteral("*.trashinfo")}, QDir::Files);
    for (const QString& info : infos) {
        const QList<QByteArray> lines = readFile(trashInfo() + u'/' + info).split('\n');
        for (const QByteArray& line : lines) {
            // The path is stored percent-encoded, so "Path=/a%20b" matches "/a b" only once
            // decoded. The name is the info file's without its ending: sizeof counts the closing
            // null, so 11 - 1 = 10 characters go and "a.txt.trashinfo" gives "a.txt".
            if (line.startsWith("Path=") && QUrl::fromPercentEncoding(line.mid(5)) == wanted)
                names << info.chopped(int(sizeof(".trashinfo") - 1));
        }
    }
    return names;
}

#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names in an open folder, "." and ".." left out; read first, as removing changes the
// listing being read.
std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    const int listed = ::dup(folder);
    DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

// Opens the folder `name` in `parent` without following a link; one its user may not read or
// enter is opened up to its user first. -1 when it cannot be opened.
int openFolder(int parent, const char* name)
{
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int folder = ::openat(parent, name, kFlags);
    // Not following a link here either.
    if (folder < 0 && errno == EACCES && ::fchmodat(parent, name, S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0)
        folder = ::openat(parent, name, kFlags);
    return folder;
}

bool removeEntries(int folder, dev_t disk);

// Removes the entry `name` of `parent`, a folder with what it holds.
bool removeEntry(int parent, const std::string& name, dev_t disk)
{
    struct stat status {};
    if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT;
    if (status.st_dev != disk)
        return false;
    const int folder = openFolder(parent, name.c_str());
    if (folder < 0)
        return false;
    struct stat opened {};
    // Still the folder looked at, on the same disk, not one put in its place meanwhile.
    bool whole = ::fstat(folder, &opened) == 0 && opened.st_dev == disk && opened.st_ino == status.st_ino
        && removeEntries(folder, disk);
    ::close(folder);
    return whole && ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

// Removes everything in the open folder; one its user may not change is opened up first.
bool removeEntries(int folder, dev_t disk)
{
    struct stat status {};
    if (::fstat(folder, &status) == 0 && status.st_uid == ::geteuid()
        && (status.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(folder, status.st_mode | S_IRWXU);
    bool whole = true;
    for (const std::string& name : namesIn(folder))
        whole = removeEntry(folder, name, disk) && whole;
    return whole;
}

} // namespace

bool RemoveTree(const QByteArray& path)
{
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return errno == ENOENT;
    struct stat status {};
    const bool emptied = ::fstat(folder, &status) == 0 && removeEntries(folder, status.st_dev);
    ::close(folder);
    return emptied && ::rmdir(path.constData()) == 0;
}

TemporaryFolder::TemporaryFolder()
{
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = QStringLiteral("quorlin-test");
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + u'/' + program) + "-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_path = QFile::decodeName(pattern);
}

TemporaryFolder::~TemporaryFolder()
{
    if (!m_path.isEmpty() && !RemoveTree(QFile::encodeName(m_path)))
        qWarning("the test's temporary folder %s could not be removed whole", qPrintable(m_path));
}

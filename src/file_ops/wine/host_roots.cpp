#include "host_roots.h"

#include <QFile>

#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileops {

namespace {

struct Alias {
    QByteArray native; // the bytes of what it stands for
    int handle = -1;
    bool folder = true;
};

// Alias -> what it stands for, for the whole run. Paths are made on more than one thread (a
// layout runs beside the window), so every use of the table holds its lock.
std::map<QString, Alias>& aliases()
{
    static std::map<QString, Alias> opened;
    return opened;
}

std::mutex& aliasesLock()
{
    static std::mutex lock;
    return lock;
}

bool carriedAsItStands(const QByteArray& nativeName)
{
    return !nativeName.contains('\\') && QFile::encodeName(QFile::decodeName(nativeName)) == nativeName;
}

// A file may be replaced under its name while the run goes on; its alias must then name the
// new one, as the name does.
bool stillNamesIt(const Alias& alias)
{
    if (alias.folder)
        return true;
    struct stat opened {};
    struct stat named {};
    return ::fstat(alias.handle, &opened) == 0 && ::stat(alias.native.constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The alias of a host path: the longest alias it starts with, and where its rest begins.
std::map<QString, Alias>::const_iterator aliasOf(const QString& hostPath)
{
    const auto& all = aliases();
    auto found = all.end();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QString& alias = it->first;
        const bool under = hostPath == alias
            || (hostPath.startsWith(alias) && hostPath.size() > alias.size()
                && hostPath[alias.size()] == u'/');
        if (under && (found == all.end() || alias.size() > found->first.size()))
            found = it;
    }
    return found;
}

} // namespace

QString HostRoot(const QByteArray& nativeName)
{
    if (carriedAsItStands(nativeName))
        return QFile::decodeName(nativeName);
    const std::lock_guard lock(aliasesLock());
    auto& all = aliases();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->second.native != nativeName)
            continue;
        if (stillNamesIt(it->second))
            return it->first;
        ::close(it->second.handle);
        all.erase(it);
        break;
    }
    // Kept open for the run: the alias lives as long as its handle. The programs started here
    // inherit a folder's, so that the alias names the same folder to them (a tool's own path
    // under the prefix, say), since no argument could carry the folder's bytes to them.
    const int handle = ::open(nativeName.constData(), O_PATH);
    if (handle < 0)
        return {};
    struct stat info {};
    const bool known = ::fstat(handle, &info) == 0;
    const bool folder = known && S_ISDIR(info.st_mode);
    if (!folder && !(known && S_ISREG(info.st_mode))) {
        ::close(handle);
        return {};
    }
    if (!folder)
        ::fcntl(handle, F_SETFD, FD_CLOEXEC);
    const QString alias = QStringLiteral("/proc/self/fd/%1").arg(handle);
    all[alias] = {nativeName, handle, folder};
    return alias;
}

QString DisplayPath(const QString& hostPath)
{
    const std::lock_guard lock(aliasesLock());
    const auto found = aliasOf(hostPath);
    if (found == aliases().end())
        return hostPath;
    return QFile::decodeName(found->second.native) + hostPath.mid(found->first.size());
}

QByteArray NativePath(const QString& hostPath)
{
    const std::lock_guard lock(aliasesLock());
    const auto found = aliasOf(hostPath);
    if (found == aliases().end())
        return QFile::encodeName(hostPath);
    return found->second.native + QFile::encodeName(hostPath.mid(found->first.size()));
}

} // namespace fileops

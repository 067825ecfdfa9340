#include "file_ops/host_roots.h"

#include <QFile>
#include <QFileInfo>

#include <map>

#include <fcntl.h>
#include <unistd.h>

namespace fileops {

namespace {

// Alias -> the bytes of the folder it stands for, for the whole run.
std::map<QString, QByteArray>& aliases()
{
    static std::map<QString, QByteArray> opened;
    return opened;
}

bool carriedAsItStands(const QByteArray& nativeName)
{
    return !nativeName.contains('\\') && QFile::encodeName(QFile::decodeName(nativeName)) == nativeName;
}

// The alias of a host path: the longest alias it starts with, and where its rest begins.
std::map<QString, QByteArray>::const_iterator aliasOf(const QString& hostPath)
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
    for (const auto& [alias, native] : aliases()) {
        if (native == nativeName)
            return alias;
    }
    // Kept open for the run: the alias lives as long as its handle. The programs started here
    // inherit it, so that the alias names the same folder to them (a tool's own path under the
    // prefix, say), since no argument could carry the folder's bytes to them.
    const int handle = ::open(nativeName.constData(), O_PATH | O_DIRECTORY);
    if (handle < 0)
        return {};
    const QString alias = QStringLiteral("/proc/self/fd/%1").arg(handle);
    if (!QFileInfo(alias).isDir()) {
        ::close(handle);
        return {};
    }
    aliases()[alias] = nativeName;
    return alias;
}

QString DisplayPath(const QString& hostPath)
{
    const auto found = aliasOf(hostPath);
    if (found == aliases().end())
        return hostPath;
    return QFile::decodeName(found->second) + hostPath.mid(found->first.size());
}

QByteArray NativePath(const QString& hostPath)
{
    const auto found = aliasOf(hostPath);
    if (found == aliases().end())
        return QFile::encodeName(hostPath);
    return found->second + QFile::encodeName(hostPath.mid(found->first.size()));
}

} // namespace fileops

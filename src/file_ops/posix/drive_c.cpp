#include "base/kept_names.h"
#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"
#include "file_ops/host_roots.h"
#include "file_ops/posix/entry_names.h"
#include "file_ops/posix/own_folder.h"
#include "file_ops/posix/wine_prefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Drive C as a Wine prefix's drive_c, and the host's paths.
namespace fileops {

namespace {

// The entry of a host folder that a name leads to when none is called exactly so: the one that
// is, ignoring letter case, as it is seen in listings (NameAsSeen); one whose name is not its
// bytes' UTF-8 form is reached through its alias. The name itself when there is none.
QString matchingEntry(const QString& folder, const QString& name)
{
    const QByteArray nativeFolder = NativePath(folder);
    DIR* listing = ::opendir(nativeFolder.constData());
    if (!listing)
        return name;
    QString found = name;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArrayView raw(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        if (raw == "." || raw == ".." || host::NameAsSeen(raw).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (host::NamedAsItStands(raw)) {
            found = QString::fromUtf8(raw);
        } else {
            const QString alias = HostRoot(nativeFolder + '/' + raw.toByteArray());
            if (!alias.isEmpty())
                found = alias;
        }
        break;
    }
    ::closedir(listing);
    return found;
}

QString resolveLetterCase(const QString& path)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return path;
    const bool absolute = path.startsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString resolved = absolute ? QStringLiteral("/") : QString();
    bool parentExists = true;
    for (const QString& part : parts) {
        const QString asWritten =
            resolved.isEmpty() || resolved.endsWith(u'/') ? resolved + part : resolved + u'/' + part;
        if (parentExists && part != u"." && part != u".." && !QFileInfo::exists(asWritten)) {
            const QString folder = resolved.isEmpty() ? QStringLiteral(".") : resolved;
            const QString entry = matchingEntry(folder, part);
            resolved =
                entry.startsWith(u'/') ? entry : asWritten.left(asWritten.size() - part.size()) + entry;
        } else {
            resolved = asWritten;
        }
        parentExists = parentExists && QFileInfo(resolved).isDir();
    }
    return resolved;
}

// A host folder in a reason, quoted, its letters kept as they are on the status line.
QString namedAsWritten(const QByteArray& nativePath)
{
    return u'"' + KeptAsWritten(QFile::decodeName(nativePath)) + u'"';
}

// The Wine prefix as the environment names it: $WINEPREFIX, or ~/.wine; the bytes as they stand.
QByteArray nativeWinePrefix()
{
    const QByteArray prefix = qgetenv("WINEPREFIX");
    return prefix.isEmpty() ? QFile::encodeName(QDir::homePath()) + "/.wine" : prefix;
}

} // namespace

bool WinePrefixMade()
{
    // Wine writes its registry and its device links when it first sets the prefix up; the
    // registry's file is briefly gone while a running Wine saves it anew.
    const QByteArray prefix = nativeWinePrefix();
    return ::access((prefix + "/system.reg").constData(), F_OK) == 0
        || ::access((prefix + "/dosdevices").constData(), F_OK) == 0;
}

QString WinePrefix()
{
    return HostRoot(nativeWinePrefix());
}

Outcome<QString> FindDriveC()
{
    if (qgetenv("WINEPREFIX").isEmpty() && qgetenv("HOME").isEmpty())
        return Failure{QStringLiteral("no HOME, no WINEPREFIX")};
    const QByteArray prefix = nativeWinePrefix();
    const QByteArray root = prefix + "/drive_c";
    // What others could change would reach the tool: the prefix and its drive_c are each checked
    // through a handle of its own, the one drive_c is opened under, and made when missing as the
    // user's, for others to read at most.
    const qsizetype cut = prefix.lastIndexOf('/');
    if (cut > 0)
        (void)MakeFolders(prefix.left(cut), 0700);
    const Outcome<int> prefixFolder = OpenOwnFolder(AT_FDCWD, prefix, 0755);
    if (!prefixFolder)
        return Failure{
            QStringLiteral("the Wine prefix %1: %2").arg(namedAsWritten(prefix), prefixFolder.reason())};
    const Outcome<int> driveC = OpenOwnFolder(*prefixFolder, "drive_c", 0755);
    ::close(*prefixFolder);
    if (!driveC)
        return Failure{QStringLiteral("drive C %1: %2").arg(namedAsWritten(root), driveC.reason())};
    ::close(*driveC);
    if (const QString host = HostRoot(root); !host.isEmpty())
        return host;
    return Failure{QStringLiteral("drive C %1 can't be opened").arg(namedAsWritten(root))};
}

QString DriveCPath()
{
    const QByteArray root = nativeWinePrefix() + "/drive_c";
    // A name the notation cannot carry needs an alias, which a missing folder cannot have.
    const QString host = HostRoot(root);
    return host.isEmpty() ? QFile::decodeName(root) : host;
}

QString DriveCRoot()
{
    // No folder can be made under /proc, and no handle has a negative number.
    const Outcome<QString> driveC = FindDriveC();
    return driveC ? *driveC : QStringLiteral("/proc/self/fd/-1/drive_c");
}

QString DriveCMarksFolder()
{
    // Made with drive C, which a Wine prefix holds; without drive C, as DriveCRoot(), a path
    // that names nothing.
    return FindDriveC() ? WinePrefix() : QStringLiteral("/proc/self/fd/-1");
}

std::optional<FolderIdentity> IdentityOf(const QString& hostPath)
{
    // The true name, not an alias: an alias names the folder it opened whatever its name now.
    struct stat status {};
    if (::stat(NativePath(hostPath).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

QString HostPath(const QString& path)
{
    QString host = path;
    if (IsDriveCPath(host))
        host = DriveCRoot() + u'/' + host.mid(3);
    host.replace(u'\\', u'/');
    return resolveLetterCase(host);
}

QString CurrentFolder()
{
    // The bytes as the kernel has them: a folder whose name is not UTF-8 is still this folder.
    const std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    if (!current)
        return {};
    return HostRoot(QByteArray(current.get()));
}

} // namespace fileops

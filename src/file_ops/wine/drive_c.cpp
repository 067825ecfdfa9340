#include "drive_paths.h"
#include "file_ops.h"
#include "host_roots.h"
#include "wine_prefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

// Drive C as a Wine prefix's drive_c, and the host's paths.
namespace fileops {

namespace {

bool isDriveCPath(const QString& path)
{
    return path.size() >= 2 && path[0].toLower() == u'c' && path[1] == u':'
        && (path.size() == 2 || path[2] == u'\\' || path[2] == u'/');
}

QString matchingEntry(const QString& folder, const QString& name)
{
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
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
            resolved = asWritten.left(asWritten.size() - part.size()) + entry;
        } else {
            resolved = asWritten;
        }
        parentExists = parentExists && QFileInfo(resolved).isDir();
    }
    return resolved;
}
// The Wine prefix as the system names it: $WINEPREFIX, or ~/.wine; the bytes as they stand.
QByteArray nativeWinePrefix()
{
    const QByteArray prefix = qgetenv("WINEPREFIX");
    return prefix.isEmpty() ? QFile::encodeName(QDir::homePath()) + "/.wine" : prefix;
}

} // namespace

bool WinePrefixMade()
{
    // Wine writes its registry when it first sets the prefix up.
    return ::access((nativeWinePrefix() + "/system.reg").constData(), F_OK) == 0;
}

QString WinePrefix()
{
    return HostRoot(nativeWinePrefix());
}

QString DriveCRoot()
{
    const QByteArray root = nativeWinePrefix() + "/drive_c";
    std::error_code error;
    const std::filesystem::path rootPath(root.toStdString());
    if (!std::filesystem::is_directory(rootPath, error))
        std::filesystem::create_directories(rootPath, error);
    return HostRoot(root);
}

QString DriveCMarksFolder()
{
    // Made with drive C, which a Wine prefix holds.
    const QString driveC = DriveCRoot();
    return driveC.isEmpty() ? QString() : HostRoot(nativeWinePrefix());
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
    if (isDriveCPath(host))
        host = DriveCRoot() + u'/' + host.mid(3);
    host.replace(u'\\', u'/');
    return resolveLetterCase(host);
}

QString CurrentFolder()
{
    // The bytes as the system has them: a folder whose name is not UTF-8 is still this folder.
    const std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    if (!current)
        return {};
    return HostRoot(QByteArray(current.get()));
}

} // namespace fileops

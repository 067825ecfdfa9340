#include "file_ops.h"

#include "drive_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace fileops {

namespace {

std::filesystem::path fsPath(const QString& hostPath)
{
    return std::filesystem::path(hostPath.toStdU16String());
}

// The last name of a path as Qt would list it; on this side names are bytes in the locale's
// encoding, which need not be valid UTF-8.
QString entryName(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.filename().native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.filename().native()));
#endif
}

bool isHidden(const std::filesystem::directory_entry& entry, const QString& name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return QFileInfo(QString::fromStdWString(entry.path().native())).isHidden();
#else
    Q_UNUSED(entry);
    return name.startsWith(u'.');
#endif
}

} // namespace

bool FolderPresent(const QString& name)
{
    return QFileInfo(HostPath(name)).isDir();
}

bool FilePresent(const QString& name)
{
    const QFileInfo info(HostPath(name));
    return (info.exists() || info.isSymLink()) && !info.isDir();
}

bool MakeFolder(const QString& dir)
{
    std::error_code error;
    return std::filesystem::create_directory(fsPath(HostPath(dir)), error) && !error;
}

QString CurrentFolder()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return {};
    return QDir::toNativeSeparators(QString::fromStdU16String(current.u16string()));
}

bool SetCurrentFolder(const QString& dir)
{
    std::error_code error;
    std::filesystem::current_path(fsPath(HostPath(dir)), error);
    return !error;
}

bool CopyFileA(const QString& existing, const QString& newName, bool failIfExists)
{
    const auto source = fsPath(HostPath(existing));
    const auto target = fsPath(HostPath(newName));
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error))
        return false;
    const auto options = failIfExists ? std::filesystem::copy_options::none
                                      : std::filesystem::copy_options::overwrite_existing;
    return std::filesystem::copy_file(source, target, options, error) && !error;
}

QStringList ListFolder(const QString& pattern, int attr)
{
    const qsizetype cut = pattern.lastIndexOf(u'\\');
    const QString folder = cut < 0 ? QStringLiteral(".") : pattern.left(cut);
    const QString mask = pattern.mid(cut + 1);
    const QString hostFolder = HostPath(folder.isEmpty() ? QStringLiteral("\\") : folder);
    if (!QFileInfo(hostFolder).isDir())
        return {};

    QStringList names;
    const bool admitsDirectories = attr & Directory;
    for (const QString& special : {QStringLiteral("."), QStringLiteral("..")}) {
        if (admitsDirectories && WildcardMatch(mask, special))
            names << special;
    }
    // The listing takes each entry's kind from the directory itself, without a stat of its
    // own: a catalogue folder holds thousands of names, and only matching ones are looked at.
    std::error_code error;
    std::filesystem::directory_iterator entries(fsPath(hostFolder), error);
    for (const std::filesystem::directory_iterator end; !error && entries != end;
         entries.increment(error)) {
        const QString name = entryName(entries->path());
        if (!WildcardMatch(mask, name))
            continue;
        std::error_code typeError;
        if (!admitsDirectories && entries->is_directory(typeError))
            continue;
        if (!(attr & Hidden) && isHidden(*entries, name))
            continue;
        names << name;
    }
    return names;
}

} // namespace fileops

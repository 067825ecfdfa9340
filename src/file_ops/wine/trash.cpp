#include "trash.h"

#include "file_errors.h"
#include "file_ops.h"
#include "host_roots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// The freedesktop.org trash, through Qt's moveToTrash, with what Qt 6.4 leaves to its callers.
namespace fileops {

namespace {

const QString kTrashCannotBeMade = QStringLiteral("the trash can't be made");
const QString kTrashCannotBeWritten = QStringLiteral("the trash can't be written");
const QString kNoTrashOnThatDrive = QStringLiteral("no trash on that drive");

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool writableFolder(const QString& path)
{
    return QFileInfo(path).isDir() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

// The trash Qt's moveToTrash puts an entry in, made as it would make it: for an entry on
// another device than the home folder, that device's shared ".Trash/<uid>" or own
// ".Trash-<uid>" where one is there or can be made; else the home trash, with the folders above
// it (Qt would fall back to the current directory without them).
QString trashFor(const QString& hostPath)
{
    const auto made = [](const QString& folder) {
        return QDir().mkdir(folder, kOwnerOnly) || QFileInfo(folder).isDir();
    };
    const QStorageInfo entryStorage(hostPath);
    if (entryStorage != QStorageInfo(QDir::home())) {
        const QString top = entryStorage.rootPath();
        const QString uid = QString::number(::getuid());
        const QString shared = top + QStringLiteral("/.Trash");
        struct stat sharedInfo {};
        if (::lstat(QFile::encodeName(shared).constData(), &sharedInfo) == 0 && S_ISDIR(sharedInfo.st_mode)
            && (sharedInfo.st_mode & S_ISVTX)) {
            if (const QString own = shared + u'/' + uid; made(own))
                return own;
        }
        if (const QString own = top + QStringLiteral("/.Trash-") + uid; made(own))
            return own;
    }
    const QString home =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    MakeUserFolders(home);
    return home;
}

// The device a host entry itself is on (a link's, not its target's).
dev_t deviceOf(const QString& hostPath, bool followLink)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(hostPath);
    const int result = followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    return result == 0 ? info.st_dev : dev_t(-1);
}

// Whether the trash can take the entry before Qt is asked to move it: Qt 6.4 retries for ever
// when it cannot write the trash's info file, and moves nothing across devices.
Outcome<> checkTrash(const QString& trash, const QString& hostPath)
{
    if (!QFileInfo(trash).isDir())
        return Failure{kTrashCannotBeMade};
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    for (const QString& folder : {files, info}) {
        if (!MakeUserFolders(folder) || !writableFolder(folder))
            return Failure{kTrashCannotBeWritten};
    }
    if (deviceOf(files, true) != deviceOf(hostPath, false))
        return Failure{kNoTrashOnThatDrive};
    return {};
}

// What a misplaced move made in the folder it used as a trash, to be taken away again: only
// the folders that were not there before.
struct MisplacedTrash {
    QString folder;
    bool filesWasThere = false;
    bool infoWasThere = false;
};

MisplacedTrash noteFallbackTrash()
{
    // Without a trash, Qt 6.4 uses the current directory as one and reports success.
    const QString folder = QDir::currentPath();
    return {folder, QFileInfo::exists(folder + QStringLiteral("/files")),
            QFileInfo::exists(folder + QStringLiteral("/info"))};
}

// Puts an entry that landed outside the trash back where it was, and takes away only what the
// move made.
void undoMisplacedMove(const QString& hostPath, const QString& pathInTrash, const MisplacedTrash& before)
{
    const QFileInfo moved(pathInTrash);
    QDir().rename(pathInTrash, hostPath);
    const QString used = QFileInfo(moved.absolutePath()).path();
    QFile::remove(used + QStringLiteral("/info/") + moved.fileName() + QStringLiteral(".trashinfo"));
    if (QFileInfo(used).absoluteFilePath() != QFileInfo(before.folder).absoluteFilePath())
        return;
    if (!before.filesWasThere)
        QDir(used).rmdir(QStringLiteral("files"));
    if (!before.infoWasThere)
        QDir(used).rmdir(QStringLiteral("info"));
}

// Where the entry was, in the words of its .trashinfo: the whole path, or for a device's own
// trash the path below the device's top, as Qt writes it; and in the system's own bytes.
QByteArray originFor(const QString& hostPath)
{
    const QByteArray native = NativePath(QFileInfo(hostPath).absoluteFilePath());
    const qsizetype cut = native.lastIndexOf('/');
    const std::unique_ptr<char, decltype(&std::free)> folder(
        ::realpath(native.left(qMax(cut, 1)).constData(), nullptr), &std::free);
    const QByteArray origin = folder ? QByteArray(folder.get()) + native.mid(cut) : native;
    const QStorageInfo storage(hostPath);
    if (storage.isValid() && storage.rootPath() != u"/" && storage != QStorageInfo(QDir::home())) {
        const QByteArray top = QFile::encodeName(storage.rootPath()) + '/';
        if (origin.startsWith(top))
            return origin.mid(top.size());
    }
    return origin;
}

// The trash's own encoding of a path: every byte but the unreserved ones and "/" as %XX.
QByteArray percentEncoded(const QByteArray& bytes)
{
    QByteArray encoded;
    for (const char byte : bytes) {
        const uchar c = uchar(byte);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        encoded +=
            keep ? QByteArray(1, byte) : '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
    }
    return encoded;
}

// Qt names an entry's place by the host path it was given, which for a path under an alias is
// the alias: no file manager could put it back there. The folder's own bytes are named instead.
void nameTrueOrigin(const QString& trash, const QString& pathInTrash, const QByteArray& origin)
{
    QFile info(trash + QStringLiteral("/info/") + QFileInfo(pathInTrash).fileName()
               + QStringLiteral(".trashinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> lines = info.readAll().split('\n');
    info.close();
    for (QByteArray& line : lines) {
        if (line.startsWith("Path="))
            line = "Path=" + percentEncoded(origin);
    }
    if (info.open(QIODevice::WriteOnly | QIODevice::Truncate))
        info.write(lines.join('\n'));
}

} // namespace

Outcome<> MoveToTrash(const QString& hostPath)
{
    const QString trash = trashFor(hostPath);
    if (Outcome<> usable = checkTrash(trash, hostPath); !usable)
        return usable;

    const MisplacedTrash fallback = noteFallbackTrash();
    const bool underAlias = NativePath(hostPath) != QFile::encodeName(hostPath);
    const QByteArray origin = underAlias ? originFor(hostPath) : QByteArray();
    QFile entry(hostPath);
    if (!entry.moveToTrash())
        return Failure{CauseOf(entry)};
    const QString pathInTrash = entry.fileName();
    const QString landedIn = QFileInfo(QFileInfo(pathInTrash).absolutePath()).absoluteFilePath();
    if (landedIn != QFileInfo(trash + QStringLiteral("/files")).absoluteFilePath()) {
        undoMisplacedMove(hostPath, pathInTrash, fallback);
        return Failure{kTrashCannotBeMade};
    }
    if (underAlias)
        nameTrueOrigin(trash, pathInTrash, origin);
    return {};
}

} // namespace fileops

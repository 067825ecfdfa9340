#include "file_ops/trash.h"

#include "file_ops/file_errors.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// The freedesktop.org trash (Trash specification 1.0): the home trash, or the trash of the
// entry's own drive. The entry's .trashinfo is made first, exclusively, written whole and
// flushed; only then is the entry renamed into files/. Any failure takes away what the move
// made and says why; nothing is ever retried without end. Below the folders it starts from
// (the entry's own, the drive's top, the user's data folder) every step goes through folder
// handles: each trash folder is opened never through a link and checked through its handle,
// and the entry is renamed from a handle of its folder to one of files/, so that a folder
// swapped for a link between a check and its use cannot send the entry anywhere else.
namespace fileops {

namespace {

const QString kTrashCannotBeMade = QStringLiteral("the trash can't be made");
const QString kTrashCannotBeWritten = QStringLiteral("the trash can't be written");
const QString kNoTrashOnThatDrive = QStringLiteral("no trash on that drive");
const QString kTooManyOfThatName = QStringLiteral("the trash holds too many of that name");

// Names tried in the trash for one entry: "flasher", "flasher.2", ... A trash holding all of
// them is refused rather than searched further.
constexpr int kNameAttempts = 100;

// A folder handle of the move's, closed when it goes.
class Folder {
public:
    Folder() = default;
    explicit Folder(int handle) : m_handle(handle) {}
    Folder(Folder&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}
    Folder& operator=(Folder&& other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder()
    {
        if (m_handle >= 0)
            ::close(m_handle);
    }

    int handle() const { return m_handle; }
    explicit operator bool() const { return m_handle >= 0; }

private:
    int m_handle = -1;
};

Folder openFolder(const QByteArray& path)
{
    return Folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::optional<struct stat> statOf(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return info;
}

std::optional<struct stat> statOf(const Folder& folder)
{
    struct stat info {};
    if (!folder || ::fstat(folder.handle(), &info) != 0)
        return std::nullopt;
    return info;
}

// The entry of that name in the folder itself, a link as the link.
std::optional<struct stat> statAt(const Folder& folder, const QByteArray& name)
{
    struct stat info {};
    if (::fstatat(folder.handle(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype cut = path.lastIndexOf('/');
    return cut <= 0 ? QByteArray("/") : path.left(cut);
}

// The folders this move made, taken away again when it fails, the deepest first: each by its
// name under a handle of the folder that holds it.
class MadeFolders {
public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    ~MadeFolders()
    {
        if (m_kept)
            return;
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
            ::unlinkat(it->parent.handle(), it->name.constData(), AT_REMOVEDIR);
    }

    void note(const Folder& parent, const QByteArray& name)
    {
        m_made.push_back({Folder(::fcntl(parent.handle(), F_DUPFD_CLOEXEC, 0)), name});
    }

    void keep() { m_kept = true; }

private:
    struct Made {
        Folder parent;
        QByteArray name;
    };
    std::vector<Made> m_made;
    bool m_kept = false;
};

// The folder `name` in `parent`, made for the user alone (mode 0700) when missing: never opened
// through a link, and kept only when its handle shows a folder of the user's.
std::error_code openOwnFolder(const Folder& parent, const QByteArray& name, MadeFolders& made, Folder& opened)
{
    const auto openIt = [&] {
        return Folder(
            ::openat(parent.handle(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    };
    Folder folder = openIt();
    if (!folder && errno == ENOENT) {
        if (::mkdirat(parent.handle(), name.constData(), 0700) == 0)
            made.note(parent, name);
        else if (errno != EEXIST)
            return LastSystemError();
        folder = openIt();
    }
    if (!folder)
        return LastSystemError();
    const auto info = statOf(folder);
    if (!info)
        return LastSystemError();
    if (info->st_uid != ::getuid())
        return std::make_error_code(std::errc::permission_denied);
    opened = std::move(folder);
    return {};
}

// The folder at an absolute path, made when missing: the folders that are there are opened as
// the path names them (a link the user set up is followed), each one missing is made as by
// openOwnFolder.
std::error_code openMaking(const QByteArray& path, MadeFolders& made, Folder& opened)
{
    QByteArray there = path;
    QList<QByteArray> missing;
    for (;;) {
        opened = openFolder(there);
        if (opened)
            break;
        if (errno != ENOENT || there == "/")
            return LastSystemError();
        missing.prepend(there.mid(there.lastIndexOf('/') + 1));
        there = parentOf(there);
    }
    for (const QByteArray& name : missing) {
        if (name.isEmpty())
            continue;
        Folder child;
        if (const std::error_code error = openOwnFolder(opened, name, made, child))
            return error;
        opened = std::move(child);
    }
    return {};
}

// A trash that takes the entry: handles of its files/ and info/, and the top of its drive where
// the .trashinfo paths are relative to it (empty for the home trash, whose paths are absolute).
struct Trash {
    Folder files;
    Folder info;
    QByteArray top;
};

// Whether opening or making a trash folder failed for something in the way or a folder that is
// not ours (then the trash itself is the fault), or for a cause of the disk's (a full disk)
// that is worth naming.
bool inTheWay(const std::error_code& error)
{
    return error == std::errc::file_exists || error == std::errc::not_a_directory
        || error == std::errc::too_many_symbolic_link_levels || error == std::errc::permission_denied
        || error == std::errc::operation_not_permitted;
}

// Opens files/ and info/ inside a trash folder, made when missing, and checks that the user can
// write them and that they are on the entry's drive, so that the rename stays on it.
Outcome<> prepareTrash(const Folder& trashFolder, dev_t entryDevice, MadeFolders& made, Trash& trash)
{
    for (Folder* part : {&trash.files, &trash.info}) {
        const QByteArray name = part == &trash.files ? "files" : "info";
        if (const std::error_code error = openOwnFolder(trashFolder, name, made, *part))
            return Failure{inTheWay(error) ? kTrashCannotBeWritten : CauseOf(error)};
        if (::faccessat(part->handle(), ".", W_OK | X_OK, 0) != 0)
            return Failure{kTrashCannotBeWritten};
        if (const auto info = statOf(*part); !info || info->st_dev != entryDevice)
            return Failure{kNoTrashOnThatDrive};
    }
    return {};
}

// The user's data folder, whose Trash is the home trash: $XDG_DATA_HOME or ~/.local/share.
QByteArray dataHome()
{
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

// The drive a path is on, or would be on once made: that of its nearest folder that is there.
std::optional<dev_t> deviceOf(QByteArray path)
{
    for (;;) {
        if (const auto info = statOf(path))
            return info->st_dev;
        const QByteArray parent = parentOf(path);
        if (parent == path)
            return std::nullopt;
        path = parent;
    }
}

// The top folder of the drive a real folder path is on: its highest folder on the same drive.
QByteArray topOfDrive(QByteArray folder, dev_t device)
{
    while (folder != "/") {
        const QByteArray parent = parentOf(folder);
        const auto info = statOf(parent);
        if (!info || info->st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

// The trash of an entry's own drive: the drive's shared .Trash/<uid> where .Trash is a folder
// of root's with the sticky bit (no link, and no other user could turn it elsewhere), else its
// .Trash-<uid>; each must be a folder of the user's.
Outcome<> driveTrash(const QByteArray& realFolder, dev_t entryDevice, MadeFolders& made, Trash& trash)
{
    const QByteArray top = topOfDrive(realFolder, entryDevice);
    const Folder topFolder = openFolder(top);
    const auto topInfo = statOf(topFolder);
    if (!topInfo || topInfo->st_dev != entryDevice)
        return Failure{kNoTrashOnThatDrive};
    const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
    const Folder shared(
        ::openat(topFolder.handle(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const auto sharedInfo = statOf(shared);
    const bool sharedUsable = sharedInfo && sharedInfo->st_uid == 0 && (sharedInfo->st_mode & S_ISVTX);
    Folder own;
    if (const std::error_code error = sharedUsable ? openOwnFolder(shared, uid, made, own)
                                                   : openOwnFolder(topFolder, ".Trash-" + uid, made, own))
        return Failure{inTheWay(error) ? kNoTrashOnThatDrive : CauseOf(error)};
    trash.top = top;
    return prepareTrash(own, entryDevice, made, trash);
}

// The home trash, $XDG_DATA_HOME/Trash or ~/.local/share/Trash.
Outcome<> homeTrash(dev_t entryDevice, MadeFolders& made, Trash& trash)
{
    Folder data;
    Folder home;
    std::error_code error = openMaking(dataHome(), made, data);
    if (!error)
        error = openOwnFolder(data, "Trash", made, home);
    if (error)
        return Failure{inTheWay(error) ? kTrashCannotBeMade : CauseOf(error)};
    return prepareTrash(home, entryDevice, made, trash);
}

// The trash that takes an entry: the home trash when the entry is on its drive, else the
// trash of the entry's drive.
Outcome<> trashFor(const QByteArray& realFolder, dev_t entryDevice, MadeFolders& made, Trash& trash)
{
    if (deviceOf(dataHome() + "/Trash") != entryDevice)
        return driveTrash(realFolder, entryDevice, made, trash);
    return homeTrash(entryDevice, made, trash);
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

QByteArray trashInfoText(const QByteArray& top, const QByteArray& origin)
{
    const QByteArray relativeTop = top == "/" ? QByteArray("/") : top + '/';
    const QByteArray path =
        !top.isEmpty() && origin.startsWith(relativeTop) ? origin.mid(relativeTop.size()) : origin;
    return "[Trash Info]\nPath=" + percentEncoded(path) + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

// Writes the whole text to a new file and flushes it to the disk; the error that stopped it.
std::error_code writeWhole(int file, const QByteArray& text)
{
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(file, text.constData() + done, size_t(text.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? LastSystemError() : std::make_error_code(std::errc::no_space_on_device);
        done += written;
    }
    if (::fsync(file) != 0)
        return LastSystemError();
    return {};
}

// Renames an entry from one folder to another without replacing what is there; where the drive
// cannot promise that, the name was checked free just before.
std::error_code renameWithoutReplacing(const Folder& from, const QByteArray& name, const Folder& to,
                                       const QByteArray& newName)
{
    if (::renameat2(from.handle(), name.constData(), to.handle(), newName.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return LastSystemError();
    if (::renameat(from.handle(), name.constData(), to.handle(), newName.constData()) != 0)
        return LastSystemError();
    return {};
}

} // namespace

Outcome<> MoveToTrash(const QString& hostPath)
{
    const QFileInfo entry(hostPath);
    const QByteArray entryPath = QFile::encodeName(entry.absoluteFilePath());
    const QByteArray name = QFile::encodeName(entry.fileName());
    // The entry goes by its name under this handle of its folder, the one its drive is read from.
    const Folder folder = openFolder(parentOf(entryPath));
    if (!folder)
        return Failure{CauseOf(LastSystemError())};
    const auto entryInfo = statAt(folder, name);
    if (!entryInfo)
        return Failure{CauseOf(LastSystemError())};
    // The folder's true name, also for a path under an alias (/proc/self/fd/N): the name a
    // file manager puts the entry back under.
    const std::unique_ptr<char, decltype(&std::free)> realFolder(
        ::realpath(parentOf(entryPath).constData(), nullptr), &std::free);
    if (!realFolder)
        return Failure{CauseOf(LastSystemError())};
    const QByteArray origin =
        (QByteArray(realFolder.get()) == "/" ? QByteArray() : QByteArray(realFolder.get())) + '/' + name;

    MadeFolders made;
    Trash trash;
    if (Outcome<> found = trashFor(QByteArray(realFolder.get()), entryInfo->st_dev, made, trash); !found)
        return found;
    const QByteArray text = trashInfoText(trash.top, origin);

    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const QByteArray inTrash = attempt == 1 ? name : name + '.' + QByteArray::number(attempt);
        const QByteArray info = inTrash + ".trashinfo";
        const int file = ::openat(trash.info.handle(), info.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file < 0 && errno == EEXIST)
            continue;
        if (file < 0)
            return Failure{CauseOf(LastSystemError())};
        // An entry of that name without its .trashinfo is someone's too.
        if (statAt(trash.files, inTrash)) {
            ::close(file);
            ::unlinkat(trash.info.handle(), info.constData(), 0);
            continue;
        }
        std::error_code error = writeWhole(file, text);
        if (::close(file) != 0 && !error)
            error = LastSystemError();
        if (!error)
            error = renameWithoutReplacing(folder, name, trash.files, inTrash);
        if (!error) {
            made.keep();
            return {};
        }
        ::unlinkat(trash.info.handle(), info.constData(), 0);
        if (error != std::errc::file_exists)
            return Failure{CauseOf(error)};
    }
    return Failure{kTooManyOfThatName};
}

} // namespace fileops

#include "trash.h"

#include "file_errors.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// The freedesktop.org trash (Trash specification 1.0): the home trash, or the trash of the
// entry's own drive. The entry's .trashinfo is made first, exclusively, written whole and
// flushed; only then is the entry renamed into files/. Any failure takes away what the move
// made and says why; nothing is ever retried without end.
namespace fileops {

namespace {

const QString kTrashCannotBeMade = QStringLiteral("the trash can't be made");
const QString kTrashCannotBeWritten = QStringLiteral("the trash can't be written");
const QString kNoTrashOnThatDrive = QStringLiteral("no trash on that drive");
const QString kTooManyOfThatName = QStringLiteral("the trash holds too many of that name");

// Names tried in the trash for one entry: "flasher", "flasher.2", ... A trash holding all of
// them is refused rather than searched further.
constexpr int kNameAttempts = 100;

std::optional<struct stat> statOf(const QByteArray& path, bool followLink)
{
    struct stat info {};
    const int result = followLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info);
    if (result != 0)
        return std::nullopt;
    return info;
}

bool isRealFolder(const std::optional<struct stat>& info)
{
    return info && S_ISDIR(info->st_mode);
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype cut = path.lastIndexOf('/');
    return cut <= 0 ? QByteArray("/") : path.left(cut);
}

// The folders this move made, taken away again when it fails, the deepest first.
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
            ::rmdir(it->constData());
    }

    // Makes the folder and the missing ones above it for the user alone (mode 0700).
    std::error_code make(const QByteArray& path)
    {
        if (isRealFolder(statOf(path, true)))
            return {};
        if (const QByteArray parent = parentOf(path); parent != path) {
            if (const std::error_code error = make(parent))
                return error;
        }
        if (::mkdir(path.constData(), 0700) != 0) {
            const std::error_code error = LastSystemError();
            return isRealFolder(statOf(path, true)) ? std::error_code() : error;
        }
        m_made.push_back(path);
        return {};
    }

    void keep() { m_kept = true; }

private:
    std::vector<QByteArray> m_made;
    bool m_kept = false;
};

// A trash folder, and the top of its drive where the .trashinfo paths are relative to it
// (empty for the home trash, whose paths are absolute).
struct Trash {
    QByteArray folder;
    QByteArray top;
};

// Whether making a trash folder failed for something in the way or a folder that is not ours
// (then the trash itself is the fault), or for a cause of the disk's (a full disk) that is
// worth naming.
bool inTheWay(const std::error_code& error)
{
    return error == std::errc::file_exists || error == std::errc::not_a_directory
        || error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

// Makes files/ and info/ inside a trash folder and checks that the user can write them and
// that they are on the entry's drive, so that the rename stays on it.
Outcome<> prepareTrash(const QByteArray& trash, dev_t entryDevice, MadeFolders& made)
{
    for (const char* part : {"/files", "/info"}) {
        const QByteArray folder = trash + part;
        if (const std::error_code error = made.make(folder))
            return Failure{inTheWay(error) ? kTrashCannotBeWritten : CauseOf(error)};
        if (!isRealFolder(statOf(folder, false)) || ::access(folder.constData(), W_OK | X_OK) != 0)
            return Failure{kTrashCannotBeWritten};
        if (statOf(folder, false)->st_dev != entryDevice)
            return Failure{kNoTrashOnThatDrive};
    }
    return {};
}

// The home trash, $XDG_DATA_HOME/Trash or ~/.local/share/Trash.
QByteArray homeTrash()
{
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        + "/Trash";
}

// The drive a path is on, or would be on once made: that of its nearest folder that is there.
std::optional<dev_t> deviceOf(QByteArray path)
{
    for (;;) {
        if (const auto info = statOf(path, true))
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
        const auto info = statOf(parent, true);
        if (!info || info->st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

// The trash of an entry's own drive: the drive's shared .Trash/<uid> where .Trash is a real
// folder with the sticky bit, else its .Trash-<uid>; each must be a real folder of the user's.
Outcome<Trash> driveTrash(const QByteArray& realFolder, dev_t entryDevice, MadeFolders& made)
{
    const QByteArray top = topOfDrive(realFolder, entryDevice);
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
    const auto shared = statOf(base + "/.Trash", false);
    const bool sharedUsable = isRealFolder(shared) && (shared->st_mode & S_ISVTX);
    const QByteArray own = sharedUsable ? base + "/.Trash/" + uid : base + "/.Trash-" + uid;
    if (const std::error_code error = made.make(own))
        return Failure{inTheWay(error) ? kNoTrashOnThatDrive : CauseOf(error)};
    const auto ownInfo = statOf(own, false);
    if (!isRealFolder(ownInfo) || ownInfo->st_uid != ::getuid())
        return Failure{kNoTrashOnThatDrive};
    if (Outcome<> prepared = prepareTrash(own, entryDevice, made); !prepared)
        return prepared.failure();
    return Trash{own, top};
}

// The trash that takes an entry: the home trash when the entry is on its drive, else the
// trash of the entry's drive.
Outcome<Trash> trashFor(const QByteArray& realFolder, dev_t entryDevice, MadeFolders& made)
{
    const QByteArray home = homeTrash();
    if (deviceOf(home) != entryDevice)
        return driveTrash(realFolder, entryDevice, made);
    if (const std::error_code error = made.make(home))
        return Failure{inTheWay(error) ? kTrashCannotBeMade : CauseOf(error)};
    if (!isRealFolder(statOf(home, false)))
        return Failure{kTrashCannotBeMade};
    if (Outcome<> prepared = prepareTrash(home, entryDevice, made); !prepared)
        return prepared.failure();
    return Trash{home, {}};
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

QByteArray trashInfoText(const Trash& trash, const QByteArray& origin)
{
    const QByteArray relativeTop = trash.top == "/" ? QByteArray("/") : trash.top + '/';
    const QByteArray path =
        !trash.top.isEmpty() && origin.startsWith(relativeTop) ? origin.mid(relativeTop.size()) : origin;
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

// Renames without replacing what is there; where the drive cannot promise that, the name was
// checked free just before.
std::error_code renameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return LastSystemError();
    if (::rename(from.constData(), to.constData()) != 0)
        return LastSystemError();
    return {};
}

} // namespace

Outcome<> MoveToTrash(const QString& hostPath)
{
    const QFileInfo entry(hostPath);
    const QByteArray entryPath = QFile::encodeName(entry.absoluteFilePath());
    const auto entryInfo = statOf(entryPath, false);
    if (!entryInfo)
        return Failure{CauseOf(LastSystemError())};
    // The folder's true name, also for a path under an alias (/proc/self/fd/N): the name a
    // file manager puts the entry back under.
    const std::unique_ptr<char, decltype(&std::free)> realFolder(
        ::realpath(parentOf(entryPath).constData(), nullptr), &std::free);
    if (!realFolder)
        return Failure{CauseOf(LastSystemError())};
    const QByteArray name = QFile::encodeName(entry.fileName());
    const QByteArray origin =
        (QByteArray(realFolder.get()) == "/" ? QByteArray() : QByteArray(realFolder.get())) + '/' + name;

    MadeFolders made;
    const Outcome<Trash> trash = trashFor(QByteArray(realFolder.get()), entryInfo->st_dev, made);
    if (!trash)
        return trash.failure();
    const QByteArray text = trashInfoText(*trash, origin);

    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const QByteArray inTrash = attempt == 1 ? name : name + '.' + QByteArray::number(attempt);
        const QByteArray info = trash->folder + "/info/" + inTrash + ".trashinfo";
        const QByteArray files = trash->folder + "/files/" + inTrash;
        const int file = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file < 0 && errno == EEXIST)
            continue;
        if (file < 0)
            return Failure{CauseOf(LastSystemError())};
        // An entry of that name without its .trashinfo is someone's too.
        if (statOf(files, false)) {
            ::close(file);
            ::unlink(info.constData());
            continue;
        }
        std::error_code error = writeWhole(file, text);
        if (::close(file) != 0 && !error)
            error = LastSystemError();
        if (!error)
            error = renameWithoutReplacing(entryPath, files);
        if (!error) {
            made.keep();
            return {};
        }
        ::unlink(info.constData());
        if (error != std::errc::file_exists)
            return Failure{CauseOf(error)};
    }
    return Failure{kTooManyOfThatName};
}

} // namespace fileops

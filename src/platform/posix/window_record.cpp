#include "platform/window_record.h"

#include "file_ops/posix/own_file.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The records on a POSIX host: a file per window, named by its process and its number there,
// holding the window's place in a line of fixed length, and flock-ed by the window while it
// lives: the lock goes with the process, however it ends.
namespace platform {

namespace {

const char* const kFolderName = "quorlin-windows";

// The records' folder, opened and checked to be the user's alone: its descriptor, or -1 where
// the session has no runtime folder or the records' folder cannot be trusted. Made first when
// `make` is set and it is missing.
int openFolder(bool make)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Only the session's own: a relative one is none, and a window's place is not worth a
    // folder in a place shared with others.
    if (!runtime.startsWith(u'/'))
        return -1;
    const QByteArray path = QFile::encodeName(runtime) + '/' + kFolderName;
    if (make && ::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;
    struct stat status {};
    if (::fstat(folder, &status) != 0 || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        ::close(folder);
        return -1;
    }
    return folder;
}

// Whether `name` in the folder is still the file open as `file`.
bool stillNamed(int folder, const char* name, int file)
{
    struct stat named {};
    struct stat opened {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(file, &opened) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Calls `each` with the descriptor of every record of the folder, open for reading and
// flock-ed as `lock` says, whether or not it got the lock, and its name; names beginning with
// a dot (records still being made, the folder's own) are passed over.
void forEachRecord(int folder, int lock, const std::function<void(int, bool, const char*)>& each)
{
    const int listed = ::dup(folder);
    DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.')
            continue;
        const fileops::OwnFile record = fileops::OpenOwnFile(folder, entry->d_name, O_RDONLY);
        if (!record)
            continue;
        const bool locked = ::flock(record.descriptor, lock | LOCK_NB) == 0;
        if (locked || errno == EWOULDBLOCK)
            each(record.descriptor, locked, entry->d_name);
        ::close(record.descriptor);
    }
    ::closedir(listing);
}

} // namespace

QList<QPoint> WindowRecord::OpenWindows()
{
    const int folder = openFolder(false);
    if (folder < 0)
        return {};
    QList<QPoint> places;
    // A record held by its window is not ours to lock: that is how an open one is told.
    forEachRecord(folder, LOCK_SH, [&places](int record, bool locked, const char*) {
        char line[32];
        const ssize_t size = locked ? 0 : ::pread(record, line, sizeof line, 0);
        if (const std::optional<QPoint> place =
                size > 0 ? PlaceInRecord(QByteArray(line, size)) : std::nullopt)
            places << *place;
    });
    ::close(folder);
    return places;
}

void WindowRecord::standsAt(QPoint place)
{
    const QByteArray line = RecordLine(place);
    if (m_handle >= 0) {
        (void)::pwrite(int(m_handle), line.constData(), size_t(line.size()), 0);
        return;
    }
    const int folder = openFolder(true);
    if (folder < 0)
        return;
    static std::atomic<int> windows{0};
    const QByteArray name =
        QByteArray::number(QCoreApplication::applicationPid()) + '-' + QByteArray::number(++windows);
    // Made under a name readers pass over, and named only once it is locked: a reader never
    // takes a record being made for one left behind.
    const QByteArray making = '.' + name;
    const fileops::OwnFile record =
        fileops::OpenOwnFile(folder, making.constData(), O_RDWR | O_CREAT | O_TRUNC);
    if (!record) {
        ::close(folder);
        return;
    }
    if (::flock(record.descriptor, LOCK_EX | LOCK_NB) != 0
        || ::pwrite(record.descriptor, line.constData(), size_t(line.size()), 0) != line.size()
        || ::renameat(folder, making.constData(), folder, name.constData()) != 0) {
        ::unlinkat(folder, making.constData(), 0);
        ::close(record.descriptor);
        ::close(folder);
        return;
    }
    m_handle = record.descriptor;
    m_folder = folder;
    m_name = QString::fromLatin1(name);
    // The records of windows gone without removing theirs go now, not while a window opens:
    // removing a file costs more than reading one.
    forEachRecord(folder, LOCK_EX, [folder](int left, bool locked, const char* leftName) {
        if (locked && stillNamed(folder, leftName, left))
            ::unlinkat(folder, leftName, 0);
    });
}

WindowRecord::~WindowRecord()
{
    if (m_handle < 0)
        return;
    // Removed while still locked: nobody takes it for one left behind meanwhile.
    ::unlinkat(int(m_folder), m_name.toLatin1().constData(), 0);
    ::close(int(m_handle));
    ::close(int(m_folder));
}

} // namespace platform

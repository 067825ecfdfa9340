#include "state_files.h"

#include "file_errors.h"
#include "file_ops.h"
#include "host_roots.h"
#include "state_file_open.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The state folder on a POSIX host: checked through one handle of it, and its files opened
// under that handle, so that what was checked is what is written.
namespace fileops {

namespace {

QString causeOfErrno(int error)
{
    return CauseOf(std::error_code(error, std::generic_category()));
}

} // namespace

QString StateFolderPath()
{
    // A relative XDG_STATE_HOME is not one: the XDG base directories are absolute.
    const QString named = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = named.startsWith(u'/') ? named : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/quorlin");
}

namespace {

// What failed and why, as a reason inside another's ("can't open \"...\": permission denied").
Failure failed(const QString& what, const QString& why)
{
    return {what + QStringLiteral(": ") + why};
}

QString quoted(const QString& hostPath)
{
    return u'"' + DisplayPath(hostPath) + u'"';
}

// Why a file or folder of ours cannot be trusted, or empty when it can.
QString untrusted(const struct stat& status, bool folder)
{
    if (folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
        return folder ? QStringLiteral("it is no folder") : QStringLiteral("it is no plain file");
    if (status.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("others can write to it");
    return {};
}

// The state folder opened and checked: its descriptor, which the caller closes.
Outcome<int> openStateFolder()
{
    const QString folder = StateFolderPath();
    const QString what = QStringLiteral("can't use the state folder %1").arg(quoted(folder));
    if (!QFileInfo(folder).isSymLink() && !QFileInfo::exists(folder)) {
        if (!MakeUserFolders(QFileInfo(folder).path()))
            return failed(what, QStringLiteral("its parent can't be made"));
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return failed(what, causeOfErrno(errno));
    }
    const int handle =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return failed(what,
                      errno == ELOOP || errno == ENOTDIR ? QStringLiteral("it is a link or no folder")
                                                         : causeOfErrno(errno));
    struct stat status {};
    const QString why = ::fstat(handle, &status) != 0 ? causeOfErrno(errno) : untrusted(status, true);
    if (!why.isEmpty()) {
        ::close(handle);
        return failed(what, why);
    }
    return handle;
}

// A file of the state folder opened with flags (O_NOFOLLOW and O_CLOEXEC added) and checked.
Outcome<int> openStateFile(const QString& name, int flags)
{
    const Outcome<int> folder = openStateFolder();
    if (!folder)
        return folder.failure();
    const QString path = StateFolderPath() + u'/' + name;
    const QString what = QStringLiteral("can't open %1").arg(quoted(path));
    const int file =
        ::openat(*folder, QFile::encodeName(name).constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int openError = errno;
    ::close(*folder);
    if (file < 0) {
        if (openError == ENOENT)
            return -1;
        return failed(what, openError == ELOOP ? QStringLiteral("it is a link") : causeOfErrno(openError));
    }
    struct stat status {};
    const QString why = ::fstat(file, &status) != 0 ? causeOfErrno(errno) : untrusted(status, false);
    if (!why.isEmpty()) {
        ::close(file);
        return failed(what, why);
    }
    return file;
}

} // namespace

Outcome<QString> StateFolder()
{
    const Outcome<int> folder = openStateFolder();
    if (!folder)
        return folder.failure();
    ::close(*folder);
    return StateFolderPath();
}

Outcome<int> OpenStateFileForAppend(const QString& name)
{
    const Outcome<int> file = openStateFile(name, O_WRONLY | O_APPEND | O_CREAT);
    if (file && *file < 0)
        return failed(QStringLiteral("can't open %1").arg(quoted(StateFolderPath() + u'/' + name)),
                      causeOfErrno(ENOENT));
    return file;
}

Outcome<QByteArray> ReadStateFile(const QString& name)
{
    const Outcome<int> file = openStateFile(name, O_RDONLY);
    if (!file)
        return file.failure();
    if (*file < 0)
        return QByteArray();
    QFile reader;
    if (!reader.open(*file, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(*file);
        return failed(QStringLiteral("can't read %1").arg(quoted(StateFolderPath() + u'/' + name)),
                      CauseOf(reader));
    }
    const QByteArray content = reader.readAll();
    if (reader.error() != QFileDevice::NoError)
        return failed(QStringLiteral("can't read %1").arg(quoted(StateFolderPath() + u'/' + name)),
                      CauseOf(reader));
    return content;
}

} // namespace fileops

#include "file_ops/state_files.h"

#include "file_ops/file_errors.h"
#include "file_ops/file_ops.h"
#include "file_ops/host_roots.h"
#include "file_ops/posix/own_file.h"
#include "file_ops/posix/own_folder.h"
#include "file_ops/posix/state_file_open.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The state folder on a POSIX host: checked through one handle of it, and its files opened
// under that handle, so that what was checked is what is written.
namespace fileops {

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

// The state folder opened and checked, made first where `make` says so: its descriptor, which
// the caller closes; -1 when it is not there and was not to be made.
Outcome<int> openStateFolder(bool make)
{
    const QString folder = StateFolderPath();
    const QString what = QStringLiteral("can't use the state folder %1").arg(quoted(folder));
    if (!QFileInfo(folder).isSymLink() && !QFileInfo::exists(folder)) {
        if (!make)
            return -1;
        if (!MakeUserFolders(QFileInfo(folder).path()))
            return failed(what, QStringLiteral("its parent can't be made"));
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return failed(what, CauseOfErrno(errno));
    }
    const int handle =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return failed(what,
                      errno == ELOOP || errno == ENOTDIR ? QStringLiteral("it is a link or no folder")
                                                         : CauseOfErrno(errno));
    struct stat status {};
    const QString why = ::fstat(handle, &status) != 0 ? CauseOfErrno(errno) : UntrustedFolder(status);
    if (!why.isEmpty()) {
        ::close(handle);
        return failed(what, why);
    }
    return handle;
}

// A file of the state folder opened with flags as a file of a shared place is (see OpenOwnFile):
// its descriptor, or -1 when it is not there. The folder is made only for a file made in it.
Outcome<int> openStateFile(const QString& name, int flags)
{
    const Outcome<int> folder = openStateFolder((flags & O_CREAT) != 0);
    if (!folder)
        return folder.failure();
    if (*folder < 0)
        return -1;
    const OwnFile file = OpenOwnFile(*folder, QFile::encodeName(name).constData(), flags);
    ::close(*folder);
    if (file)
        return file.descriptor;
    if (file.fault == OwnFileFault::System && file.error == ENOENT)
        return -1;
    const QString why = file.fault == OwnFileFault::System ? CauseOfErrno(file.error)
                                                           : QString::fromStdString(OwnFileWhy(file));
    return failed(QStringLiteral("can't open %1").arg(quoted(StateFolderPath() + u'/' + name)), why);
}

} // namespace

Outcome<QString> StateFolder()
{
    const Outcome<int> folder = openStateFolder(true);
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
                      CauseOfErrno(ENOENT));
    return file;
}

Outcome<QString> WriteNewStateFile(const QString& name, const QByteArray& content)
{
    const QString path = StateFolderPath() + u'/' + name;
    const Outcome<int> file = openStateFile(name, O_WRONLY | O_CREAT | O_EXCL);
    if (!file)
        return file.failure();
    const bool written = ::write(*file, content.constData(), std::size_t(content.size())) == content.size();
    const int error = errno;
    ::close(*file);
    if (written)
        return path;
    ::unlink(QFile::encodeName(path).constData());
    return failed(QStringLiteral("can't write %1").arg(quoted(path)), CauseOfErrno(error));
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

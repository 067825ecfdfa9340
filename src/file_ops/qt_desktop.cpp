#include "qt_desktop.h"

#include "app_title.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>

#include <filesystem>
#if defined(Q_OS_WIN)
#include <qt_windows.h>
#else
#include <unistd.h>
#endif
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace fileops {

namespace {

fs::path fsPath(const QString& hostPath)
{
    return fs::path(hostPath.toStdU16String());
}

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// Qt 6.4 reports success while moving into "./files" of the current directory when the
// home trash's parent folder is missing, so the home trash is made before each use.
QString homeTrash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Trash");
}

void ensureHomeTrash()
{
    QDir().mkpath(homeTrash() + QStringLiteral("/files"));
    QDir().mkpath(homeTrash() + QStringLiteral("/info"));
}

// The home trash, or a mount's own ".Trash-<uid>" or ".Trash/<uid>".
bool isTrashFolder(const QString& trash)
{
    const QFileInfo info(trash);
    const QString uid = QString::number(::getuid());
    return info.absoluteFilePath() == QFileInfo(homeTrash()).absoluteFilePath()
        || info.fileName() == QStringLiteral(".Trash-") + uid
        || (info.fileName() == uid && QFileInfo(info.path()).fileName() == QStringLiteral(".Trash"));
}

// When no trash could be found, Qt 6.4 still moves the tree into "files" of the current
// directory and reports success. Such a move is undone, so the tree stays where it was.
bool landedInTrash(const QString& hostPath, const QString& pathInTrash)
{
    const QFileInfo moved(pathInTrash);
    const QDir filesFolder = moved.dir();
    const QString trash = QFileInfo(filesFolder.absolutePath()).path();
    if (filesFolder.dirName() == QStringLiteral("files") && isTrashFolder(trash))
        return true;
    QDir().rename(pathInTrash, hostPath);
    QFile::remove(trash + QStringLiteral("/info/") + moved.fileName() + QStringLiteral(".trashinfo"));
    QDir(trash).rmdir(QStringLiteral("files"));
    QDir(trash).rmdir(QStringLiteral("info"));
    return false;
}
#endif

struct TreeEntry {
    fs::path relative;
    bool isFolder = false;
    bool isSymlink = false;
    std::uintmax_t size = 0;
};

// The whole tree below source, folders before what they hold.
bool listTree(const fs::path& source, std::vector<TreeEntry>& entries, std::uintmax_t& totalBytes)
{
    std::error_code error;
    fs::recursive_directory_iterator walk(source, error), end;
    if (error)
        return false;
    for (; walk != end; walk.increment(error)) {
        if (error)
            return false;
        const fs::directory_entry& entry = *walk;
        TreeEntry item;
        // The walk builds every path as source / relative, so the relative part is a matter
        // of the names alone (fs::relative would resolve each path on the disk again).
        item.relative = entry.path().lexically_relative(source);
        item.isSymlink = entry.is_symlink(error);
        item.isFolder = !item.isSymlink && entry.is_directory(error);
        if (!item.isFolder && !item.isSymlink && entry.is_regular_file(error))
            item.size = entry.file_size(error);
        totalBytes += item.size;
        entries.push_back(std::move(item));
    }
    return !error;
}

bool copyEntry(const fs::path& from, const fs::path& to, const TreeEntry& entry)
{
    std::error_code error;
    if (entry.isFolder) {
        if (fs::is_directory(to, error))
            return true;
        return fs::create_directory(to, error) && !error;
    }
    if (entry.isSymlink) {
        fs::remove(to, error);
        fs::copy_symlink(from, to, error);
        return !error;
    }
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

// Folders get their permissions last, so that a read-only folder can still be filled.
void copyFolderPermissions(const fs::path& source, const fs::path& destination,
                           const std::vector<TreeEntry>& entries)
{
    std::error_code error;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->isFolder)
            fs::permissions(destination / it->relative,
                            fs::status(source / it->relative, error).permissions(), error);
    }
    fs::permissions(destination, fs::status(source, error).permissions(), error);
}

} // namespace

bool QtDesktop::moveToTrash(const QString& hostPath)
{
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    ensureHomeTrash();
#endif
    QString pathInTrash;
    if (!QFile::moveToTrash(hostPath, &pathInTrash))
        return false;
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    if (!landedInTrash(hostPath, pathInTrash))
        return false;
#endif
    return !QFileInfo::exists(hostPath) && !QFileInfo(hostPath).isSymLink();
}

bool QtDesktop::copyTreeOnto(const QString& hostSource, const QString& hostDestination)
{
    const fs::path source = fsPath(hostSource);
    const fs::path destination = fsPath(hostDestination);
    std::vector<TreeEntry> entries;
    std::uintmax_t totalBytes = 0;
    if (!listTree(source, entries, totalBytes))
        return false;

    std::error_code error;
    if (fs::exists(destination, error)) {
        int replaced = 0;
        for (const TreeEntry& entry : entries) {
            if (!entry.isFolder && fs::exists(fs::symlink_status(destination / entry.relative, error)))
                ++replaced;
        }
        if (replaced > 0 && !confirmReplace(hostDestination, replaced))
            return false;
    }

    // The dialog counts in KiB so that large trees stay within its int range.
    QProgressDialog progress(QObject::tr("Copying files..."), QObject::tr("Cancel"), 0,
                             int(totalBytes / 1024) + int(entries.size()) + 1);
    progress.setWindowTitle(kApplicationTitle);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(300);
    progress.setAutoReset(false);
    progress.setAutoClose(false);

    if (!fs::is_directory(destination, error) && !fs::create_directory(destination, error))
        return false;

    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    std::uintmax_t bytesDone = 0;
    int entriesDone = 0;
    for (const TreeEntry& entry : entries) {
        if (!copyEntry(source / entry.relative, destination / entry.relative, entry))
            return false;
        bytesDone += entry.size;
        ++entriesDone;
        if (sinceUpdate.elapsed() >= 30) {
            sinceUpdate.restart();
            progress.setValue(int(bytesDone / 1024) + entriesDone);
            if (progress.wasCanceled())
                return false;
        }
    }
    copyFolderPermissions(source, destination, entries);
    progress.setValue(progress.maximum());
    return !progress.wasCanceled();
}

bool QtDesktop::confirmReplace(const QString& hostDestination, int count)
{
    const QString text = QObject::tr("%n file(s) in \"%1\" would be replaced by the copy.\n"
                                     "Replace them?", nullptr, count)
                             .arg(QDir::toNativeSeparators(hostDestination));
    return QMessageBox::question(nullptr, kApplicationTitle, text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void QtDesktop::setBusyCursor(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool QtDesktop::startProgram(const HostCommand& command)
{
    if (command.program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setWorkingDirectory(command.workingDirectory);
#ifdef Q_OS_WIN
    // The tool is a console program: it gets a console of its own, shown normally, where
    // the user can read it and answer it (a GUI parent would otherwise hide it).
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags &= ~DWORD(CREATE_NO_WINDOW);
        arguments->flags |= CREATE_NEW_CONSOLE;
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_SHOWNORMAL;
    });
#else
    process.setStandardInputFile(QProcess::nullDevice());
#endif
    return process.startDetached();
}

bool QtDesktop::openWebAddress(const QString& address)
{
    return QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void QtDesktop::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok);
    box.exec();
}

} // namespace fileops

/*
 * Carries out the desktop's side of the work: trashing, copying a tree, starting programs and
 * talking to the user. The copy lists the whole source first, which gives both the number of files
 * to be replaced and the progress total, then asks, then copies in listing order, and sets folder
 * permissions at the end. A copy that fails or is cancelled midway leaves what it has already
 * written. The dialogs and the cursor need a running QApplication and its GUI thread.
 */
#include "qt_desktop.h"

#include "app_title.h"
#include "file_errors.h"
#include "trash.h"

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

// One entry of the source, with a path that fits below either root. The size stays 0 for folders
// and links, so they add nothing to the byte total.
struct TreeEntry {
    fs::path relative;
    bool isFolder = false;
    bool isSymlink = false;
    std::uintmax_t size = 0;
};

// The whole tree below source, folders before what they hold.
std::error_code listTree(const fs::path& source, std::vector<TreeEntry>& entries, std::uintmax_t& totalBytes)
{
    std::error_code error;
    fs::recursive_directory_iterator walk(source, error), end;
    if (error)
        return error;
    for (; walk != end; walk.increment(error)) {
        if (error)
            return error;
        const fs::directory_entry& entry = *walk;
        TreeEntry item;
        // The walk builds every path as source / relative, so the relative part is a matter
        // of the names alone (fs::relative would resolve each path on the disk again).
        item.relative = entry.path().lexically_relative(source);
        item.isSymlink = entry.is_symlink(error);
        // The link test comes first because is_directory follows links: a link to a folder would
        // otherwise be recreated as a real folder.
        item.isFolder = !item.isSymlink && entry.is_directory(error);
        if (!item.isFolder && !item.isSymlink && entry.is_regular_file(error))
            item.size = entry.file_size(error);
        totalBytes += item.size;
        entries.push_back(std::move(item));
    }
    // A failed increment makes walk the end iterator, which ends the loop, so its error is handed
    // back here.
    return error;
}

std::error_code copyEntry(const fs::path& from, const fs::path& to, const TreeEntry& entry)
{
    std::error_code error;
    if (entry.isFolder) {
        // A folder already there is kept and filled, so files in it that the source lacks stay.
        // create_directory makes one level only, which is why the listing must put a parent before
        // its contents.
        if (!fs::is_directory(to, error))
            fs::create_directory(to, error);
        return error;
    }
    if (entry.isSymlink) {
        // copy_symlink does not overwrite, so whatever has the name goes first. The copy then sets
        // error again, so its result is the one returned.
        fs::remove(to, error);
        fs::copy_symlink(from, to, error);
        return error;
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    return error;
}

const QString kCopyCancelled = QStringLiteral("the copy was cancelled");

// Folders get their permissions last, so that a read-only folder can still be filled.
void copyFolderPermissions(const fs::path& source, const fs::path& destination,
                           const std::vector<TreeEntry>& entries)
{
    std::error_code error;
    // Going backwards reaches inner folders before the ones holding them: with "a" and "a/b",
    // "a/b" is set first, while "a" can still be entered. Errors here are dropped and do not fail
    // the copy.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->isFolder)
            fs::permissions(destination / it->relative,
                            fs::status(source / it->relative, error).permissions(), error);
    }
    fs::permissions(destination, fs::status(source, error).permissions(), error);
}

} // namespace

Outcome<> QtDesktop::moveToTrash(const QString& hostPath)
{
    if (Outcome<> moved = MoveToTrash(hostPath); !moved)
        return moved;
    // A reported success is checked against the disk. exists() follows links and is false for a
    // dangling one, so links are asked about separately.
    if (QFileInfo::exists(hostPath) || QFileInfo(hostPath).isSymLink())
        return Failure{QStringLiteral("it stays where it was")};
    return {};
}

Outcome<> QtDesktop::copyTreeOnto(const QString& hostSource, const QString& hostDestination)
{
    const fs::path source = fsPath(hostSource);
    const fs::path destination = fsPath(hostDestination);
    std::vector<TreeEntry> entries;
    std::uintmax_t totalBytes = 0;
    // The listing is complete before anything is written, so a source that cannot be walked leaves
    // the destination untouched.
    if (const std::error_code error = listTree(source, entries, totalBytes))
        return Failure{CauseOf(error)};

    std::error_code error;
    if (fs::exists(destination, error)) {
        int replaced = 0;
        for (const TreeEntry& entry : entries) {
            // symlink_status looks at the name itself, so a dangling link in the destination
            // counts as replaced too. Folders are not counted, as they are merged.
            if (!entry.isFolder && fs::exists(fs::symlink_status(destination / entry.relative, error)))
                ++replaced;
        }
        if (replaced > 0 && !confirmReplace(hostDestination, replaced))
            return Failure{QStringLiteral("nothing replaced")};
    }

    // The dialog counts in KiB so that large trees stay within its int range.
    QProgressDialog progress(QObject::tr("Copying files..."), QObject::tr("Cancel"), 0,
                             int(totalBytes / 1024) + int(entries.size()) + 1);
    progress.setWindowTitle(kApplicationTitle);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(300);
    // With auto reset on, reaching the maximum would reset the dialog and clear the cancelled
    // state that is read after the last setValue.
    progress.setAutoReset(false);
    progress.setAutoClose(false);

    // Only the last level is created; the destination's parent must exist already.
    if (!fs::is_directory(destination, error) && !fs::create_directory(destination, error))
        return Failure{CauseOf(error)};

    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    std::uintmax_t bytesDone = 0;
    int entriesDone = 0;
    for (const TreeEntry& entry : entries) {
        if (const std::error_code failed = copyEntry(source / entry.relative, destination / entry.relative, entry))
            return Failure{CauseOf(failed)};
        bytesDone += entry.size;
        ++entriesDone;
        // setValue on a modal dialog also handles waiting events, so a click on Cancel is noticed
        // only at these updates, between entries and at least 30 ms apart. One large file is
        // copied to its end first.
        if (sinceUpdate.elapsed() >= 30) {
            sinceUpdate.restart();
            // Each entry counts one besides its KiB, so empty files move the bar as well. Three
            // files of 10240 bytes in all give a maximum of 10 + 3 + 1 = 14, and the loop gets no
            // further than 13.
            progress.setValue(int(bytesDone / 1024) + entriesDone);
            if (progress.wasCanceled())
                return Failure{kCopyCancelled};
        }
    }
    copyFolderPermissions(source, destination, entries);
    progress.setValue(progress.maximum());
    // A Cancel clicked since the last update is seen here; the caller then gets a failure although
    // every entry has been copied.
    if (progress.wasCanceled())
        return Failure{kCopyCancelled};
    return {};
}

bool QtDesktop::confirmReplace(const QString& hostDestination, int count)
{
    // tr() fills in %n from count and picks the plural form by it, which leaves only %1 to arg().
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
        // Override cursors form a stack and each busy call pushes one, but a single call with
        // false pops them all. Nested pairs are therefore not counted: the first false ends the
        // busy state.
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
        // Windows reads wShowWindow only when this flag is set.
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_SHOWNORMAL;
    });
#else
    // A program started without a terminal reads end of file at once instead of waiting on this
    // process's input; inside a terminal it gets the terminal's own.
    process.setStandardInputFile(QProcess::nullDevice());
#endif
    // True means that the program was started, not how it ended. Being detached, it outlives this
    // QProcess object.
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

/*
 * Carries out desktop requests with Qt's dialogs and the launch, trash and copy functions. Dialogs
 * stand over m_owner, so setDialogOwner has to come before a call whose dialog needs a parent.
 * Program ends arrive through callbacks tied to m_watches, pass through tellEnd and reach the one
 * handler stored by onProgramEnded.
 */
#include "qt_desktop.h"

#include "app_title.h"
#include "drive_c_lock.h"
#include "file_ops.h"
#include "host_roots.h"
#include "long_work.h"
#include "progress_window.h"
#include "tool_launch.h"
#include "trash.h"
#include "tree_copy.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QUrl>

namespace fileops {

QtDesktop::QtDesktop() : m_watches(std::make_unique<QObject>()) {}

// Members go in reverse order, so m_watches and its children are destroyed before the handler that
// their callbacks reach through this.
QtDesktop::~QtDesktop() = default;

Outcome<> QtDesktop::moveToTrash(const QString& hostPath)
{
    if (Outcome<> moved = MoveToTrash(hostPath); !moved)
        return moved;
    // A move reported as done is checked on disk. exists() follows links and is false for a
    // dangling one, hence the separate isSymLink test.
    if (QFileInfo::exists(hostPath) || QFileInfo(hostPath).isSymLink())
        return Failure{QStringLiteral("it stays where it was")};
    return {};
}

Outcome<> QtDesktop::copyTreeOnto(const QString& hostSource, const QString& hostDestination)
{
    const std::unique_ptr<QProgressDialog> dialog = MakeCopyProgressWindow(m_owner);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(300);
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    const auto showProgress = [&](const TreeCopyProgress& progress) {
        // Reports within 30 ms of the last update are skipped, except once all entries are done. A
        // skipped report answers true, so a cancel takes effect at the next one shown. As the
        // dialog is modal, setting its value also processes events, which lets the click on Cancel
        // arrive.
        if (sinceUpdate.elapsed() < 30 && progress.entriesDone < progress.entriesTotal)
            return true;
        sinceUpdate.restart();
        ShowCopyProgress(*dialog, progress.bytesDone, progress.bytesTotal, progress.entriesDone,
                         progress.entriesTotal);
        return !dialog->wasCanceled();
    };
    const auto confirmReplace = [&](int count) {
        const QString files = count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
        return confirm(QStringLiteral("%1 in \"%2\" would be replaced by the copy.\nReplace them?")
                           .arg(files, QDir::toNativeSeparators(DisplayPath(hostDestination))));
    };
    return CopyTreeOnto(hostSource, hostDestination, confirmReplace, showProgress);
}

Outcome<> QtDesktop::runLongWork(const LongWork& work)
{
    return RunLongWork(*this, work, m_owner);
}

bool QtDesktop::confirm(const QString& question)
{
    // No is the default button, and closing the box also counts as a refusal.
    return QMessageBox::question(m_owner, kApplicationTitle, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

void QtDesktop::setBusyCursor(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Override cursors stack, so one false undoes several earlier trues, along with overrides set
    // elsewhere in the application.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

Outcome<> QtDesktop::startProgram(const HostCommand& command)
{
    return launch::StartTool(
        command, [this](const ProgramEnd& end) { tellEnd(end); }, m_watches.get());
}

std::optional<QString> QtDesktop::driveCHolder()
{
    // Gives nullopt for a free drive, an empty string when it is held but no tool runs, and
    // otherwise the running tool's program.
    const launch::DriveCLockState lock = launch::LookAtDriveCLock();
    if (!lock.toolRuns)
        return lock.held ? std::optional<QString>(QString()) : std::nullopt;
    // Asking again about the same run must not add a second watch, or its end would be told twice.
    if (!launch::RunWatched(lock.report.run, m_watches.get()))
        launch::WatchRun(
            lock.report, [this](const ProgramEnd& end) { tellEnd(end); }, m_watches.get());
    return lock.report.program;
}

void QtDesktop::onProgramEnded(std::function<void(const ProgramEnd&)> handler)
{
    m_programEnded = std::move(handler);
}

int QtDesktop::programsRunning() const
{
    return int(m_watches->children().size());
}

void QtDesktop::tellEnd(const ProgramEnd& end)
{
    if (m_programEnded)
        m_programEnded(end);
}

bool QtDesktop::openWebAddress(const QString& address)
{
    return QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void QtDesktop::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok, m_owner);
    box.exec();
}

std::optional<QString> QtDesktop::chooseFolder(const QString& title)
{
    const QString chosen = QFileDialog::getExistingDirectory(m_owner, title, QDir::currentPath());
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void QtDesktop::setDialogOwner(QObject* window)
{
    // Null or an object that is no widget leaves dialogs without an owner; the QPointer also
    // clears itself when the widget is destroyed.
    m_owner = qobject_cast<QWidget*>(window);
}

} // namespace fileops

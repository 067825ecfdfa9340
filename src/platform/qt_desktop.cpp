#include "platform/qt_desktop.h"

#include "file_ops/file_ops.h"
#include "file_ops/host_roots.h"
#include "file_ops/trash.h"
#include "file_ops/tree_copy.h"
#include "platform/app_title.h"
#include "platform/long_work.h"
#include "platform/progress_window.h"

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

namespace platform {

using fileops::CopyTreeOnto;
using fileops::DisplayPath;
using fileops::MoveToTrash;
using fileops::TreeCopyProgress;

Outcome<> QtDesktop::moveToTrash(const QString& hostPath)
{
    if (Outcome<> moved = MoveToTrash(hostPath); !moved)
        return moved;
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

Outcome<> QtDesktop::runLongWork(const base::LongWork& work)
{
    return RunLongWork(*this, work, m_owner);
}

bool QtDesktop::confirm(const QString& question)
{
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
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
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
    m_owner = qobject_cast<QWidget*>(window);
}

} // namespace platform

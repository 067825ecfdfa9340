#include "qt_desktop.h"

#include "app_title.h"
#include "trash.h"
#include "tree_copy.h"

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

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#endif

namespace fileops {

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
    QProgressDialog dialog(QObject::tr("Copying files..."), QObject::tr("Cancel"), 0, 1);
    dialog.setWindowTitle(kApplicationTitle);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(300);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    const auto showProgress = [&](const TreeCopyProgress& progress) {
        if (sinceUpdate.elapsed() < 30 && progress.entriesDone < progress.entriesTotal)
            return true;
        sinceUpdate.restart();
        // The dialog counts in KiB so that large trees stay within its int range.
        dialog.setMaximum(int(progress.bytesTotal / 1024) + progress.entriesTotal + 1);
        dialog.setValue(int(progress.bytesDone / 1024) + progress.entriesDone);
        return !dialog.wasCanceled();
    };
    return CopyTreeOnto(hostSource, hostDestination,
                        [&](int count) { return confirmReplace(hostDestination, count); }, showProgress);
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

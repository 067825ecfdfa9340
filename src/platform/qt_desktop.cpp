#include "platform/qt_desktop.h"

#include "file_ops/trash.h"
#include "platform/app_title.h"
#include "platform/long_work.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace platform {

using fileops::MoveToTrash;

Outcome<> QtDesktop::moveToTrash(const QString& hostPath)
{
    if (Outcome<> moved = MoveToTrash(hostPath); !moved)
        return moved;
    if (QFileInfo::exists(hostPath) || QFileInfo(hostPath).isSymLink())
        return Failure{QStringLiteral("it stays where it was")};
    return {};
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

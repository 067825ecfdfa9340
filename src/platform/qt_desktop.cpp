/*
 * Carries out the desktop's requests with Qt dialogs, the application's override cursor and the
 * platform helpers. Message boxes, the folder chooser and the progress window all stand over the
 * one owner that setDialogOwner keeps. Long work is handed this object as its window-side desktop,
 * so what the work asks comes back to these methods on the window's thread.
 */
#include "platform/qt_desktop.h"

#include "file_ops/trash.h"
#include "platform/app_title.h"
#include "platform/desktop_notification.h"
#include "platform/long_work.h"
#include "platform/web_opener.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace platform {

using fileops::MoveToTrash;

QtDesktop::QtDesktop() : m_openerEnds(std::make_unique<QObject>()) {}

QtDesktop::~QtDesktop() = default;

Outcome<> QtDesktop::moveToTrash(const QString& hostPath)
{
    if (Outcome<> moved = MoveToTrash(hostPath); !moved)
        return moved;
    // A reported success is checked on disk; exists follows links and is false for a dangling one,
    // hence isSymLink.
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
    // Override cursors stack, so one call with false undoes however many calls with true came
    // before.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool QtDesktop::openWebAddress(const QString& address)
{
    // The context object dies with this desktop and ends the opener's connections, so a late
    // failure does not reach the captured pointer.
    return OpenWebAddress(QUrl::fromUserInput(address), m_openerEnds.get(), [this] {
        if (m_webAddressFailed)
            m_webAddressFailed();
    });
}

void QtDesktop::onWebAddressFailed(std::function<void()> handler)
{
    m_webAddressFailed = std::move(handler);
}

void QtDesktop::notify(const QString& text)
{
    NotifyDesktop(QStringLiteral("Quorlin"), text);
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

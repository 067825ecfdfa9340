#include "qt_desktop.h"

#include "app_title.h"
#include "file_ops.h"
#include "host_roots.h"
#include "program_start.h"
#ifndef Q_OS_WIN
#include "tool_watch.h"
#endif
#include "trash.h"
#include "tree_copy.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#endif

namespace fileops {

QtDesktop::QtDesktop() : m_watches(std::make_unique<QObject>()) {}

QtDesktop::~QtDesktop() = default;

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
    const auto confirmReplace = [&](int count) {
        const QString files = count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
        return confirm(QStringLiteral("%1 in \"%2\" would be replaced by the copy.\nReplace them?")
                           .arg(files, QDir::toNativeSeparators(DisplayPath(hostDestination))));
    };
    return CopyTreeOnto(hostSource, hostDestination, confirmReplace, showProgress);
}

bool QtDesktop::confirm(const QString& question)
{
    return QMessageBox::question(nullptr, kApplicationTitle, question, QMessageBox::Yes | QMessageBox::No,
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

#ifdef Q_OS_WIN
Outcome<> QtDesktop::startProgram(const HostCommand& command)
{
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setWorkingDirectory(command.workingDirectory);
    // The tool is a console program: it gets a console of its own, shown normally, where
    // the user can read it and answer it (a GUI parent would otherwise hide it).
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags &= ~DWORD(CREATE_NO_WINDOW);
        arguments->flags |= CREATE_NEW_CONSOLE;
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_SHOWNORMAL;
    });
    if (!process.startDetached())
        return Failure{process.errorString().toLower()};
    // Its end is not watched here: the workspace is free again at once.
    QMetaObject::invokeMethod(m_watches.get(), [this, name = command.name] {
        tellEnd({name, ProgramEnd::How::Unknown, 0, QString()});
    }, Qt::QueuedConnection);
    return {};
}
#else
namespace {

// The console program a tool runs under: beside the executable in the build tree, or where
// the installation puts it; QUORLIN_CONSOLE names another (the tests' build).
QString consoleProgram()
{
    const QString named = qEnvironmentVariable("QUORLIN_CONSOLE");
    if (!named.isEmpty())
        return named;
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {here + QStringLiteral("/quorlin-console"),
                                     here + QStringLiteral("/" QUORLIN_CONSOLE_FROM_BIN)}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

} // namespace

Outcome<> QtDesktop::startProgram(const HostCommand& command)
{
    const QString console = consoleProgram();
    if (console.isEmpty())
        return Failure{QStringLiteral("its console program quorlin-console is missing")};
    auto* watch = new ToolWatch(command.name, [this](const ProgramEnd& end) { tellEnd(end); }, m_watches.get());
    QStringList words{console};
    if (!watch->reportAddress().isEmpty())
        words << QStringLiteral("--report") << watch->reportAddress();
    words << QStringLiteral("--name") << command.name.section(u'\\', -1);
    if (!command.note.isEmpty())
        words << QStringLiteral("--note") << command.note;
    if (!command.terminal.isEmpty())
        words << QStringLiteral("--wait");
    words << QStringLiteral("--") << command.program << command.arguments;

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : command.environment)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(command.workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    if (command.terminal.isEmpty()) {
        // No window to show it in: what it prints is kept where the user can read it.
        const QString log = ToolOutputLog();
        MakeUserFolders(QFileInfo(log).path());
        process.setStandardOutputFile(log, QIODevice::Append);
        process.setStandardErrorFile(log, QIODevice::Append);
        process.setProgram(words.takeFirst());
    } else {
        // The console and the tool reach the terminal as separate words after -e: a single
        // word there is run by some terminals through a shell when it cannot be executed.
        process.setProgram(command.terminal);
        words.prepend(QStringLiteral("-e"));
    }
    process.setArguments(words);
    if (!process.startDetached()) {
        delete watch;
        return Failure{process.errorString().toLower()};
    }
    return {};
}
#endif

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
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok);
    box.exec();
}

} // namespace fileops

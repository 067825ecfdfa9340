#include "platform/web_opener.h"

#include "file_ops/posix/program_lookup.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform {

bool OpenWebAddress(const QUrl& address, QObject* context, std::function<void()> failed)
{
    // Qt's own opening runs xdg-open too, detached, where its exit status is lost.
    const QString opener = fileops::FindProgram(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(address);
    // Without a parent: nothing ends it with the window; it goes once it has ended.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({address.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, context,
                     [failed](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, context, [failed](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failed();
    });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start();
    return true;
}

} // namespace platform

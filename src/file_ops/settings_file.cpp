#include "file_ops/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace fileops {

QString SettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/quorlin/quorlin.conf");
}

Outcome<> SaveSettings(QSettings& settings)
{
    const QString file = settings.fileName();
    const Failure notWritten{QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(file))};
    const QString folder = QFileInfo(file).path();
    // QSettings would make the folder itself, open to whatever the umask leaves.
    if (!QFileInfo(folder).isDir()
        && (!QDir().mkpath(QFileInfo(folder).path())
            || !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return notWritten;
    // The file's own mode is what QSettings' write keeps: a new one is made for the user alone
    // first, and one that others could write loses that.
    constexpr QFile::Permissions kOthersWrite = QFile::WriteGroup | QFile::WriteOther;
    QFile existing(file);
    if (!existing.exists()) {
        if (!existing.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            return notWritten;
        existing.close();
    } else if ((existing.permissions() & kOthersWrite)
               && !existing.setPermissions(existing.permissions() & ~kOthersWrite)) {
        return notWritten;
    }
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return notWritten;
    return {};
}

} // namespace fileops

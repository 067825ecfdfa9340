#include "file_ops/state_files.h"

#include "file_ops/file_errors.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

// The state folder on Windows: the user's own local application data, which other users
// cannot reach.
namespace fileops {

QString StateFolderPath()
{
    // The generic location carries no organization or application name from Qt, so the folder's
    // name is added here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorlin");
}

Outcome<QString> StateFolder()
{
    const QString folder = StateFolderPath();
    if (!QDir().mkpath(folder))
        return Failure{
            QStringLiteral("can't make the state folder \"%1\"").arg(QDir::toNativeSeparators(folder))};
    return folder;
}

Outcome<QByteArray> ReadStateFile(const QString& name)
{
    QFile file(StateFolderPath() + u'/' + name);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("can't read \"%1\": %2").arg(name, CauseOf(file))};
    return file.readAll();
}

} // namespace fileops

#include "file_ops/host_roots.h"

// Windows names every folder in UTF-16 and takes no backslash for part of a name: a folder's
// own name always serves.
namespace fileops {

QString HostRoot(const QByteArray& nativeName)
{
    return QString::fromLocal8Bit(nativeName);
}

QString DisplayPath(const QString& hostPath)
{
    return hostPath;
}

QByteArray NativePath(const QString& hostPath)
{
    return hostPath.toLocal8Bit();
}

} // namespace fileops

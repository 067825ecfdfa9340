#include "file_ops/trash.h"

#include "file_ops/file_errors.h"

#include <QFile>

// The recycle bin, which Qt reaches through the shell.
namespace fileops {

Outcome<> MoveToTrash(const QString& hostPath)
{
    QFile entry(hostPath);
    if (!entry.moveToTrash())
        return Failure{CauseOf(entry)};
    return {};
}

} // namespace fileops

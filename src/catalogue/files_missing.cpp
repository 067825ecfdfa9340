#include "catalogue/files_missing.h"

#include "file_ops/file_ops.h"

namespace catalogue {

bool MarkerPresent(const QString& startDir)
{
    return fileops::FilePresent(startDir + QStringLiteral("\\cfg\\info.txt"));
}

} // namespace catalogue

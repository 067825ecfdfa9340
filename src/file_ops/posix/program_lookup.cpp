#include "file_ops/posix/program_lookup.h"

#include <QFileInfo>

namespace fileops {

QString FindProgram(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    for (const QString& folder : qEnvironmentVariable("PATH").split(u':')) {
        if (!folder.startsWith(u'/'))
            continue;
        const QFileInfo candidate(folder + u'/' + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

} // namespace fileops

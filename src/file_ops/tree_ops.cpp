#include "tree_ops.h"

#include "drive_paths.h"

#include <QFileInfo>

namespace fileops {

namespace {

// Shows the busy cursor for its lifetime, and always ends on the default cursor.
class BusyCursor {
public:
    explicit BusyCursor(Desktop& desktop) : m_desktop(desktop) { m_desktop.setBusyCursor(true); }
    ~BusyCursor() { m_desktop.setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Desktop& m_desktop;
};

} // namespace

bool DeleteTree(Desktop& desktop, const QString& path)
{
    const BusyCursor busy(desktop);
    const QString host = HostPath(path);
    if (!QFileInfo::exists(host) && !QFileInfo(host).isSymLink())
        return false;
    return desktop.moveToTrash(host);
}

bool CopyTree(Desktop& desktop, const QString& source, const QString& target)
{
    const BusyCursor busy(desktop);
    const QString hostSource = HostPath(source);
    if (!QFileInfo(hostSource).isDir())
        return false;
    QString destination = HostPath(target);
    if (QFileInfo(destination).isDir())
        destination += u'/' + QFileInfo(hostSource).fileName();
    else if (QFileInfo::exists(destination))
        return false;
    return desktop.copyTreeOnto(hostSource, destination);
}

} // namespace fileops

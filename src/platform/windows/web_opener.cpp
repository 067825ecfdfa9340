#include "platform/web_opener.h"

// Named with its module: the compile check of the Windows files is given the folders of the
// Core and Widgets headers only.
#include <QtGui/QDesktopServices>

namespace platform {

// Windows' shell opens the address at once and says there and then whether it could: nothing
// is told later.
bool OpenWebAddress(const QUrl& address, QObject*, std::function<void()>)
{
    return QDesktopServices::openUrl(address);
}

} // namespace platform

/*
 * Builds the copy's progress dialog and feeds it byte counts scaled down to KiB.
 */
#include "platform/progress_window.h"

#include "platform/app_title.h"

namespace platform {

std::unique_ptr<QProgressDialog> MakeCopyProgressWindow(QWidget* owner)
{
    auto window = std::make_unique<QProgressDialog>(QObject::tr("Copying files..."), QObject::tr("Cancel"), 0,
                                                    1, owner);
    window->setWindowTitle(kApplicationTitle);
    window->setAutoReset(false);
    window->setAutoClose(false);
    return window;
}

void ShowCopyProgress(QProgressDialog& window, std::uint64_t bytesDone, std::uint64_t bytesTotal)
{
    // The extra one keeps a finished copy short of the maximum: 2048 of 2048 bytes is 2 of 3.
    window.setMaximum(int(bytesTotal / 1024) + 1);
    window.setValue(int(bytesDone / 1024));
}

} // namespace platform

#pragma once

#include <QProgressDialog>

#include <cstdint>
#include <memory>

namespace platform {

// The progress window of a copy: "Copying files..." with a Cancel, titled with the application
// title, standing over `owner` when there is one; it stays up until it is closed.
std::unique_ptr<QProgressDialog> MakeCopyProgressWindow(QWidget* owner);

// Shows the bytes done of the total; the window counts in KiB, so that large copies stay within
// its range.
void ShowCopyProgress(QProgressDialog& window, std::uint64_t bytesDone, std::uint64_t bytesTotal);

} // namespace platform

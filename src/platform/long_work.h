#pragma once

#include "desktop.h"

class QWidget;

namespace fileops {

// Desktop::runLongWork over a desktop of the window's thread: the work runs on a thread of its
// own; what it asks of the desktop it is handed is done by windowDesktop on the window's thread,
// which goes on with its events meanwhile. The progress window, over `owner` when there is one,
// shows once the work has taken showAfterMs.
Outcome<> RunLongWork(Desktop& windowDesktop, const LongWork& work, QWidget* owner, int showAfterMs = 500);

} // namespace fileops

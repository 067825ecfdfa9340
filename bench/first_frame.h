#pragma once

class QWidget;

// Shows the window and runs the event loop until it has painted its first whole frame and
// been activated; then writes one line to stdout, for the parent that times the start, and
// ends the process at once (tearing the window down is not part of a start).
[[noreturn]] void showAndReportFirstFrame(QWidget& window);

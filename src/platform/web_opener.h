#pragma once

#include <QUrl>

#include <functional>

class QObject;

namespace platform {

// Hands `address` to the desktop's opener without waiting for it: false when none could be
// started. Where the opener is a program whose exit status says whether it found a browser
// (xdg-open), `failed` is called on the GUI thread once it has ended without one, unless
// `context` has gone by then. Quitting never ends a running opener, nor the browser it started.
// Defined per host.
bool OpenWebAddress(const QUrl& address, QObject* context, std::function<void()> failed);

} // namespace platform

#pragma once

#include <QString>

namespace platform {

// Shows `text` as a desktop notification titled `title`, under the application's name and with
// its icon, through the freedesktop notification service (org.freedesktop.Notifications) on the
// session bus. Nothing happens where the session names no bus or no service runs on it. The
// bus is connected on the first notification, not before, and the notification is sent without
// waiting for the service's answer.
void NotifyDesktop(const QString& title, const QString& text);

} // namespace platform

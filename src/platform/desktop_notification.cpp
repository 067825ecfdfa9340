#include "platform/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

// The names the desktop entry and its icon are installed under.
const QString kDesktopEntry = QStringLiteral("quorlin");
const QString kIconName = QStringLiteral("quorlin");
const QString kApplicationName = QStringLiteral("Quorlin");

// Whether the session names its bus: DBUS_SESSION_BUS_ADDRESS, or the login session's user bus
// in $XDG_RUNTIME_DIR, where libdbus looks next. Without either, libdbus would start a bus of
// its own for the display ("autolaunch"), which outlives us: a notice is not worth that.
bool sessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.startsWith(u'/') && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

} // namespace

void NotifyDesktop(const QString& title, const QString& text)
{
    if (!sessionBusNamed())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage notice = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry}};
    // The body may be read as markup: a name holding "<" or "&" is shown as it is.
    notice << kApplicationName << uint(0) << kIconName << title << text.toHtmlEscaped() << QStringList()
           << hints << int(-1);
    // Sent, not called: nothing waits for the answer, and no service there is no failure.
    bus.send(notice);
}

} // namespace platform

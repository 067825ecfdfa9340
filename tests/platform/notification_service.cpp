// A desktop notification service of the tests' own: it takes the name
// org.freedesktop.Notifications on the session bus that DBUS_SESSION_BUS_ADDRESS names, says
// "ready" on standard output once it has, then prints each notification it is given on a line
// of its own, its fields apart by tabs:
//   app_name  replaces_id  app_icon  summary  body  desktop-entry hint  expire_timeout
// It runs until it is ended; exit status 1: the name could not be taken.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        Q_UNUSED(actions);
        say(QStringList{appName, QString::number(replacesId), appIcon, summary, body,
                        hints.value(QStringLiteral("desktop-entry")).toString(),
                        QString::number(expireTimeout)}
                .join(u'\t'));
        return ++m_told;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("body-markup")}; }
    void CloseNotification(uint) {}

private:
    uint m_told = 0;
};

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    NotificationService service;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 1;
    say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

#include "notification_service.moc"

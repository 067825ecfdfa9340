#include "launch/port_mappings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace launch {

namespace {

QString settingsGroup(const QByteArray& driveC)
{
    // The drive's bytes as they stand, in a form no settings file reads as a group separator.
    return QStringLiteral("ports/") + QString::fromLatin1(driveC.toPercentEncoding());
}

QString portKey(int number)
{
    return QStringLiteral("COM%1").arg(number);
}

} // namespace

Outcome<PortMapping> ParsePortOption(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[Cc][Oo][Mm]([1-9])=(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return Failure{QStringLiteral("--port takes COMn=DEVICE, n from 1 to 9, not \"%1\"").arg(text)};
    const PortMapping mapping{match.captured(1).toInt(), match.captured(2)};
    static const QRegularExpression plainPath(QStringLiteral("^/[\\x21-\\x7e]+$"));
    if (!mapping.device.isEmpty() && !plainPath.match(mapping.device).hasMatch())
        return Failure{
            QStringLiteral("--port COM%1 takes a device path such as /dev/ttyUSB0, without blanks, "
                           "not \"%2\"")
                .arg(mapping.number)
                .arg(mapping.device)};
    return mapping;
}

QString SettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/quorlin/quorlin.conf");
}

Outcome<> SaveSettings(QSettings& settings)
{
    const QString file = settings.fileName();
    const Failure notWritten{QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(file))};
    const QString folder = QFileInfo(file).path();
    // QSettings would make the folder itself, open to whatever the umask leaves.
    if (!QFileInfo(folder).isDir()
        && (!QDir().mkpath(QFileInfo(folder).path())
            || !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return notWritten;
    // The file's own mode is what QSettings' write keeps: a new one is made for the user alone
    // first, and one that others could write loses that.
    constexpr QFile::Permissions kOthersWrite = QFile::WriteGroup | QFile::WriteOther;
    QFile existing(file);
    if (!existing.exists()) {
        if (!existing.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            return notWritten;
        existing.close();
    } else if ((existing.permissions() & kOthersWrite)
               && !existing.setPermissions(existing.permissions() & ~kOthersWrite)) {
        return notWritten;
    }
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return notWritten;
    return {};
}

QList<PortMapping> StoredPortMappings(const QByteArray& driveC)
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.beginGroup(settingsGroup(driveC));
    QList<PortMapping> mappings;
    for (int number = 1; number <= 9; ++number) {
        const QString device = settings.value(portKey(number)).toString();
        // Only what --port could have stored is used: a hand-edited line cannot map anything else.
        const Outcome<PortMapping> read = ParsePortOption(portKey(number) + u'=' + device);
        if (!device.isEmpty() && read)
            mappings << *read;
    }
    return mappings;
}

Outcome<> StorePortMapping(const QByteArray& driveC, const PortMapping& mapping)
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.beginGroup(settingsGroup(driveC));
    if (mapping.device.isEmpty())
        settings.remove(portKey(mapping.number));
    else
        settings.setValue(portKey(mapping.number), mapping.device);
    settings.endGroup();
    return SaveSettings(settings);
}

QString DescribePortMappings(const QList<PortMapping>& mappings)
{
    if (mappings.isEmpty())
        return QStringLiteral("none");
    QStringList described;
    for (const PortMapping& mapping : mappings)
        described << QStringLiteral("%1 on %2").arg(portKey(mapping.number), mapping.device);
    return described.join(QStringLiteral(", "));
}

} // namespace launch

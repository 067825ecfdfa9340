#include "launch/port_mappings.h"

#include "file_ops/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace launch {

namespace {

// A drive C at "/home/x" gets the group "ports/%2Fhome%2Fx"; left as they are, its slashes would
// nest groups.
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
    // One digit must be followed directly by "=", so COM0 and COM10 are refused. An empty device
    // passes, as the request to remove the mapping.
    static const QRegularExpression form(QStringLiteral("^[Cc][Oo][Mm]([1-9])=(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return Failure{QStringLiteral("--port takes COMn=DEVICE, n from 1 to 9, not \"%1\"").arg(text)};
    const PortMapping mapping{match.captured(1).toInt(), match.captured(2)};
    // A slash and then at least one character from "!" to "~"; the blank, 0x20, lies just below
    // that range.
    static const QRegularExpression plainPath(QStringLiteral("^/[\\x21-\\x7e]+$"));
    if (!mapping.device.isEmpty() && !plainPath.match(mapping.device).hasMatch())
        return Failure{
            QStringLiteral("--port COM%1 takes a device path such as /dev/ttyUSB0, without blanks, "
                           "not \"%2\"")
                .arg(mapping.number)
                .arg(mapping.device)};
    return mapping;
}

QList<PortMapping> StoredPortMappings(const QByteArray& driveC)
{
    QSettings settings(fileops::SettingsFile(), QSettings::IniFormat);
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
    QSettings settings(fileops::SettingsFile(), QSettings::IniFormat);
    settings.beginGroup(settingsGroup(driveC));
    if (mapping.device.isEmpty())
        settings.remove(portKey(mapping.number));
    else
        settings.setValue(portKey(mapping.number), mapping.device);
    settings.endGroup();
    return fileops::SaveSettings(settings);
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

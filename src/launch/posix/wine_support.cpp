#include "wine_support.h"

#include "drive_paths.h"
#include "wine/wine_prefix.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace launch::wine {

namespace {

constexpr int kElfMachineI386 = 3;

// Whether the file is an executable ELF program for i386.
bool isI386Program(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(info.canonicalFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    return head.size() == 20
        && head.startsWith("\x7f"
                           "ELF")
        && (uchar(head[18]) | uchar(head[19]) << 8) == kElfMachineI386;
}

// The absolute paths a start script names: the loaders it hands over to.
QStringList pathsNamedBy(const QString& script)
{
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression path(QStringLiteral("(/[A-Za-z0-9_.+/-]+)"));
    QStringList paths;
    for (const QRegularExpressionMatch& match :
         path.globalMatch(QString::fromLocal8Bit(file.read(64 * 1024))))
        paths << match.captured(1);
    return paths;
}

} // namespace

bool Runs32Bit(const QString& wine)
{
    const QString program = QFileInfo(wine).canonicalFilePath();
    if (program.isEmpty())
        return false;
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (!file.read(2).startsWith("#!"))
        return isI386Program(program);
    const QStringList named = pathsNamedBy(program);
    return std::any_of(named.begin(), named.end(), isI386Program);
}

PrefixKind PrefixAbilities()
{
    if (!fileops::WinePrefixMade())
        return PrefixKind::NotMade;
    QFile registry(fileops::WinePrefix() + QStringLiteral("/system.reg"));
    QByteArray head;
    if (registry.open(QIODevice::ReadOnly))
        head = registry.read(4096);
    if (head.contains("\n#arch=win32"))
        return PrefixKind::Only32Bit;
    // A win64 prefix runs 32-bit programs through its 32-bit system folder, which Wine fills
    // only when it has its 32-bit part while it makes the prefix.
    const QString kernel32 = fileops::HostPath(QStringLiteral("c:\\windows\\syswow64\\kernel32.dll"));
    if (head.contains("\n#arch=win64") && !QFileInfo(kernel32).isFile())
        return PrefixKind::Only64Bit;
    return PrefixKind::Both;
}

} // namespace launch::wine
